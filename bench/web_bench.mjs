// Benchmark of the browser edition, beside the desktop window's in the same
// run: the whole tick with its drawing in headless Chromium against
// tarnwick-bench's BM_WindowTick (Qt offscreen), at one device pixel per
// window pixel (scale 1, pixel ratio 1) and on a high-density screen with
// the window enlarged (ratio 2, scale 1.5: three device pixels per window
// pixel); the model tick alone in both; the size of the site, and the time
// from opening the page to its first tick; the classroom strip's step test
// after lesson 3, and the intervals of lesson 3 played at 8x (the site served
// over HTTP, so that the clock's worker beats). Figures only; nothing here
// passes or fails on a speed.
//
//   node bench/web_bench.mjs [SITE_DIR] [TARNWICK_BENCH]
//   (defaults build-web/site and build/bin/tarnwick-bench; build them with
//   scripts/setup.sh web and cmake --build --preset release --target tarnwick-bench)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { Browser } from '../tests/web/cdp.mjs';
import { parseScenario, siteModel } from '../tests/web/scenario.mjs';
import { serve } from '../tests/web/site_server.mjs';

const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
const siteDir = process.argv[2] ?? path.join(root, 'build-web/site');
const benchPath = process.argv[3] ?? path.join(root, 'build/bin/tarnwick-bench');

function folderBytes(dir) {
  let total = 0;
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, entry.name);
    total += entry.isDirectory() ? folderBytes(p) : fs.statSync(p).size;
  }
  return total;
}

