// The classroom strip in headless Chromium, the site served as a web host
// serves it: a lesson opened by its link plays at 8x to its end with every
// figure of tarnwick-trace --summary in view and tarnwick-trace's CSV; the
// step test gives tarnwick-trace --identify's lines and its settings go to
// the sliders; free play with real input downloads a scenario that
// tarnwick-trace turns into the downloaded CSV; Pause, Resume and Restart;
// a scenario file opened plays; the picture is tarnwick-trace --svg's; the
// strip's controls are named, reached by the keyboard and never over the
// window.
//
//   node classroom_test.mjs SOURCE_DIR SITE_DIR TARNWICK_TRACE
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Browser } from './cdp.mjs';
import { serve } from './site_server.mjs';

const [sourceArgument, siteDir, traceArgument] = process.argv.slice(2);
// Absolute: tarnwick-trace runs in a folder of its own.
const [sourceDir, tracePath] = [sourceArgument, traceArgument].map((p) => p && path.resolve(p));
if (!tracePath) throw new Error('usage: classroom_test.mjs SOURCE_DIR SITE_DIR TARNWICK_TRACE');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-classroom-'));
// The name the page gave its last download (its run's files are named by
// the run and the tick they end at).
let downloadedName = null;

let server, browser;
before(async () => {
  server = await serve(siteDir);
  browser = await Browser.launch({ width: 1400, height: 900 });
  await browser.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: work, eventsEnabled: true });
});
after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// tarnwick-trace's output, run in the work folder (so that a scenario named
// there is named as the page names it).
const trace = (args, input) => execFileSync(tracePath, args, { cwd: work, input, maxBuffer: 1 << 28 }).toString('utf8');

async function openPage(hash = '') {
  const page = await browser.open(`${server.url('/index.html')}${hash}`);
  await page.until('window.tarnwickTest !== undefined && document.body.classList.contains("ready")');
  return page;
}

// The centre of the strip's button named `name`, in page coordinates.
const buttonCentre = (page, name) => page.eval(`(() => {
  const b = [...document.querySelectorAll('#classroom button')].find((n) => n.textContent === ${JSON.stringify(name)});
  if (!b) throw new Error('no button ' + ${JSON.stringify(name)});
  b.scrollIntoView({ block: 'nearest' });
  const r = b.getBoundingClientRect();
  return [r.x + r.width / 2, r.y + r.height / 2];
})()`);
const press = async (page, name) => page.click(...await buttonCentre(page, name));

// A download started by the button `name`: its text.
async function download(page, name) {
  const begun = new Promise((resolve) => {
    const listener = (m) => {
      if (m.method !== 'Browser.downloadWillBegin') return;
      browser.listeners.splice(browser.listeners.indexOf(listener), 1);
      resolve(m.params);
    };
    browser.listeners.push(listener);
  });
  await press(page, name);
  const { guid, suggestedFilename } = await begun;
  downloadedName = suggestedFilename;
  const file = path.join(work, guid);
  await new Promise((resolve, reject) => {
    const end = Date.now() + 30000;
    const poll = () => {
      if (fs.existsSync(file) && fs.statSync(file).size > 0) setTimeout(resolve, 100);
      else if (Date.now() > end) reject(new Error(`${name}: no download`));
      else setTimeout(poll, 50);
    };
    poll();
  });
  const text = fs.readFileSync(file, 'utf8');
  fs.rmSync(file);
  return text;
}

const ticks = (page) => page.eval('tarnwickTest.page.ticks');
const running = (page) => page.eval('tarnwickTest.page.clock.running');
const norm = (line) => line.replace(/\s+/g, ' ').trim();

