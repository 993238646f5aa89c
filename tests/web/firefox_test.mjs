// The page in Firefox ESR (Debian's firefox-esr, headless, driven over
// Marionette): it starts and ticks, a slider's arrow moves the slider, the
// small sliders' arrows show alike at scale 0.93, a lesson's link plays
// the lesson through the window's controls, and the layout holds at every
// screen a class has (layout_check.mjs).
//
//   node firefox_test.mjs SITE_DIR
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { Firefox } from './marionette.mjs';
import { serve } from './site_server.mjs';
import { checkEveryScreenInFrame } from './layout_check.mjs';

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

// At scale 0.93 Firefox once shrank the small sliders' left arrows to a
// dot while the right ones kept their shape. On screen, each of the three
// tuning sliders' arrow buttons holds a triangle: columns of black pixels
// 1, 3, ... from its tip, the left one the right one mirrored. (The 16 x 9
// button's triangle has columns of 1, 3 and 5 window pixels; scaled by
// 0.93 the 3 fell between device pixels and left a bar with a nub. Below
// scale 1 the arrow is the one a 15 x 8 button has: columns 1 and 3.)
test('the small sliders\' arrows alike at scale 0.93', async () => {
  const arrows = await firefox.eval(`tarnwickTest.setScale(0.93);
    return ['HScroll1', 'HScroll2', 'HScroll3'].flatMap((name) => ['left', 'right'].map((side) => {
      const r = document.querySelector('[data-name="' + name + '"] .arrow.' + side).getBoundingClientRect();
      return [name + ' ' + side, r.left * devicePixelRatio, r.top * devicePixelRatio, r.right * devicePixelRatio, r.bottom * devicePixelRatio];
    }));`);
  await firefox.eval('return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(true))));');
  const { value } = await firefox.command('WebDriver:TakeScreenshot', { full: false });
  const png = Buffer.from(value, 'base64');
  const width = png.readUInt32BE(16);
  const rgba = execFileSync('convert', ['png:-', '-depth', '8', 'rgba:-'], { input: png, maxBuffer: 1 << 28 });
  // The black pixels of each column of the button that holds any.
  const columns = ([, left, top, right, bottom]) => {
    const counts = [];
    for (let x = Math.floor(left); x < Math.ceil(right); ++x) {
      let n = 0;
      for (let y = Math.floor(top); y < Math.ceil(bottom); ++y) {
        const i = 4 * (y * width + x);
        if (rgba[i] < 64 && rgba[i + 1] < 64 && rgba[i + 2] < 64) ++n;
      }
      if (n > 0) counts.push(n);
    }
    return counts;
  };
  const seen = arrows.map((a) => `${a[0]}: ${columns(a)}`).join('; ');
  for (let i = 0; i < arrows.length; i += 2) {
    const left = columns(arrows[i]), right = columns(arrows[i + 1]);
    assert.ok(left.length >= 2 && left.every((n, k) => n === 2 * k + 1), `a triangle from its tip: ${seen}`);
    assert.deepEqual(right, [...left].reverse(), seen);
  }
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

// In a frame of each size: Firefox's own window stops at 500 CSS px across.
test('at every screen a class has: nothing overlaps, the window as large as the room allows, its scale steady', async () => {
  const problems = await checkEveryScreenInFrame(server.url('/index.html'), (url) => firefox.navigate(url), (body) => firefox.eval(body));
  assert.deepEqual(problems, []);
});
