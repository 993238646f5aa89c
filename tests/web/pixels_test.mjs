// The page's picture against the desktop window's, pixel by pixel: the same
// scenario played to the same tick on both, the page shot in headless
// Chromium at one CSS pixel per window pixel, the window grabbed by
// tarnwick-window-picture, and the two compared with the window's texts
// left out (the two renderers anti-alias text differently; every line,
// shape, frame, bar, trend pen and crosshair must agree).
//
//   node pixels_test.mjs REPO SITE_DIR TARNWICK_WINDOW_PICTURE OUT_DIR
//
// Each case has the largest share of differing pixels outside text that
// passes. What differs today is what two renderers do not share: the
// anti-aliased edges of the banner's vector art (about 970 pixels) and
// text anti-aliasing spilling a pixel past its box: about 1,200 pixels
// (0.19 %) in all. The pictures of one machine are the same on every run,
// so each limit is its measured share with a margin of 0.015 percentage
// points, about 100 pixels: less than the 200-odd pixels a 5-pixel pipe
// or signal line 120 pixels long changes when it moves by one pixel, and
// far less than a trend pen a pixel off. The pictures and a difference
// picture of every case stay in OUT_DIR.
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { pathToFileURL } from 'node:url';
import { Browser } from './cdp.mjs';
import { parseScenario, siteModel } from './scenario.mjs';

const [repo, siteDir, windowPicture, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: pixels_test.mjs REPO SITE_DIR TARNWICK_WINDOW_PICTURE OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
// The site's model under node, to read the scenario files as the page does.
const model = await siteModel(siteDir);

// A short scenario of its own: the outlet half open, AUTO, a set-point step,
// then MAN with a new manual output, the description window never opened.
const MANUAL = `ticks 240
1 slider 0 500
1 integral 99
9 auto
89 slider 2 600
161 manual
181 slider 1 420
`;

// name, scenario file or text, tick, largest share in % outside text.
const CASES = [
  ['lesson3-250', { file: 'lessons/3-derivative.txt' }, 250, 0.200],
  ['lesson3-1000', { file: 'lessons/3-derivative.txt' }, 1000, 0.200],
  ['lesson1-600', { file: 'lessons/1-proportional.txt' }, 600, 0.211],
  ['auto-then-manual-240', { text: MANUAL }, 240, 0.199],
];

function run(command, args) {
  const result = spawnSync(command, args, { encoding: 'utf8', timeout: 120000 });
  if (result.error) throw result.error;
  return result;
}

const browser = await Browser.launch({ width: 1200, height: 900 });
let failed = 0;
try {
  const page = await browser.open(pathToFileURL(path.join(siteDir, 'index.html')).href);
  await page.send('Emulation.setDeviceMetricsOverride', { width: 1200, height: 900, deviceScaleFactor: 1, mobile: false });
  await page.until('window.tarnwickTest !== undefined && document.body.classList.contains("ready")');
  for (const [name, source, tick, limit] of CASES) {
    let scenarioPath = source.file && path.join(repo, source.file);
    if (source.text !== undefined) {
      scenarioPath = path.join(outDir, `${name}.txt`);
      fs.writeFileSync(scenarioPath, source.text);
    }
    const desktop = path.join(outDir, `${name}-desktop.png`);
    const web = path.join(outDir, `${name}-page.png`);
    const diff = path.join(outDir, `${name}-diff.png`);

    const drawn = run(windowPicture, [scenarioPath, String(tick), desktop]);
    if (drawn.status !== 0) throw new Error(`${name}: the desktop picture failed: ${drawn.stderr}`);

    // Played afresh to the tick with the timer stopped, then shown at scale 1.
    const { events } = parseScenario(model, fs.readFileSync(scenarioPath, 'utf8'));
    await page.eval(`tarnwickTest.play(${JSON.stringify(events)}, ${tick}), tarnwickTest.setScale(1), true`);
    const clip = await page.eval(`(() => { const r = document.getElementById('form1').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height, scale: 1 }; })()`);
    const { data } = await page.send('Page.captureScreenshot', { format: 'png', clip });
    fs.writeFileSync(web, Buffer.from(data, 'base64'));

    const compared = run(windowPicture, ['--compare', desktop, web, '--mask-text',
      '--threshold', String(limit), '--diff', diff]);
    const line = compared.stdout.trim();
    if (compared.status === 0) {
      console.log(`ok   ${name}: ${line} (limit ${limit} %)`);
    } else {
      ++failed;
      console.log(`FAIL ${name}: ${line || compared.stderr.trim()} (limit ${limit} %); see ${diff}`);
    }
  }
} finally {
  await browser.close();
}
if (failed) {
  console.log(`${failed} of ${CASES.length} pictures differ from the desktop's beyond their limit`);
  process.exit(1);
}
console.log(`all ${CASES.length} pictures agree with the desktop's within their limits`);