// The desktop: microseconds per iteration of each benchmark.
function desktop() {
  const out = execFileSync(benchPath, ['--benchmark_filter=BM_WindowTick$|BM_ModelTick$|BM_RunTick$',
    '--benchmark_format=json'], { env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' }, maxBuffer: 1 << 24 });
  const figures = {};
  for (const b of JSON.parse(out).benchmarks) {
    const scale = { ns: 1e-3, us: 1, ms: 1e3 }[b.time_unit];
    figures[b.name] = b.real_time * scale;
  }
  return figures;
}

async function page() {
  const browser = await Browser.launch();
  try {
    const p = await browser.open(pathToFileURL(path.join(siteDir, 'index.html')).href);
    await p.until('window.tarnwickTest !== undefined && tarnwickTest.page.firstTickAt !== undefined');
    const firstTick = await p.eval('tarnwickTest.page.firstTickAt');
    // As the desktop benchmark sets up: outlet half open, integral 10 s,
    // AUTO, 600 ticks of history; then the timer stopped.
    await p.eval(`tarnwickTest.play([{tick: 1, kind: 'slider', args: [0, 500]}, {tick: 1, kind: 'integral', args: [100]},
      {tick: 1, kind: 'auto', args: []}], 600), true`);
    // The whole tick with its drawing, in us, at a pixel ratio and scale;
    // `moving`: the set point stepped 30 % <-> 70 % every 20 ticks, so the
    // pens slope and the charts' working points move (settled, the charts'
    // drawings repeat and the page skips them).
    const tickAndDrawing = async (ratio, scale, moving = false) => {
      await p.send('Emulation.setDeviceMetricsOverride', { width: 1600, height: 1200, deviceScaleFactor: ratio, mobile: false });
      await p.until(`window.devicePixelRatio === ${ratio}`);
      return p.eval(`(() => {
        const page = tarnwickTest.page;
        tarnwickTest.setScale(${scale});
        const canvases = page.pictures.map((picture) => picture.g);
        // Reading a pixel makes the canvas finish its drawing: the tick is
        // timed with the pixels really drawn, as the desktop's repaint is.
        const drawn = () => canvases.forEach((g) => g.getImageData(0, 0, 1, 1));
        const time = (n, step) => { const t0 = performance.now(); for (let i = 0; i < n; ++i) step(); return (performance.now() - t0) * 1000 / n; };
        // Warmed up as the desktop's benchmark is: the engine compiles the
        // module's hot functions again, optimised, some hundred ticks in
        // (tiering up), and the first ticks at a new scale draw the
        // backgrounds afresh.
        let n = 0;
        const step = () => {
          if (${moving} && ++n % 20 === 0) page.model.changeSlider(2, n % 40 === 0 ? 300 : 700);
          page.tick();
          drawn();
        };
        time(1500, step);
        return time(400, step);
      })()`);
    };
    const atOne = await tickAndDrawing(1, 1);
    const atThree = await tickAndDrawing(2, 1.5);
    const atThreeMoving = await tickAndDrawing(2, 1.5, true);
    const modelTick = await p.eval(`(() => {
      const model = tarnwickTest.page.model;
      const time = (n, step) => { const t0 = performance.now(); for (let i = 0; i < n; ++i) step(); return (performance.now() - t0) * 1000 / n; };
      return time(400, () => { model.tick(); for (let i = 0; i < 3; ++i) model.resetCommands(i); });
    })()`);
    // The step test at 60 % on lesson 3's whole run, as the strip's button
    // runs it (the median of five).
    const lesson3 = parseScenario(await siteModel(siteDir), fs.readFileSync(path.join(root, 'lessons/3-derivative.txt'), 'utf8'));
    await p.eval(`tarnwickTest.play(${JSON.stringify(lesson3.events)}, ${lesson3.ticks}), true`);
    const stepTest = await p.eval(`(() => {
      const lab = tarnwickTest.page.classroom.lab, times = [];
      for (let i = 0; i < 5; ++i) { const t0 = performance.now(); lab.identify(600, 'tarnwick-run.txt'); times.push(performance.now() - t0); }
      return times.sort((a, b) => a - b)[2];
    })()`);
    return { firstTick, atOne, atThree, atThreeMoving, modelTick, stepTest };
  } finally {
    await browser.close();
  }
}

// Lesson 3 by its link at 8x for 20 s: the intervals between ticks.
async function lessonAt8x() {
  const server = await serve(siteDir);
  const browser = await Browser.launch();
  try {
    const p = await browser.open(`${server.url('/index.html')}#lesson=3&speed=8`);
    await p.until('window.tarnwickTest !== undefined && tarnwickTest.page.ticks > 0');
    const source = await p.eval('tarnwickTest.page.clock.source');
    const start = await p.eval('tarnwickTest.record(true)');
    await new Promise((r) => setTimeout(r, 20000));
    const end = await p.eval('tarnwickTest.record(false)');
    const times = await p.eval('tarnwickTest.tickTimes()');
    const gaps = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
    return { source, ticks: times.length, mean: (end - start) / times.length, p99: gaps[Math.floor(gaps.length * 0.99)], longest: gaps[gaps.length - 1] };
  } finally {
    await browser.close();
    await server.close();
  }
}

const site = folderBytes(siteDir);
const zip = path.join(siteDir, '..', 'tarnwick-web.zip');
const web = await page();
const rhythm = await lessonAt8x();
const native = desktop();
const row = (name, value) => console.log(`${name.padEnd(46)} ${value}`);
row('site (bytes, uncompressed)', `${site}${site < 1 << 20 ? '' : '  (over 1 MB)'}`);
if (fs.existsSync(zip)) row('site as zip (bytes)', fs.statSync(zip).size);
row('first tick after opening the page (ms)', web.firstTick.toFixed(0));
row('page: tick + drawing, ratio 1, scale 1 (us)', web.atOne.toFixed(0));
row('page: tick + drawing, ratio 2, scale 1.5 (us)', web.atThree.toFixed(0));
row('desktop: BM_WindowTick (us)', native.BM_WindowTick?.toFixed(0));
row('page / desktop, ratio 1, scale 1', (web.atOne / native.BM_WindowTick).toFixed(2));
row('page / desktop, ratio 2, scale 1.5', (web.atThree / native.BM_WindowTick).toFixed(2));
row('page: the same, set point stepping (us)', web.atThreeMoving.toFixed(0));
row('  / desktop', (web.atThreeMoving / native.BM_WindowTick).toFixed(2));
row('page: model tick with trend and charts recorded (us)', web.modelTick.toFixed(1));
row('desktop: BM_RunTick, the same to a no-op canvas (us)', native.BM_RunTick?.toFixed(1));
row('desktop: BM_ModelTick, the model alone (us)', native.BM_ModelTick?.toFixed(2));
row('page: step test after lesson 3, --identify --at 60 (ms)', web.stepTest.toFixed(0));
row(`lesson 3 at 8x (31.25 ms), ${rhythm.source}: ticks in 20 s`, rhythm.ticks);
row('  mean / 99th percentile / longest interval (ms)', `${rhythm.mean.toFixed(2)} / ${rhythm.p99.toFixed(1)} / ${rhythm.longest.toFixed(1)}`);
