// The plant in a background tab of a real, visible Chromium (a window on a
// private Xvfb display, not headless): with a second tab in front the page
// is hidden as a student's page is behind another tab, and a desktop browser
// slows a hidden page's own timers to one wake-up a second (after some
// minutes, one a minute). The clock's worker keeps the plant at its four
// ticks a second all the same: over SECONDS hidden (default two minutes) at
// least two a second on average, never more than one per 250 ms slot,
// nothing drawn while hidden, drawn at once on return, and no burst after
// it. Counts only, loosely: a busy machine makes fewer ticks, never more.
//
//   node hidden_tab_test.mjs SITE_DIR [SECONDS]
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { Browser } from './cdp.mjs';
import { serve } from './site_server.mjs';
import { startXvfb, stopChild } from './xvfb.mjs';

const [siteDir, seconds = '120'] = process.argv.slice(2);
if (!siteDir || !(Number(seconds) > 0)) throw new Error('usage: hidden_tab_test.mjs SITE_DIR [SECONDS]');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// One tick per 250 ms of wall time at 1x.
const INTERVAL_MS = 250;
// Ticks a span of `ms` can hold: one per slot of the interval, one more for
// where the span starts between two slots, and one for a beat that was due
// just before the span and handed to the page late (a busy machine). A clock
// that makes up lost time overruns this by hundreds after two minutes.
const mostTicks = (ms) => Math.floor(ms / INTERVAL_MS) + 2;

let xvfb, server, browser, page;
before(async () => {
  xvfb = await startXvfb();
  server = await serve(siteDir);
  browser = await Browser.launch({ display: xvfb.display });
  page = await browser.open(server.url('/index.html'));
  await page.until('window.tarnwickTest !== undefined && document.body.classList.contains("ready")');
  await page.until('tarnwickTest.page.ticks > 0');
});
after(async () => {
  await browser?.close();
  await server?.close();
  await stopChild(xvfb?.child);
});

// Counts, in the page, the window's drawing (the pictures, and the readouts
// and controls) while hidden and while seen, and notes every change of
// visibility; at the first return it notes what had been drawn by then,
// before any tick could draw (its listener runs after the page's own).
const PROBE = `(() => {
  const page = tarnwickTest.page;
  const probe = window.hiddenTabProbe = { hidden: { drawPictures: 0, refresh: 0 },
    seen: { drawPictures: 0, refresh: 0 }, changes: [], onReturn: null };
  for (const name of ['drawPictures', 'refresh']) {
    const draw = page[name].bind(page);
    page[name] = (...args) => {
      ++probe[document.hidden ? 'hidden' : 'seen'][name];
      return draw(...args);
    };
  }
  const readouts = () => page.windows.readouts
    .map((name) => document.querySelector('[data-name="' + name + '"]').value).join();
  document.addEventListener('visibilitychange', () => {
    probe.changes.push({ at: performance.now(), state: document.visibilityState });
    if (document.hidden || probe.onReturn) return;
    probe.onReturn = { at: performance.now(), seen: { ...probe.seen }, undrawn: page.undrawn,
      shown: readouts(), model: page.model.display().readouts.join() };
  });
  return true;
})()`;

test(`hidden behind another tab for ${seconds} s: four ticks a second from the worker, drawn only on return, no burst`, async () => {
  console.log(`# Chromium on Xvfb ${xvfb.display}, the beat from the ${await page.eval('tarnwickTest.page.clock.source')}`);
  assert.equal(await page.eval('document.visibilityState'), 'visible', 'the page is in front at first');
  await page.eval(PROBE);

  // A second tab in front hides this one, as a desktop browser hides it.
  const other = await browser.open('about:blank');
  await browser.send('Target.activateTarget', { targetId: other.targetId });
  await page.until('document.hidden');
  assert.equal(await page.eval('document.visibilityState'), 'hidden');
  const start = await page.eval('tarnwickTest.record(true)');

  await sleep(Number(seconds) * 1000);

  const hiddenEnd = await page.eval('performance.now()');
  assert.deepEqual(await page.eval('[document.hidden, document.visibilityState]'), [true, 'hidden'],
    'still hidden at the end');
  const probe = await page.eval('window.hiddenTabProbe');
  assert.deepEqual(probe.changes.map((c) => c.state), ['hidden'], 'hidden throughout');
  const hiddenTicks = (await page.eval('tarnwickTest.tickTimes()')).filter((t) => t <= hiddenEnd).length;
  const hiddenMs = hiddenEnd - start;
  const perSecond = (hiddenTicks * 1000) / hiddenMs;
  console.log(`# hidden: ${hiddenTicks} ticks in ${hiddenMs.toFixed(0)} ms, ${perSecond.toFixed(2)} a second`);
  assert.ok(perSecond >= 2, `${hiddenTicks} ticks in ${hiddenMs.toFixed(0)} ms hidden: fewer than two a second`);
  assert.ok(hiddenTicks <= mostTicks(hiddenMs), `${hiddenTicks} ticks in ${hiddenMs.toFixed(0)} ms: more than the clock allows`);
  assert.deepEqual(probe.hidden, { drawPictures: 0, refresh: 0 }, 'nothing drawn while hidden');
  assert.equal(await page.eval('tarnwickTest.page.undrawn'), true, 'the ticks while hidden left the window to draw');

  // Back in front: drawn at once, before the next tick, with the model's
  // latest readouts; then the ticks go on, one per slot.
  await browser.send('Target.activateTarget', { targetId: page.targetId });
  await other.send('Page.close').catch(() => {});
  await page.until('window.hiddenTabProbe.onReturn !== null');
  const back = await page.eval('window.hiddenTabProbe.onReturn');
  assert.ok(back.seen.drawPictures >= 1 && back.seen.refresh >= 1, `not drawn on return: ${JSON.stringify(back.seen)}`);
  assert.equal(back.undrawn, false, 'the window still undrawn on return');
  assert.equal(back.shown, back.model, 'the readouts on return are the latest tick\'s');
  await page.until(`tarnwickTest.tickTimes().filter((t) => t > ${back.at}).length >= 8`, 60000);
  const end = await page.eval('tarnwickTest.record(false)');
  const times = await page.eval('tarnwickTest.tickTimes()');
  const afterReturn = times.filter((t) => t > back.at).length;
  console.log(`# after return: ${afterReturn} ticks in ${(end - back.at).toFixed(0)} ms; ` +
    `notice: "${await page.eval('document.querySelector("#classroom .notice")?.textContent ?? ""')}"`);
  assert.ok(afterReturn <= mostTicks(end - back.at), `${afterReturn} ticks in ${(end - back.at).toFixed(0)} ms after return: a burst`);
  assert.ok(times.length <= mostTicks(end - start), `${times.length} ticks in ${(end - start).toFixed(0)} ms: more than the clock allows`);
  assert.equal(await page.eval('tarnwickTest.page.undrawn'), false);
  assert.deepEqual(page.errors, []);
});
