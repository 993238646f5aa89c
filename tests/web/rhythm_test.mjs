// The page's tick rhythm: one 250 ms interval drives everything. Over 60 s
// of a storm of clicks, keys and wheel turns the ticks keep coming and never
// outrun the clock; after the page's thread is held for 3 s (a stalled tab)
// the lost time is lost, not caught up in a burst. Counts only, loosely: a
// busy machine makes fewer ticks, never more.
//
//   node rhythm_test.mjs SITE_DIR [SECONDS]
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { Browser } from './cdp.mjs';

const [siteDir, seconds = '60'] = process.argv.slice(2);
if (!siteDir) throw new Error('usage: rhythm_test.mjs SITE_DIR [SECONDS]');
const TICK_MS = 250;
let browser, page;
before(async () => {
  browser = await Browser.launch();
  page = await browser.open(pathToFileURL(path.join(siteDir, 'index.html')).href);
  await page.until('window.tarnwickTest !== undefined && document.body.classList.contains("ready")');
});
after(async () => {
  await browser?.close();
});

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

test(`ticks keep coming under a storm of input for ${seconds} s, never more than the clock allows`, async () => {
  const targets = await page.eval(`[...document.querySelectorAll('#form1 .scrollbar .arrow, #form1 .scrollbar, [data-name="Command1"], [data-name="Command2"]')]
    .map((n) => { const r = n.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })`);
  const keys = ['ArrowUp', 'ArrowDown', 'PageUp', 'PageDown', 'ArrowLeft', 'ArrowRight'];
  const start = await page.eval('tarnwickTest.record(true)');
  const until = Date.now() + Number(seconds) * 1000;
  let actions = 0;
  // A fixed pseudo-random sequence, so that every run tries the same storm.
  let seed = 12345;
  const next = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
  while (Date.now() < until) {
    const [x, y] = targets[next(targets.length)];
    switch (next(4)) {
      case 0: await page.click(x, y); break;
      case 1: await page.key(keys[next(keys.length)]); break;
      case 2: await page.wheel(x, y, next(2) ? 100 : -100); break;
      case 3:
        await page.mouse('mousePressed', x, y);
        await page.mouse('mouseMoved', x, y + next(40) - 20);
        await page.mouse('mouseReleased', x, y);
        break;
    }
    ++actions;
    await sleep(5);
  }
  const end = await page.eval('tarnwickTest.record(false)');
  const times = await page.eval('tarnwickTest.tickTimes()');
  const elapsed = end - start;
  console.log(`# ${actions} operator actions, ${times.length} ticks in ${(elapsed / 1000).toFixed(1)} s ` +
    `(${(times.length / (elapsed / 1000)).toFixed(2)} a second)`);
  assert.ok(times.length <= Math.floor(elapsed / TICK_MS) + 2, `${times.length} ticks in ${elapsed} ms: more than the clock allows`);
  assert.ok(times.length >= elapsed / 1000, `${times.length} ticks in ${elapsed} ms: fewer than one a second`);
  assert.deepEqual(page.errors, []);
});

test('a stalled page loses the time: no burst of ticks after it', async () => {
  await page.eval('tarnwickTest.record(true)');
  const stallEnd = await page.eval('tarnwickTest.stall(3000)');
  await sleep(1000);
  const end = await page.eval('tarnwickTest.record(false)');
  const after1s = (await page.eval('tarnwickTest.tickTimes()')).filter((t) => t > stallEnd);
  console.log(`# after a 3 s stall: ${after1s.length} ticks in the next ${(end - stallEnd).toFixed(0)} ms`);
  // Twelve ticks were missed; caught up they would come at once.
  assert.ok(after1s.length <= Math.floor((end - stallEnd) / TICK_MS) + 2, `${after1s.length} ticks in ${end - stallEnd} ms after the stall`);
});

test('a frozen page (a hidden tab put to sleep) resumes without a burst', async () => {
  await page.eval('tarnwickTest.record(true)');
  await page.send('Page.setWebLifecycleState', { state: 'frozen' });
  await sleep(2000);
  await page.send('Page.setWebLifecycleState', { state: 'active' });
  const resumed = await page.eval('performance.now()');
  await sleep(3000);
  const end = await page.eval('tarnwickTest.record(false)');
  const after = (await page.eval('tarnwickTest.tickTimes()')).filter((t) => t >= resumed);
  console.log(`# after 2 s frozen: ${after.length} ticks in the next ${(end - resumed).toFixed(0)} ms`);
  assert.ok(after.length <= Math.floor((end - resumed) / TICK_MS) + 2, `${after.length} ticks in ${end - resumed} ms after waking`);
  assert.ok(after.length >= 1, 'the ticks go on after waking');
});
