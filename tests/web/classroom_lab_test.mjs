// The classroom strip's loop tests in headless Chromium against
// tarnwick-trace: Margins is --margins of the scenario the page downloads
// at that tick (the module in WebAssembly computes the figures the native
// runner does, to 1e-9) with its Bode and Nyquist plots drawn, and is drawn again
// when a tuning slider moves; Load test is --load-test and Relay test is
// --relay of that scenario, run on a copy (the page's run stands where it
// was); a test the plant cannot make gives the runner's reason in the
// page's words.
//
//   node classroom_lab_test.mjs SITE_DIR TARNWICK_TRACE
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Browser } from './cdp.mjs';
import { serve } from './site_server.mjs';

const [siteDir, traceArgument] = process.argv.slice(2);
const tracePath = traceArgument && path.resolve(traceArgument);
if (!tracePath) throw new Error('usage: classroom_lab_test.mjs SITE_DIR TARNWICK_TRACE');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-lab-'));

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

function runner(args) {
  const run = spawnSync(tracePath, args, { cwd: work, maxBuffer: 1 << 28 });
  return { status: run.status, out: run.stdout.toString('utf8'), err: run.stderr.toString('utf8').replace(/^tarnwick-trace: /, '').trim() };
}

const ticks = () => page.eval('tarnwickTest.page.ticks');
const report = () => page.eval('document.querySelector("#classroom .labtests .steptest").textContent');
const press = async (name) => page.click(...await page.eval(`(() => {
  const b = [...document.querySelectorAll('#classroom button')].find((n) => n.textContent === ${JSON.stringify(name)});
  if (!b) throw new Error('no button ' + ${JSON.stringify(name)});
  b.scrollIntoView({ block: 'nearest' });
  const r = b.getBoundingClientRect();
  return [r.x + r.width / 2, r.y + r.height / 2];
})()`));
const act = (kind, ...args) => page.eval(`tarnwickTest.page.apply(${JSON.stringify({ kind, args })}), true`);
const setField = (label, value) => page.eval(`(() => {
  const input = document.querySelector('#classroom input[aria-label^=${JSON.stringify(label)}]');
  input.value = ${JSON.stringify(String(value))};
  return true;
})()`);

// The run's scenario downloaded now, written to the work folder: its name.
async function downloadScenario() {
  const begun = new Promise((resolve) => {
    const listener = (m) => {
      if (m.method !== 'Browser.downloadWillBegin') return;
      browser.listeners.splice(browser.listeners.indexOf(listener), 1);
      resolve(m.params);
    };
    browser.listeners.push(listener);
  });
  await press('Download scenario');
  const { guid, suggestedFilename } = await begun;
  const file = path.join(work, guid);
  const end = Date.now() + 30000;
  while (!(fs.existsSync(file) && fs.statSync(file).size > 0)) {
    if (Date.now() > end) throw new Error('no download');
    await new Promise((r) => setTimeout(r, 50));
  }
  await new Promise((r) => setTimeout(r, 100));
  fs.renameSync(file, path.join(work, suggestedFilename));
  return suggestedFilename;
}

// A PI loop at the outlet's 30 %, some plant time in, paused with nothing
// pending (the actions made while running, ticks gone by since).
async function pausedRun() {
  await press('Restart');
  await press('8x');
  await act('slider', 0, 300);
  await act('gain', 40);
  await act('integral', 100);
  await act('auto');
  const from = await ticks();
  await page.until(`tarnwickTest.page.ticks >= ${from + 240}`);
  await press('Pause');
}

describe('the loop tests', () => {
  test('Margins is the runner\'s --margins on the downloaded scenario, with its plots; a tuning slider redraws it', async () => {
    await pausedRun();
    await press('Margins');
    const lines = (await report()).split('\n');
    const name = await downloadScenario();
    assert.ok(lines[0].startsWith(`tarnwick-trace --margins ${name} gives the same`), lines[0]);
    assert.equal(lines.slice(1).join('\n'), runner(['--margins', name]).out);
    // Every figure as the double it is: the module, built by clang for
    // WebAssembly with its own libm, against the native runner. Not bit for
    // bit: the sines, cosines and logarithms of the two libraries differ in
    // their last bit, which the searches for the crossovers carry on
    // (measured: 1e-15 relative in most figures, 2e-11 in Ms's frequency);
    // held to 1e-9, far below the digits the text shows, which are equal.
    const csv = await page.eval(`(() => {
      const x = tarnwickTest.page.model.exports;
      const n = x.tw_margins_csv();
      return new TextDecoder().decode(new Uint8Array(x.memory.buffer, x.tw_text(), n));
    })()`);
    const native = runner(['--margins=csv', name]).out;
    const [header, row] = csv.trim().split('\n');
    const [nativeHeader, nativeRow] = native.trim().split('\n');
    assert.equal(header, nativeHeader);
    const cells = row.split(','), nativeCells = nativeRow.split(',');
    assert.equal(cells.length, nativeCells.length);
    cells.forEach((cell, i) => {
      const a = Number(cell), b = Number(nativeCells[i]);
      if (cell === nativeCells[i] || (Number.isFinite(b) && Math.abs(a - b) <= 1e-9 * Math.abs(b))) return;
      assert.fail(`${header.split(',')[i]}: ${cell} in the page, ${nativeCells[i]} in the runner`);
    });
    assert.ok(await page.eval('document.querySelector("#classroom .labtests .bode svg #bode-gain") !== null'));
    await act('gain', 80);
    await page.until('document.querySelector("#classroom .labtests .steptest").textContent.includes("controller: gain 8,")');
  });

  test('Load test and Relay test are the runner\'s on the downloaded scenario, and the run stands', async () => {
    await pausedRun();
    const at = await ticks();
    await setField('Load test', -5);
    await press('Load test');
    const load = (await report()).split('\n');
    await setField('Relay test', 3);
    await press('Relay test');
    const relay = (await report()).split('\n');
    assert.equal(await ticks(), at, 'the tests ran on a copy');
    const name = await downloadScenario();
    assert.ok(load[0].startsWith(`tarnwick-trace --load-test -5 ${name} gives the same`), load[0]);
    assert.equal(load.slice(1).join('\n'), runner(['--load-test', '-5', name]).out);
    assert.ok(relay[0].startsWith(`tarnwick-trace --relay --amplitude 3 ${name} gives the same`), relay[0]);
    assert.equal(relay.slice(1).join('\n'), runner(['--relay', '--amplitude', '3', name]).out);
  });

  test('a test the plant cannot make gives the runner\'s reason in the page\'s words', async () => {
    await pausedRun();
    await setField('Load test', 80);
    await press('Load test');
    const said = await report();
    const name = await downloadScenario();
    const runnerSays = runner(['--load-test', '80', name]);
    assert.equal(runnerSays.status, 2, runnerSays.out);
    assert.equal(said, `Load test: ${runnerSays.err.replace(/^--load-test: /, '')}`);
    assert.ok(!/--\w|tarnwick-trace/.test(said), `no runner option or command in the page: ${said}`);
  });

  test('no script errors', () => assert.deepEqual(page.errors, []));
});