describe('lessons opened by their links at 8x', () => {
  for (const [lesson, name] of [[3, '3-derivative'], [1, '1-proportional']]) {
    test(`lesson ${lesson}: every line of --summary in view at its end, and tarnwick-trace's CSV`, async () => {
      const file = path.join(sourceDir, 'lessons', `${name}.txt`);
      const lastTick = Number(fs.readFileSync(file, 'utf8').match(/^ticks (\d+)/m)[1]);
      const page = await openPage(`#lesson=${lesson}&speed=8`);
      try {
        assert.equal(await page.eval('tarnwickTest.page.clock.interval'), 31.25);
        assert.equal(await page.eval(`document.getElementById('lesson-choice').value`), String(lesson));
        // The lesson pauses at its last tick (a hang cap, not a speed).
        await page.until(`tarnwickTest.page.ticks >= ${lastTick} && !tarnwickTest.page.clock.running`, 600000);
        assert.equal(await ticks(page), lastTick, 'paused at the last tick');
        const shown = new Set((await page.eval('document.getElementById("classroom").innerText')).split('\n').map(norm));
        const summary = trace(['--summary', file]).split('\n').map(norm).filter((line) => line !== '');
        assert.ok(summary.length > 20);
        assert.deepEqual(summary.filter((line) => !shown.has(line)), [], 'summary lines not in the page');
        const csv = await download(page, 'Download CSV');
        const expected = trace([file]);
        assert.ok(csv === expected, `the page's CSV differs from tarnwick-trace ${name} (${csv.length} / ${expected.length} bytes)`);
        // Ended, the run is free play: the address and the selector say so.
        assert.equal(await page.eval('location.hash'), '#speed=8');
        assert.equal(await page.eval(`document.getElementById('lesson-choice').value`), '0');

        if (lesson !== 3) return;
        // The step test on the run: tarnwick-trace --identify --at 60 on the
        // run's scenario, line for line.
        const scenario = await download(page, 'Download scenario');
        const runFile = downloadedName;
        assert.match(runFile, /^tarnwick-lesson-3-/);
        fs.writeFileSync(path.join(work, runFile), scenario);
        await press(page, 'Step test');
        const report = await page.eval('document.querySelector("#classroom .steptest").textContent');
        const lines = report.split('\n');
        assert.ok(lines[0].includes(`--identify --at 60 ${runFile} `), lines[0]);
        const identified = trace(['--identify', '--at', '60', runFile]);
        assert.equal(lines.slice(1).join('\n'), identified);
        const [, gain, integral, derivative] = identified.match(/^settings: gain ([\d.]+), integral ([\d.]+) s, derivative ([\d.]+) s$/m);
        await press(page, 'Use these settings');
        const positions = await page.eval('[0, 1, 2].map((i) => tarnwickTest.page.model.tuningPosition(i))');
        assert.deepEqual(positions, [gain, integral, derivative].map((v) => Math.round(Number(v) * 10)));
        // Three completed slider changes, as the window's readouts show.
        assert.equal(await page.eval('document.querySelector(\'[data-name="Text6"]\').value'), String(Number(gain)));
        assert.deepEqual(page.errors, []);
      } finally {
        await page.send('Page.close').catch(() => {});
      }
    });
  }
});

