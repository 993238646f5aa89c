// What the classroom strip must never lose or get wrong, in headless
// Chromium against tarnwick-trace: a scenario file the runner refuses is
// refused with the runner's message and the run goes on (an empty file, a
// UTF-16 one, a binary one with its column counted as the runner counts
// it); a large file plays, read while the plant runs on; a file over the
// page's stated limit is refused in words; the step test starts from what
// the sliders show, takes the runner's set points and speaks the page's
// words; the downloads taken while running all end at one tick, named by
// the run and that tick.
//
//   node classroom_files_test.mjs SITE_DIR TARNWICK_TRACE
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Browser } from './cdp.mjs';
import { serve } from './site_server.mjs';

const [siteDir, traceArgument] = process.argv.slice(2);
const tracePath = traceArgument && path.resolve(traceArgument);
if (!tracePath) throw new Error('usage: classroom_files_test.mjs SITE_DIR TARNWICK_TRACE');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-files-'));

let server, browser, page;
before(async () => {
  server = await serve(siteDir);
  browser = await Browser.launch({ width: 1400, height: 900 });
  await browser.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: work, eventsEnabled: true });
  page = await browser.open(server.url('/index.html'));
  await page.until('window.tarnwickTest !== undefined && document.body.classList.contains("ready")');
});
after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// The runner in the work folder: its status, its output and its one line
// of error without the tool's name.
function runner(args) {
  const run = spawnSync(tracePath, args, { cwd: work, maxBuffer: 1 << 28 });
  return { status: run.status, out: run.stdout.toString('utf8'), err: run.stderr.toString('utf8').replace(/^tarnwick-trace: /, '').trim() };
}
const trace = (args) => execFileSync(tracePath, args, { cwd: work, maxBuffer: 1 << 28 }).toString('utf8');

const notice = () => page.eval('document.querySelector("#classroom .notice").textContent');
const ticks = () => page.eval('tarnwickTest.page.ticks');
const running = () => page.eval('tarnwickTest.page.clock.running');
const press = async (name) => page.click(...await page.eval(`(() => {
  const b = [...document.querySelectorAll('#classroom button')].find((n) => n.textContent === ${JSON.stringify(name)});
  if (!b) throw new Error('no button ' + ${JSON.stringify(name)});
  b.scrollIntoView({ block: 'nearest' });
  const r = b.getBoundingClientRect();
  return [r.x + r.width / 2, r.y + r.height / 2];
})()`));
// An operator event through the window's own controls, as input makes it.
const act = (kind, ...args) => page.eval(`tarnwickTest.page.apply(${JSON.stringify({ kind, args })}), true`);

async function openFile(name, bytes) {
  const file = path.join(work, name);
  fs.writeFileSync(file, bytes);
  const { root } = await page.send('DOM.getDocument');
  const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#classroom input[type=file]' });
  await page.send('DOM.setFileInputFiles', { nodeId, files: [file] });
  return file;
}

// A download started by the button `name`: its suggested name and its text.
async function download(name) {
  const begun = new Promise((resolve) => {
    const listener = (m) => {
      if (m.method !== 'Browser.downloadWillBegin') return;
      browser.listeners.splice(browser.listeners.indexOf(listener), 1);
      resolve(m.params);
    };
    browser.listeners.push(listener);
  });
  await press(name);
  const { guid, suggestedFilename } = await begun;
  const file = path.join(work, guid);
  await page.until('true');
  const end = Date.now() + 30000;
  while (!(fs.existsSync(file) && fs.statSync(file).size > 0)) {
    if (Date.now() > end) throw new Error(`${name}: no download`);
    await new Promise((r) => setTimeout(r, 50));
  }
  await new Promise((r) => setTimeout(r, 100));
  const text = fs.readFileSync(file, 'utf8');
  fs.rmSync(file);
  return { name: suggestedFilename, text };
}

// Free play from the state of opening, running at `speed`, some ticks in.
async function freePlay(speed = 8) {
  await press('Restart');
  await press(`${speed}x`);
  await page.until('tarnwickTest.page.ticks >= 8');
}

