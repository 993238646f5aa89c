// The page playing a lesson, as a PNG of the whole browser window: the
// lesson opened by its link at 8x and shown at tick TICK (the picture is
// taken at the first tick at or after it, the page still playing).
//
//   node classroom_picture.mjs SITE_DIR LESSON TICK OUT.png [WIDTHxHEIGHT]
import fs from 'node:fs';
import { Browser } from './cdp.mjs';
import { serve } from './site_server.mjs';

const [siteDir, lesson, tickText, outPath, size = '1280x800'] = process.argv.slice(2);
if (!outPath) {
  console.error('usage: classroom_picture.mjs SITE_DIR LESSON TICK OUT.png [WIDTHxHEIGHT]');
  process.exit(2);
}
const [width, height] = size.split('x').map(Number);
const server = await serve(siteDir);
const browser = await Browser.launch({ width, height });
try {
  const page = await browser.open(`${server.url('/index.html')}#lesson=${Number(lesson)}&speed=8`);
  await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
  await page.until('window.tarnwickTest !== undefined && document.body.classList.contains("ready")');
  // Stopped at the tick, for a picture of one moment; the strip still says Pause.
  await page.eval(`new Promise((resolve) => tarnwickTest.page.hooks.on('tick', () => {
    if (tarnwickTest.page.ticks >= ${Number(tickText)} && tarnwickTest.page.clock.running) { tarnwickTest.page.clock.stop(); resolve(); }
  }))`);
  const { data } = await page.send('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(outPath, Buffer.from(data, 'base64'));
} finally {
  await browser.close();
  await server.close();
}
