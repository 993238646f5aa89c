// The page in Firefox ESR (Debian's firefox-esr, headless, driven over
// Marionette): it starts and ticks, a slider's arrow moves the slider, and
// a lesson's link plays the lesson through the window's controls.
//
//   node firefox_test.mjs SITE_DIR
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { Firefox } from './marionette.mjs';
import { serve } from './site_server.mjs';

const [siteDir] = process.argv.slice(2);
if (!siteDir) throw new Error('usage: firefox_test.mjs SITE_DIR');

let server, firefox;
before(async () => {
  server = await serve(siteDir);
  firefox = await Firefox.launch();
});
after(async () => {
  await firefox?.close();
  await server?.close();
});

test('the page starts and ticks', async () => {
  await firefox.navigate(`${server.url('/index.html')}`);
  await firefox.until('window.tarnwickTest && document.body.classList.contains("ready")');
  const first = await firefox.eval('return tarnwickTest.ticks();');
  await firefox.until(`tarnwickTest.ticks() >= ${first + 4}`);
  assert.equal(await firefox.eval('return document.querySelector(\'[data-name="Text4"]\').value;'), 'MANUAL');
});

test('a slider moves by its arrow', async () => {
  await firefox.click('[data-name="VScroll1(0)"] .arrow.up');
  assert.equal(await firefox.eval('return tarnwickTest.page.model.sliderPosition(0);'), 1);
  await firefox.until('document.querySelector(\'[data-name="Text2(0)"]\').value === "0.1"');
});

test('a lesson link plays the lesson', async () => {
  await firefox.navigate('about:blank');  // opened afresh, not a change of the address's #
  await firefox.navigate(`${server.url('/index.html')}#lesson=1&speed=8`);
  await firefox.until('window.tarnwickTest && document.body.classList.contains("ready")');
  await firefox.until('tarnwickTest.page.ticks >= 8');
  assert.equal(await firefox.eval('return document.getElementById("lesson-choice").value;'), '1');
  assert.equal(await firefox.eval('return tarnwickTest.page.clock.interval;'), 31.25);
  // The lesson's first events, played through the window's sliders.
  assert.deepEqual(await firefox.eval('return [0, 1].map((i) => tarnwickTest.page.model.sliderPosition(i));'), [300, 170]);
  assert.match(await firefox.eval('return document.querySelector("#classroom .caption").textContent;'), /^The common start/);
  assert.equal(await firefox.eval('return location.hash;'), '#lesson=1&speed=8');
});
