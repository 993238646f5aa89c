// The classroom strip's texts and choices in headless Chromium, the site
// served as a web host serves it: every text says what is true now (after
// Restart, Free play, a takeover, a lesson's end); the selector chooses and
// Start starts, a run of the operator's own is discarded only when they say
// so, Restart restarts a lesson; at a lesson's end the figures are in view
// and labelled right, and the step test's report is scrolled to; a lesson
// can wait at each step for Continue; Back and Forward move between the
// choices, and a wrong link is said and corrected; new figures are a live
// region, the step test's report a named region, no canvas unnamed.
//
//   node classroom_texts_test.mjs SITE_DIR
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { Browser } from './cdp.mjs';
import { serve } from './site_server.mjs';

const [siteDir] = process.argv.slice(2);
if (!siteDir) throw new Error('usage: classroom_texts_test.mjs SITE_DIR');

let server, browser;
before(async () => {
  server = await serve(siteDir);
  browser = await Browser.launch({ width: 1366, height: 768 });
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function openPage(hash = '') {
  const page = await browser.open(`${server.url('/index.html')}${hash}`);
  await page.send('Emulation.setDeviceMetricsOverride', { width: 1366, height: 768, deviceScaleFactor: 1, mobile: false });
  await page.until('window.tarnwickTest !== undefined && document.body.classList.contains("ready")');
  return page;
}
// The strip's button by its text, clicked as a reader clicks it.
const press = async (page, name) => page.click(...await page.eval(`(() => {
  const b = [...document.querySelectorAll('#classroom button')].find((n) => n.textContent === ${JSON.stringify(name)});
  if (!b) throw new Error('no button ' + ${JSON.stringify(name)});
  b.scrollIntoView({ block: 'nearest' });
  const r = b.getBoundingClientRect();
  return [r.x + r.width / 2, r.y + r.height / 2];
})()`));
const choose = (page, value) => page.eval(`(() => { const c = document.getElementById('lesson-choice');
  c.value = '${value}'; c.dispatchEvent(new Event('input')); c.dispatchEvent(new Event('change')); return true; })()`);
// A lesson (0: free play) chosen and started, the run discarded where asked.
async function start(page, n) {
  await choose(page, n);
  await press(page, 'Start');
  const discard = await page.eval('[...document.querySelectorAll("#classroom .notice button")].map((b) => b.textContent)[0] ?? null');
  if (discard) await press(page, discard);
}
// What the strip says and chooses now, and what plays.
const state = (page) => page.eval(`(() => { const c = tarnwickTest.page.classroom;
  return { caption: document.querySelector('#classroom .caption').textContent, notice: document.querySelector('#classroom .notice').textContent,
    choice: document.getElementById('lesson-choice').value, hash: location.hash, ticks: tarnwickTest.page.ticks,
    lesson: c.playing && c.playing.live ? c.playing.number : null }; })()`);
// Ticks of the clock (with its hooks), the clock itself stopped.
const step = (page, n) => page.eval(`(() => { tarnwickTest.stop(); for (let i = 0; i < ${n}; ++i) tarnwickTest.page.step(); return true; })()`);
const lessonTitle = (page, n) => page.eval(`tarnwickTest.page.classroom.lessons.find((l) => l.number === ${n}).title`);

describe('texts of now', () => {
  let page;
  before(async () => { page = await openPage(); });
  after(async () => { await page?.send('Page.close'); });

  test('Free play after a lesson: no caption, no notice of the lesson, the selector and the address say free play', async () => {
    await choose(page, 3);
    await press(page, 'Start');
    await step(page, 2);
    let s = await state(page);
    assert.equal(s.lesson, 3);
    assert.match(s.notice, /playing/);
    assert.ok(s.caption.length > 0);
    await choose(page, 0);
    await press(page, 'Start');
    s = await state(page);
    assert.deepEqual([s.caption, s.notice, s.choice, s.hash, s.lesson], ['', '', '0', '', null]);
  });

  test('a takeover: the caption goes, the selector and the address say free play', async () => {
    await choose(page, 3);
    await press(page, 'Start');
    await step(page, 2);
    await page.eval('tarnwickTest.page.operate("setpoint", "change", 600), true');
    const s = await state(page);
    assert.deepEqual([s.caption, s.choice, s.hash, s.lesson], ['', '0', '', null]);
    assert.match(s.notice, /took over at 0:00/);
  });

  test('the lesson\'s end: the caption goes, the selector and the address say free play', async () => {
    await start(page, 1);
    const ticks = await page.eval('tarnwickTest.page.classroom.playing.ticks');
    await step(page, ticks);
    const s = await state(page);
    assert.deepEqual([s.caption, s.choice, s.hash, s.lesson, s.ticks], ['', '0', '', null, ticks]);
    assert.match(s.notice, /the end/);
  });
});

describe('choose, then start', () => {
  let page;
  before(async () => { page = await openPage(); });
  after(async () => { await page?.send('Page.close'); });

  test('choosing starts nothing; Start asks before a run of your own actions is discarded', async () => {
    await step(page, 4);
    await choose(page, 3);
    assert.deepEqual([(await state(page)).lesson, (await state(page)).ticks], [null, 4], 'chosen, not started');
    await page.eval('tarnwickTest.page.operate("setpoint", "change", 650), true');
    await step(page, 4);
    await choose(page, 2);
    let s = await state(page);
    assert.deepEqual([s.lesson, s.ticks], [null, 8], 'chosen, not started');
    await press(page, 'Start');
    s = await state(page);
    assert.deepEqual([s.lesson, s.ticks], [null, 8], 'asked, not discarded');
    assert.match(s.notice, /your own actions/);
    await press(page, 'Keep this run');
    s = await state(page);
    assert.deepEqual([s.lesson, s.ticks, s.notice, s.choice], [null, 8, '', '0']);
    await choose(page, 2);
    await press(page, 'Start');
    await press(page, `${await lessonTitle(page, 2)}: discard this run`);
    s = await state(page);
    assert.deepEqual([s.lesson, s.ticks, s.choice], [2, 0, '2']);
  });

  test('Restart during a lesson restarts the lesson', async () => {
    await step(page, 30);
    await press(page, 'Restart');
    const s = await state(page);
    assert.deepEqual([s.lesson, s.ticks], [2, 0]);
  });
});

describe('figures in view', () => {
  test('at a lesson\'s end: the figures from the first in a box half the screen high, the last step labelled as ended; the step test\'s report scrolled to', async () => {
    const page = await openPage();
    await choose(page, 3);
    await press(page, 'Start');
    const ticks = await page.eval('tarnwickTest.page.classroom.playing.ticks');
    await step(page, ticks);
    const view = await page.eval(`(() => { const n = document.querySelector('#classroom .notes'), s = document.querySelector('#classroom .steps');
      const labels = [...s.querySelectorAll('.sofar')].map((p) => p.textContent);
      return { shown: n.clientHeight / s.offsetHeight, height: n.clientHeight, top: n.scrollTop, first: s.offsetTop, labels }; })()`);
    console.log(`# ${view.height} px of figures in view, ${(100 * view.shown).toFixed(0)} % of them`);
    assert.deepEqual(view.labels, ['The last step, to the lesson\'s end:']);
    assert.equal(view.top, view.first, 'the figures from the first');
    // The box of figures at least half the screen's height (768 px here).
    assert.ok(view.height >= 384, `${view.height} px of figures in view`);
    await press(page, 'Step test');
    const report = await page.eval(`(() => { const n = document.querySelector('#classroom .notes'), r = document.querySelector('#classroom .steptest');
      const a = n.getBoundingClientRect(), b = r.getBoundingClientRect(); return [b.top - a.top, a.height]; })()`);
    assert.ok(report[0] >= 0 && report[0] < report[1] - 20, `the report's top ${report[0]} px into notes ${report[1]} px high`);
    await page.send('Page.close');
  });
});

describe('stop at each step', () => {
  test('the lesson waits at its next step for Continue', async () => {
    const page = await openPage();
    await page.eval('document.querySelector("#classroom .stops input").click(), true');
    await choose(page, 3);
    await press(page, 'Start');
    await step(page, 240);
    // Running, the step's tick comes (by hand here): the lesson waits there.
    await page.eval('tarnwickTest.run(), tarnwickTest.page.step(), true');
    assert.equal(await page.eval('tarnwickTest.page.clock.running'), false);
    assert.equal(await page.eval('tarnwickTest.page.ticks'), 241);
    assert.match((await state(page)).notice, /waiting at 1:00/);
    await press(page, 'Continue');
    assert.equal(await page.eval('tarnwickTest.page.clock.running'), true);
    assert.match((await state(page)).notice, /playing/);
    await page.send('Page.close');
  });
});

describe('links', () => {
  for (const [link, corrected, said] of [
    ['#lesson=0', '', /lesson=0 is not a lesson/],
    ['#speed=abc', '', /speed=abc is not a speed/],
    ['#lesson=3&speed=1000', '#lesson=3&speed=1', /speed=1000 is not a speed/],
  ]) {
    test(`${link}: said, and the address corrected`, async () => {
      const page = await openPage(link);
      const s = await state(page);
      assert.match(s.notice, said);
      assert.equal(s.hash, corrected);
      await page.send('Page.close');
    });
  }

  test('Back and Forward move between the choices', async () => {
    const page = await openPage();
    await choose(page, 2);
    await press(page, 'Start');
    await press(page, '8x');
    await choose(page, 3);
    await press(page, 'Start');
    assert.equal((await state(page)).hash, '#lesson=3&speed=8');
    await page.eval('history.back(), true');
    await page.until('location.hash === "#lesson=2&speed=8" && tarnwickTest.page.classroom.playing?.number === 2');
    await page.eval('history.back(), true');
    await page.until('location.hash === "#lesson=2&speed=1" && tarnwickTest.page.clock.speed === 1');
    await page.eval('history.forward(), true');
    await page.until('location.hash === "#lesson=2&speed=8" && tarnwickTest.page.clock.speed === 8');
    await page.eval('history.forward(), true');
    await page.until('location.hash === "#lesson=3&speed=8" && tarnwickTest.page.classroom.playing?.number === 3');
    assert.deepEqual(page.errors, []);
    await page.send('Page.close');
  });
});

describe('screen readers', () => {
  test('new figures a live region, the step test\'s report a named region, no canvas without a name', async () => {
    const page = await openPage();
    await page.eval('tarnwickTest.page.operate("setpoint", "change", 600), true');
    await step(page, 8);
    await press(page, 'Step test');
    await page.send('Accessibility.enable');
    const { nodes } = await page.send('Accessibility.getFullAXTree');
    const shown = nodes.filter((n) => !n.ignored);
    const live = shown.filter((n) => n.role?.value === 'log' && n.name?.value === 'Step figures');
    assert.equal(live.length, 1, 'the figures are a log');
    assert.ok(shown.some((n) => n.role?.value === 'region' && n.name?.value === 'Step test'), 'the step test\'s report is a named region');
    const canvases = shown.filter((n) => /canvas/i.test(n.role?.value ?? '') && !n.name?.value);
    assert.equal(canvases.length, 0, 'canvases without a name');
    await page.send('Page.close');
  });
});