describe('files the runner refuses', () => {
  // Each file's bytes; the page's notice begins with the runner's message
  // (the runner adds what only it has, its --ticks option).
  const utf16 = Buffer.concat([Buffer.from([0xFF, 0xFE]), Buffer.from('ticks 40\n1 auto\n', 'utf16le')]);
  const binary = Buffer.concat([Buffer.from('ticks 9\n5 '), Buffer.from([0xC3, 0xA9, 0x80, 0xFF, 0xFE, 0x00, 0x41, 0x0A])]);
  const files = [
    ['empty.txt', Buffer.alloc(0), /^empty\.txt: no tick count/],
    ['events-only.txt', Buffer.from('5 auto\n'), /^events-only\.txt: no tick count/],
    ['unicode.txt', utf16, /^unicode\.txt:1: UTF-16 text/],
    ['binary.txt', binary, /^binary\.txt:2: NUL byte at column 8: not a text file/],
    ['late.txt', Buffer.from('ticks 10\n11 auto\n'), /^late\.txt:2: tick 11 lies after the last tick/],
  ];
  for (const [name, bytes, expected] of files) {
    test(`${name}: refused as the runner refuses it, and the run goes on`, async () => {
      await freePlay();
      const before = await ticks();
      const csv = await page.eval('tarnwickTest.page.classroom.lab.csv()');
      await openFile(name, bytes);
      await page.until('!document.querySelector("#classroom .notice").textContent.endsWith(": playing. Moving a control takes over from the lesson.") && ' +
        `document.querySelector("#classroom .notice").textContent.startsWith(${JSON.stringify(name)})`);
      const said = await notice();
      const refused = runner([name]);
      assert.equal(refused.status, 2);
      assert.match(refused.err, expected);
      assert.ok(said.startsWith(refused.err.replace(/ \(or --ticks N\)$/, '')), `page: ${said}\nrunner: ${refused.err}`);
      assert.ok(await ticks() >= before, 'the run was not restarted');
      assert.ok((await page.eval('tarnwickTest.page.classroom.lab.csv()')).startsWith(csv), 'the run is the same run');
      assert.equal(await running(), true, 'the plant runs on');
    });
  }
});

describe('large files', () => {
  test('150,000 events play, read while the plant runs on; the reading is said', async () => {
    await freePlay();
    // Notices as they come, to see the reading said while it lasts.
    await page.eval(`window.seenNotices = []; new MutationObserver(() => seenNotices.push(document.querySelector('#classroom .notice').textContent))
      .observe(document.querySelector('#classroom .notice'), { childList: true, characterData: true, subtree: true }), true`);
    const lines = ['ticks 300000'];
    for (let i = 0; i < 150000; ++i) lines.push(`${i * 2 + 1} slider 0 ${300 + (i % 400)}`);
    const bytes = Buffer.from(`${lines.join('\n')}\n`);
    assert.ok(bytes.length > 2.5e6);
    await openFile('big.txt', bytes);
    await page.until('document.querySelector("#classroom .notice").textContent.startsWith("big.txt")', 60000);
    await page.until('!document.querySelector("#classroom .notice").textContent.includes("reading")', 60000);
    assert.match(await notice(), /^big\.txt: playing/);
    assert.equal(await page.eval('tarnwickTest.page.classroom.playing.events.length'), 150000);
    assert.equal(await page.eval('tarnwickTest.page.classroom.playing.ticks'), 300000);
    const seen = await page.eval('seenNotices');
    assert.ok(seen.some((text) => /^big\.txt: reading, .* of \d\.\d MB; the run goes on meanwhile\.$/.test(text)), seen.join('\n'));
    await page.until('tarnwickTest.page.ticks >= 40');
    assert.deepEqual(page.errors, []);
  });

  test('a file over the page\'s limit is refused in words, and the run goes on', async () => {
    await freePlay();
    const before = await ticks();
    const limit = 8e6;  // the page's stated limit
    const bytes = Buffer.alloc(limit + 1, 0x23);  // '#': a comment the runner would read on
    await openFile('huge.txt', bytes);
    await page.until('document.querySelector("#classroom .notice").textContent.startsWith("huge.txt")');
    assert.equal(await notice(), 'huge.txt: 8.0 MB is more than the page opens (8.0 MB); tarnwick-trace plays it. The run goes on.');
    assert.ok(await ticks() >= before);
    assert.equal(await running(), true);
  });
});

