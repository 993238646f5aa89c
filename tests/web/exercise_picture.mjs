// The page at the end of an exercise, as a PNG of the whole browser window:
// the exercise opened by its link at 8x, the slider for ROLE moved to
// POSITION through the window's own control at tick 300 (before the
// exercise's steps), then played to its end, where the page pauses with the
// goals and the verdict in view.
//
//   node exercise_picture.mjs SITE_DIR EXERCISE ROLE POSITION OUT.png [WIDTHxHEIGHT]
import fs from 'node:fs';
import { Browser } from './cdp.mjs';
import { serve } from './site_server.mjs';

const [siteDir, exercise, role, position, outPath, size = '1280x800'] = process.argv.slice(2);
if (!outPath) {
  console.error('usage: exercise_picture.mjs SITE_DIR EXERCISE ROLE POSITION OUT.png [WIDTHxHEIGHT]');
  process.exit(2);
}
const [width, height] = size.split('x').map(Number);
const server = await serve(siteDir);
const browser = await Browser.launch({ width, height });
try {
  const page = await browser.open(`${server.url('/index.html')}#exercise=${Number(exercise)}&speed=8`);
  await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
  await page.until('window.tarnwickTest !== undefined && document.body.classList.contains("ready")');
  // Held once at tick 299, so that the change acts before tick 300.
  await page.eval(`new Promise((resolve) => {
    let held = false;
    tarnwickTest.page.hooks.on('tick', () => {
      if (held || tarnwickTest.page.ticks < 299) return;
      held = true;
      tarnwickTest.page.clock.stop();
      resolve();
    });
  })`);
  await page.eval(`tarnwickTest.page.control(${JSON.stringify(role)}).change(${Number(position)})`);
  await page.eval('tarnwickTest.run()');
  await page.until('!tarnwickTest.page.clock.running && document.querySelector("#classroom .exercise .verdict").textContent !== ""', 600000);
  const { data } = await page.send('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(outPath, Buffer.from(data, 'base64'));
} finally {
  await browser.close();
  await server.close();
}
