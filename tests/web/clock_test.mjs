// The classroom clock in headless Chromium, the site served as a web host
// serves it: each speed keeps one tick per interval for 20 s, never more
// than its clock allows (no burst); a speed chosen while running acts at once; a hidden tab keeps ticking from the
// worker's timer, drawing nothing until it is seen again; a page the
// browser freezes resumes without a burst and says how long the plant stood
// still. Counts only, loosely: a busy machine makes fewer ticks, never more.
//
//   node clock_test.mjs SITE_DIR [SECONDS]
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { Browser } from './cdp.mjs';
import { serve } from './site_server.mjs';

const [siteDir, seconds = '20'] = process.argv.slice(2);
if (!siteDir) throw new Error('usage: clock_test.mjs SITE_DIR [SECONDS]');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let server, browser, page;
before(async () => {
  server = await serve(siteDir);
  browser = await Browser.launch();
  page = await browser.open(`${server.url('/index.html')}`);
  await page.until('window.tarnwickTest !== undefined && document.body.classList.contains("ready")');
  await page.until('tarnwickTest.page.ticks > 0');
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// Ticks while `during()` runs: their times (performance.now(), ms) and the span.
async function ticksDuring(during) {
  const start = await page.eval('tarnwickTest.record(true)');
  await during();
  const end = await page.eval('tarnwickTest.record(false)');
  return { times: await page.eval('tarnwickTest.tickTimes()'), start, end };
}

test('the beat comes from the worker on a web host', async () => {
  assert.equal(await page.eval('tarnwickTest.page.clock.source'), 'worker');
});

for (const speed of [1, 2, 4, 8]) {
  test(`${speed}x: one tick per ${250 / speed} ms for ${seconds} s, never more`, async () => {
    await page.eval(`[...document.querySelectorAll('#classroom button')].find((b) => b.textContent === '${speed}x').click(), true`);
    const interval = await page.eval('tarnwickTest.page.clock.interval');
    assert.equal(interval, 250 / speed);
    const { times, start, end } = await ticksDuring(() => sleep(Number(seconds) * 1000));
    const elapsed = end - start;
    const gaps = times.slice(1).map((t, i) => t - times[i]);
    console.log(`# ${speed}x: ${times.length} ticks in ${elapsed.toFixed(0)} ms, mean interval ` +
      `${(elapsed / times.length).toFixed(2)} ms, shortest gap ${Math.min(...gaps).toFixed(1)} ms`);
    assert.ok(times.length <= Math.floor(elapsed / interval) + 1, `${times.length} ticks in ${elapsed} ms: more than the clock allows`);
    assert.ok(times.length >= elapsed / 1000, `${times.length} ticks in ${elapsed} ms: fewer than one a second`);
  });
}

// A speed chosen while the clock runs acts from then, not from the next
// start: with 24 s of wall time to a tick at 1x, 8x gives its first tick 3 s
// after the choice; kept at 1x (the speed waiting for a start) none would
// come for 24 s. (The wait is a hang cap, not a measure.)
test('a speed chosen while running acts at once', async () => {
  const speed = (s) => page.eval(`[...document.querySelectorAll('#classroom button')].find((b) => b.textContent === '${s}x').click(), true`);
  await speed(1);
  await page.eval('tarnwickTest.page.clock.setBase(24000), true');
  const ticks = await page.eval('tarnwickTest.ticks()');
  await speed(8);
  await page.until(`tarnwickTest.ticks() > ${ticks}`, 15000);
  await speed(1);
  await page.eval('tarnwickTest.stop(), tarnwickTest.run(), true');  // (the page's own interval again)
});

test('hidden, the plant keeps its ticks and the window is drawn on return', async () => {
  await page.eval(`[...document.querySelectorAll('#classroom button')].find((b) => b.textContent === '1x').click(), true`);
  // Another tab in front hides this one.
  const other = await browser.open('about:blank');
  await browser.send('Target.activateTarget', { targetId: other.targetId });
  await page.until('document.hidden');
  const { times, start, end } = await ticksDuring(() => sleep(Number(seconds) * 1000));
  const elapsed = end - start;
  console.log(`# hidden: ${times.length} ticks in ${elapsed.toFixed(0)} ms`);
  assert.equal(await page.eval('document.hidden'), true);
  assert.equal(await page.eval('tarnwickTest.page.undrawn'), true, 'nothing drawn while hidden');
  // A hidden page's own timers get one wake-up a second: the worker's beat
  // gives more than twice that.
  assert.ok(times.length > 2 * elapsed / 1000, `${times.length} ticks in ${elapsed} ms hidden`);
  assert.ok(times.length <= Math.floor(elapsed / 250) + 1, `${times.length} ticks in ${elapsed} ms: more than the clock allows`);
  // Seen again: drawn at once, the readouts the model's latest tick's.
  await page.eval('tarnwickTest.stop(), true');
  await browser.send('Target.activateTarget', { targetId: page.targetId });
  await other.send('Page.close').catch(() => {});
  await page.until('!document.hidden && !tarnwickTest.page.undrawn');
  const texts = await page.eval(`tarnwickTest.page.windows.readouts.map((name) => document.querySelector('[data-name="' + name + '"]').value).join()`);
  assert.equal(texts, await page.eval('tarnwickTest.page.model.display().readouts.join()'));
  await page.eval('tarnwickTest.run(), true');
});

test('frozen by the browser: no burst after it, and on return the page says how long the plant stood still', async () => {
  // As a browser freezes a tab out of sight: hidden, then frozen; woken,
  // then brought to the front.
  const other = await browser.open('about:blank');
  await browser.send('Target.activateTarget', { targetId: other.targetId });
  await page.until('document.hidden');
  const { times, start, end } = await ticksDuring(async () => {
    await page.send('Page.setWebLifecycleState', { state: 'frozen' });
    await sleep(3000);
    await page.send('Page.setWebLifecycleState', { state: 'active' });
    await browser.send('Target.activateTarget', { targetId: page.targetId });
    await other.send('Page.close').catch(() => {});
    await sleep(2000);
  });
  const after = times.filter((t) => t > start + 2500);
  console.log(`# frozen 3 s: ${times.length} ticks in ${(end - start).toFixed(0)} ms, ${after.length} after waking`);
  assert.ok(after.length >= 1, 'the ticks go on after waking');
  assert.ok(times.length <= Math.floor((end - start - 3000) / 250) + 2, `${times.length} ticks: a burst after waking`);
  await page.until('!document.hidden');
  // Said on return, or at the first tick after it (the one that finds the gap).
  await page.until('document.querySelector("#classroom .notice").textContent !== ""', 10000).catch(() => {});
  const notice = await page.eval('document.querySelector("#classroom .notice").textContent');
  const held = Number(notice.match(/the plant stood still for (\d+) s/)?.[1]);
  assert.ok(held >= 2 && held <= 4, `${notice} (held ${await page.eval("tarnwickTest.page.classroom.held")}, ${await page.eval("document.hidden")})`);
  assert.deepEqual(page.errors, []);
});