describe('the step test', () => {
  test('after a change made while paused, it starts from what the sliders show', async () => {
    await freePlay();
    await press('Pause');
    const paused = await ticks();
    await act('slider', 0, 375);  // the outlet valve to 37.5 %, while paused
    await act('slider', 2, 400);  // the set point to 40 %
    await press('Step test');
    const report = await page.eval('document.querySelector("#classroom .steptest").textContent');
    assert.equal(await ticks(), paused + 1, 'one tick applied the changes');
    const { name, text } = await download('Download scenario');
    fs.writeFileSync(path.join(work, name), text);
    const lines = report.split('\n');
    assert.match(lines[0], /^Your last change acted first: the plant ran one tick/);
    assert.ok(lines[1].includes(`tarnwick-trace --identify --at 40 ${name} `), lines[1]);
    assert.match(lines[2], /leaves it: 37\.5 %$/);
    assert.equal(lines.slice(2).join('\n'), runner(['--identify', '--at', '40', name]).out);
  });

  test('the runner\'s set points, refused outside them in the page\'s words', async () => {
    const refused = runner(['--identify', '--at', '95']).err;
    const [, lowest, highest] = refused.match(/from (\d+) to (\d+)/);
    for (const [position, ok] of [[950, false], [50, false], [Number(lowest) * 10 - 1, false], [Number(highest) * 10 + 1, false], [Number(highest) * 10, true]]) {
      await press('Restart');
      await act('slider', 0, 300);
      await act('slider', 2, position);
      await press('Pause');
      await press('Step test');
      const report = await page.eval('document.querySelector("#classroom .steptest").textContent');
      const settingsOffered = !await page.eval('[...document.querySelectorAll("#classroom button")].find((b) => b.textContent === "Use these settings").disabled');
      assert.equal(settingsOffered, ok, report);
      if (ok) continue;
      assert.ok(report.includes(`a step test needs a set point from ${lowest} to ${highest} %`), report);
      assert.ok(!report.includes('tarnwick-trace'), `no runner command for a level it refuses: ${report}`);
    }
  });

  test('a test the plant cannot make gives the runner\'s reason in the page\'s words', async () => {
    // The outlet nearly shut: the pump cannot hold 90 %.
    await press('Restart');
    await act('slider', 0, 20);
    await act('slider', 2, 900);
    await press('Pause');
    await press('Step test');
    const report = await page.eval('document.querySelector("#classroom .steptest").textContent');
    const runnerSays = runner(['--identify', '--at', '90', await writeScenario()]);
    assert.equal(runnerSays.status, 2, runnerSays.out);
    // Whether a tick came between the last change and the pause depends on
    // the machine's pace: a change still pending is applied first and said.
    const reason = report.replace(/^Your last change acted first: the plant ran one tick, to [0-9:.]+\.\n/, '');
    assert.equal(reason, `Step test at 90 %: ${runnerSays.err}`);
    assert.ok(!/--\w|tarnwick-trace|within 0\.00 s/.test(report), `no runner option or command in the page: ${report}`);
  });

  // The run's scenario downloaded now, written to the work folder.
  async function writeScenario() {
    const { name, text } = await download('Download scenario');
    fs.writeFileSync(path.join(work, name), text);
    return name;
  }
});

describe('downloads of one moment', () => {
  for (const [what, hash, prefix] of [['free play', '', 'tarnwick-free-play-'], ['a lesson', 3, 'tarnwick-lesson-3-']]) {
    test(`${what}: taken while running, the CSV, the scenario and the picture end at one tick, which their names give`, async () => {
      if (hash) {
        await page.eval(`document.getElementById('lesson-choice').value = '${hash}', true`);
        await press('Start');
        // (Asked first where the run holds actions of the operator's own.)
        if (await page.eval('document.querySelector("#classroom .notice button") !== null')) await press('Lesson 3: Derivative action against the lag of the valve: discard this run');
        await press('8x');
        await page.until('tarnwickTest.page.ticks >= 30');
      } else {
        await freePlay();
      }
      assert.equal(await running(), true);
      const csv = await download('Download CSV');
      assert.equal(await running(), false, 'a download while running pauses');
      const at = await ticks();
      assert.match(await notice(), new RegExp(`tick ${at}\\b`));
      await new Promise((r) => setTimeout(r, 300));
      const scenario = await download('Download scenario');
      const picture = await download('Download picture');
      const seconds = at / 4;
      const time = `${Math.floor(seconds / 60)}m${String(Math.floor(seconds) % 60).padStart(2, '0')}${at % 4 ? `.${String((at % 4) * 25)}` : ''}s`;
      assert.equal(csv.name, `${prefix}${time}.csv`);
      assert.equal(scenario.name, `${prefix}${time}.txt`);
      assert.equal(picture.name, `${prefix}${time}.svg`);
      assert.match(scenario.text, new RegExp(`up to tick ${at} `));
      assert.match(scenario.text, new RegExp(`^ticks ${at}$`, 'm'));
      assert.equal(csv.text.trimEnd().split('\n').length, at + 1, 'the CSV ends at that tick');
      fs.writeFileSync(path.join(work, scenario.name), scenario.text);
      assert.ok(csv.text === trace([scenario.name]), 'the scenario replays to the CSV');
      assert.equal(picture.text, trace(['--svg', '-', '--at', String(at), scenario.name]));
      await press('1x');
    });
  }
  test('no script errors', () => assert.deepEqual(page.errors, []));
});
