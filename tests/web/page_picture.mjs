// The page's main window as a PNG at a given tick of a scenario, one CSS
// pixel to a window pixel (scale 1, device scale 1), for comparing with the
// desktop window's picture at the same tick.
//
//   node page_picture.mjs SITE_DIR SCENARIO TICK OUT.png
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { Browser } from './cdp.mjs';
import { parseScenario, siteModel } from './scenario.mjs';

const [siteDir, scenarioPath, tickText, outPath] = process.argv.slice(2);
if (!outPath) {
  console.error('usage: page_picture.mjs SITE_DIR SCENARIO TICK OUT.png');
  process.exit(2);
}
const { events } = parseScenario(await siteModel(siteDir), fs.readFileSync(scenarioPath, 'utf8'));
const browser = await Browser.launch({ width: 1200, height: 900 });
try {
  const page = await browser.open(pathToFileURL(path.join(siteDir, 'index.html')).href);
  await page.send('Emulation.setDeviceMetricsOverride', { width: 1200, height: 900, deviceScaleFactor: 1, mobile: false });
  await page.until('window.tarnwickTest !== undefined && document.body.classList.contains("ready")');
  // Played to the tick with the timer stopped, then shown at scale 1.
  await page.eval(`tarnwickTest.play(${JSON.stringify(events)}, ${Number(tickText)}), tarnwickTest.setScale(1), true`);
  const clip = await page.eval(`(() => { const r = document.getElementById('form1').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, scale: 1 }; })()`);
  const { data } = await page.send('Page.captureScreenshot', { format: 'png', clip });
  fs.writeFileSync(outPath, Buffer.from(data, 'base64'));
} finally {
  await browser.close();
}
