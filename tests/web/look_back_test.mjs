// A whole run to look back on, in headless Chromium against tarnwick-trace:
// the strip's Whole run picture is the runner's --plot of the scenario the
// page downloads, and so is each step it zooms to; Compare with the run
// before gives the runner's --compare of both runs' scenarios, figures and
// picture; before any run has ended there is nothing to compare with.
//
//   node look_back_test.mjs SITE_DIR TARNWICK_TRACE
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Browser } from './cdp.mjs';
import { serve } from './site_server.mjs';

const [siteDir, traceArgument] = process.argv.slice(2);
const tracePath = traceArgument && path.resolve(traceArgument);
if (!tracePath) throw new Error('usage: look_back_test.mjs SITE_DIR TARNWICK_TRACE');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-look-back-'));

let server, browser, page;
before(async () => {
  server = await serve(siteDir);
  browser = await Browser.launch({ width: 1400, height: 900 });
  page = await browser.open(server.url('/index.html'));
  await page.until('window.tarnwickTest !== undefined && document.body.classList.contains("ready")');
});
after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

const trace = (args) => execFileSync(tracePath, args, { cwd: work, maxBuffer: 1 << 28 }).toString('utf8');
const press = (name) => page.eval(`(() => {
  const b = [...document.querySelectorAll('#classroom button, dialog.lookback button')].find((n) => n.textContent === ${JSON.stringify(name)});
  if (!b) throw new Error('no button ' + ${JSON.stringify(name)});
  b.click();
  return !b.disabled;
})()`);
// A fresh run, paused, driven tick by tick through the page's own clock
// step (its hooks fire as the clock's would) with `events` applied through
// the window's controls; returns the name the page gives the run's files.
async function playRun(events, ticks) {
  return page.eval(`(() => {
    const p = tarnwickTest.page;
    p.stop();
    p.restart();
    const events = ${JSON.stringify(events)};
    let next = 0;
    for (let tick = 1; tick <= ${ticks}; ++tick) {
      while (next < events.length && events[next].tick === tick) p.apply(events[next++]);
      p.step();
    }
    return p.classroom.runName();
  })()`);
}
// Saves the run's scenario as the page downloads it, under `name`.
async function saveScenario(name) {
  fs.writeFileSync(path.join(work, name), await page.eval('tarnwickTest.page.classroom.scenarioText()'));
}
const shownPicture = () => page.eval('fetch(document.querySelector(".lookback img").src).then((r) => r.text())');

const firm = [
  { tick: 1, kind: 'slider', args: [0, 300] }, { tick: 1, kind: 'gain', args: [60] },
  { tick: 1, kind: 'integral', args: [50] }, { tick: 1, kind: 'auto', args: [] },
  { tick: 201, kind: 'slider', args: [2, 600] }, { tick: 301, kind: 'derivative', args: [20] },
];
const soft = [
  { tick: 1, kind: 'slider', args: [0, 300] }, { tick: 1, kind: 'gain', args: [20] },
  { tick: 1, kind: 'auto', args: [] }, { tick: 121, kind: 'slider', args: [2, 650] },
];

test('nothing to compare with before a run has ended', async () => {
  assert.equal(await page.eval('[...document.querySelectorAll("dialog.lookback button")].find((b) => b.textContent === "Compare with the run before").disabled'), true);
});

test('the whole run and a step zoomed are the runner\'s --plot of the downloaded scenario', async () => {
  const name = `${await playRun(firm, 400)}.txt`;
  await saveScenario(name);
  press('Whole run');
  assert.equal(await page.eval('document.querySelector("dialog.lookback").open'), true);
  assert.equal(await shownPicture(), trace(['--plot', '-', name]));
  // Step 2 (the derivative at tick 301) runs to the end; step 1 to tick 300.
  await page.eval('(() => { const s = document.querySelector("dialog.lookback select"); s.focus(); s.value = "1"; s.dispatchEvent(new Event("change")); })()');
  assert.equal(await shownPicture(), trace(['--plot', '-', '--from', '201', '--to', '300', name]));
  assert.match(await page.eval('document.querySelector(".lookback-caption").textContent'), /^Step 1 of this run/);
});

test('compare with the run before gives the runner\'s --compare of both scenarios', async () => {
  const before = `${await page.eval('tarnwickTest.page.classroom.runName()')}.txt`;  // the run above
  const now = `${await playRun(soft, 300)}.txt`;
  await saveScenario(now);
  assert.equal(await press('Compare with the run before'), true);
  assert.equal(await page.eval('document.querySelector(".lookback-caption").textContent'),
    `This run beside the run before (tarnwick-trace --compare ${before} ${now} gives the same):`);
  assert.equal(await page.eval('document.querySelector(".lookback .compare").textContent'), trace(['--compare', before, now]));
  trace(['--compare', before, now, '--svg', 'both.svg']);
  assert.equal(await shownPicture(), fs.readFileSync(path.join(work, 'both.svg'), 'utf8'));
});