describe('the strip', () => {
  let page;
  before(async () => {
    page = await openPage();
  });

  test('free play with real input: tarnwick-trace on the downloaded scenario gives the downloaded CSV', async () => {
    await press(page, '2x');
    const centre = (selector) => page.eval(`(() => {
      const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
      return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
    const waitTicks = async (n) => page.until(`tarnwickTest.page.ticks >= ${(await ticks(page)) + n}`);
    const outlet = '[data-name="VScroll1(0)"]', setPoint = '[data-name="VScroll1(2)"]';
    for (let i = 0; i < 3; ++i) await page.click(...await centre(`${outlet} .arrow.up`));
    await waitTicks(2);
    await page.key('PageUp');  // the outlet has the focus now
    await page.click(...await centre('[data-name="Command1"]'));  // AUTO
    await waitTicks(3);
    // A set point thumb drag held over ticks.
    const [x, y] = await centre(`${setPoint} .thumb`);
    await page.mouse('mouseMoved', x, y, { buttons: 0, button: 'none' });
    await page.mouse('mousePressed', x, y);
    // Moves in quick succession, most often within one tick: only where
    // the thumb stands at the tick counts.
    for (const dy of [10, 14, 18]) await page.mouse('mouseMoved', x, y - dy);
    await waitTicks(2);
    for (const dy of [22, 25]) await page.mouse('mouseMoved', x, y - dy);
    await waitTicks(2);
    await page.mouse('mouseReleased', x, y - 25);
    await waitTicks(4);
    const [gx, gy] = await centre('[data-name="HScroll1"]');
    await page.wheel(gx, gy, -100);  // GAIN up three steps
    await page.key('ArrowRight');
    await waitTicks(3);
    await page.click(...await centre('[data-name="Command2"]'));  // MAN
    await waitTicks(3);
    await press(page, 'Pause');
    assert.equal(await running(page), false);
    const scenario = await download(page, 'Download scenario');
    const runFile = downloadedName;
    const csv = await download(page, 'Download CSV');
    for (const kind of ['slider 0', 'drag 2', 'release 2', 'gain', 'auto', 'manual']) {
      assert.match(scenario, new RegExp(`^\\d+ ${kind}`, 'm'), `${kind} recorded:\n${scenario}`);
    }
    assert.ok(csv === trace(['-'], scenario), 'tarnwick-trace on the downloaded scenario differs from the downloaded CSV');
    // The picture at this tick, as tarnwick-trace --svg --at draws it.
    fs.writeFileSync(path.join(work, runFile), scenario);
    const svg = await download(page, 'Download picture');
    assert.equal(svg, trace(['--svg', '-', '--at', String(await ticks(page)), runFile]));
    await press(page, '1x');
  });

  test('Pause holds the ticks and the plant; Resume goes on without a burst', async () => {
    if (!await running(page)) await press(page, 'Resume');
    await page.until('tarnwickTest.page.ticks > 0');
    await press(page, 'Pause');
    const held = await ticks(page);
    const csv = await page.eval('tarnwickTest.page.classroom.lab.csv()');
    await new Promise((r) => setTimeout(r, 1500));
    assert.equal(await ticks(page), held);
    assert.equal(await page.eval('tarnwickTest.page.classroom.lab.csv()'), csv, 'the plant stood still');
    assert.equal(await page.eval('document.querySelector("#classroom .clock").textContent'),
      `${Math.floor(held / 240)}:${String(Math.floor(held / 4) % 60).padStart(2, '0')}`);
    const interval = await page.eval('tarnwickTest.page.clock.interval');
    const start = await page.eval('tarnwickTest.record(true)');
    await press(page, 'Resume');
    await new Promise((r) => setTimeout(r, 2000));
    const end = await page.eval('tarnwickTest.record(false)');
    const times = await page.eval('tarnwickTest.tickTimes()');
    console.log(`# after Resume: ${times.length} ticks in ${(end - start).toFixed(0)} ms`);
    assert.ok(times.length >= 1, 'the ticks go on');
    assert.ok(times.length <= Math.floor((end - start) / interval) + 1, `${times.length} ticks in ${end - start} ms: a burst`);
  });

  test('Restart gives the state of opening: the next ticks are a fresh page\'s', async () => {
    await page.click(...await page.eval(`(() => { const r = document.querySelector('[data-name="Command1"]').getBoundingClientRect();
      return [r.x + r.width / 2, r.y + r.height / 2]; })()`));
    await page.until('tarnwickTest.page.ticks > 3');
    await press(page, 'Restart');
    assert.equal(await page.eval('document.querySelector(\'[data-name="Text4"]\').value'), 'MANUAL');
    await page.until('tarnwickTest.page.ticks >= 12');
    await press(page, 'Pause');
    const n = await ticks(page);
    const csv = await download(page, 'Download CSV');
    assert.ok(csv === trace(['--ticks', String(n), '-'], ''), 'the CSV after Restart is not a fresh run\'s');
    assert.equal((await download(page, 'Download scenario')).replace(/^#.*\n/gm, ''), `ticks ${n}\n`);
    assert.equal(await page.eval('document.querySelectorAll("#classroom .steps li:not(.open)").length'), 0);
  });

  test('Open scenario plays a file from the start, its captions with its figures', async () => {
    const text = 'ticks 120\n1 slider 0 500\n1 say Half open.\n10 drag 2 600\n12 drag 2 650\n14 release 2\n20 integral 80\n20 auto\n20 say AUTO with an integral of 8 s.\n';
    const file = path.join(work, 'handed-in.txt');
    fs.writeFileSync(file, text);
    await press(page, '8x');
    const { root } = await page.send('DOM.getDocument');
    const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#classroom input[type=file]' });
    await page.send('DOM.setFileInputFiles', { nodeId, files: [file] });
    await page.until('document.querySelector("#classroom .notice").textContent.startsWith("handed-in.txt: playing")');
    await page.until('tarnwickTest.page.ticks >= 120 && !tarnwickTest.page.clock.running', 120000);
    assert.ok(await page.eval('tarnwickTest.page.classroom.lab.csv()') === trace([file]));
    const shown = new Set((await page.eval('document.getElementById("classroom").innerText')).split('\n').map(norm));
    for (const line of trace(['--summary', file]).split('\n').map(norm).filter((l) => l)) assert.ok(shown.has(line), line);
    // A bad file: its name, the line and tarnwick-trace's message.
    fs.writeFileSync(file, 'ticks 9\n3 open\n');
    await page.send('DOM.setFileInputFiles', { nodeId, files: [file] });
    await page.until('document.querySelector("#classroom .notice").textContent.includes("handed-in.txt:2: unknown event")');
    await press(page, '1x');
  });

  test('named for screen readers and reached by the keyboard', async () => {
    const names = ['Pause', 'Restart', '1x', '2x', '4x', '8x', 'Step test', 'Download CSV', 'Download scenario', 'Download picture', 'Open scenario'];
    await page.send('Accessibility.enable');
    const { nodes } = await page.send('Accessibility.getFullAXTree');
    const buttons = nodes.filter((n) => n.role?.value === 'button').map((n) => n.name?.value);
    for (const name of [...names, 'Use these settings']) assert.ok(buttons.includes(name) || (name === 'Pause' && buttons.includes('Resume')), `${name} in ${buttons}`);
    assert.ok(nodes.some((n) => n.role?.value === 'combobox' && n.name?.value === 'Lesson'), 'the lesson choice');
    assert.ok(nodes.some((n) => n.role?.value === 'timer'), 'the clock');
    // Tab from the start of the page reaches every control of the strip.
    await page.eval('document.activeElement?.blur(), window.focus(), true');
    const reached = new Set();
    for (let i = 0; i < 40; ++i) {
      await page.key('Tab');
      reached.add(await page.eval('document.activeElement.closest("#classroom") ? (document.activeElement.id || document.activeElement.textContent) : ""'));
    }
    for (const name of [...names.filter((n) => n !== 'Pause'), 'lesson-choice']) assert.ok(reached.has(name), `${name} reached by Tab: ${[...reached]}`);
  });

  test('beside the window on a wide screen, below it where tall, never over it', async () => {
    try {
      for (const [width, height, where] of [[1400, 800, 'beside'], [1920, 1080, 'beside'], [800, 1200, 'below'], [390, 844, 'below']]) {
        await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
        await page.until(`window.innerWidth === ${width}`);
        await page.eval('dispatchEvent(new Event("resize")), true');
        const [strip, form] = await page.eval(`['classroom', 'form1'].map((id) => { const r = document.getElementById(id).getBoundingClientRect();
          return { top: r.top, bottom: r.bottom, left: r.left, right: r.right }; })`);
        if (where === 'beside') assert.ok(strip.left >= form.right, `${width}x${height}: strip ${JSON.stringify(strip)} window ${JSON.stringify(form)}`);
        else assert.ok(strip.top >= form.bottom, `${width}x${height}: strip ${JSON.stringify(strip)} window ${JSON.stringify(form)}`);
        assert.ok(form.bottom <= height + 0.5 && form.right <= width + 0.5, `${width}x${height}: the window fits`);
      }
    } finally {
      await page.send('Emulation.clearDeviceMetricsOverride');
    }
  });

  test('no script errors', () => assert.deepEqual(page.errors, []));
});
