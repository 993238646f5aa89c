// The page's layout on the screens a class has, in headless Chromium: phones
// and tablets by touch, both ways up, laptops and a projector by mouse. At
// each, measured from the rectangles on screen (layout_check.mjs): nothing
// overlaps, everything on screen, the window as large as the room the
// strips leave allows, no room left unused beside it; the scale steady
// while a lesson's captions of every length show, and after a rotation in
// the middle of a lesson; presentation hides the classroom strip, makes the
// window no smaller, and its button and Escape bring the strip back.
//
//   node layout_test.mjs SITE_DIR
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { Browser } from './cdp.mjs';
import { LAYOUT_CHECK, SCREENS } from './layout_check.mjs';

const [siteDir] = process.argv.slice(2);
if (!siteDir) throw new Error('usage: layout_test.mjs SITE_DIR');
const url = pathToFileURL(path.join(siteDir, 'index.html')).href;

let browser;
before(async () => {
  browser = await Browser.launch({ width: 1366, height: 768 });
});
after(async () => {
  await browser?.close();
});

async function setScreen(page, width, height, touch, loaded = true) {
  await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: touch });
  await page.send('Emulation.setTouchEmulationEnabled', touch ? { enabled: true, maxTouchPoints: 5 } : { enabled: false });
  if (!loaded) return;
  await page.until(`window.innerWidth === ${width} && window.innerHeight === ${height}`);
  // (The page follows the resize event; one more frame lets it land.)
  await page.eval('new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true))))');
}

const check = async (page, what) => {
  const result = await page.eval(LAYOUT_CHECK);
  assert.deepEqual(result.problems, [], `${what}: ${JSON.stringify(result.boxes)}`);
  return result;
};

// The classroom strip's button by its text.
const button = (text) => `[...document.querySelectorAll('#classroom button, #present-back')].find((b) => b.textContent === ${JSON.stringify(text)})`;

for (const [width, height, touch] of SCREENS) {
  describe(`${width} x ${height}${touch ? ', touch' : ''}`, () => {
    let page;
    before(async () => {
      page = await browser.open('about:blank');
      await setScreen(page, width, height, touch, false);
      await page.send('Page.navigate', { url });
      await page.until('window.tarnwickTest !== undefined && document.body.classList.contains("ready")');
      await setScreen(page, width, height, touch);
    });
    after(async () => {
      await page?.send('Page.close');
    });

    let freeScale;
    test('free play: nothing overlaps, all on screen, the window as large as the room allows', async () => {
      freeScale = (await check(page, 'free play')).scale;
      // Where a finger works the page, its strip is there; a mouse on a
      // large screen works the window's own controls.
      assert.equal(await page.eval('!document.getElementById("touch-strip").hidden'), touch);
    });

    test('every caption of a lesson: the same scale, and the same checks', async () => {
      // Lesson 3 played through its captions, tick by tick, the clock stopped.
      const seen = await page.eval(`(() => {
        const page = tarnwickTest.page, classroom = page.classroom;
        classroom.startLesson(3);
        page.stop();
        const seen = [];
        let caption = null;
        while (page.ticks < 1930) {
          page.step();
          const text = document.querySelector('#classroom .caption').textContent;
          if (text === caption) continue;
          caption = text;
          const check = ${LAYOUT_CHECK};
          seen.push({ tick: page.ticks, words: text.split(' ').length, scale: page.scale, problems: check.problems });
        }
        return seen;
      })()`);
      assert.deepEqual(seen.map((s) => s.tick), [1, 241, 961, 1441, 1681, 1921]);
      assert.ok(Math.max(...seen.map((s) => s.words)) >= 40, `caption lengths ${seen.map((s) => s.words)}`);
      for (const s of seen) {
        assert.deepEqual(s.problems, [], `tick ${s.tick}`);
        assert.equal(s.scale, freeScale, `the scale at tick ${s.tick}, a caption of ${s.words} words`);
      }
    });

    if (touch) {
      test('turned the other way up in the middle of the lesson, and back', async () => {
        await setScreen(page, height, width, touch);
        await check(page, 'turned');
        await setScreen(page, width, height, touch);
        const { scale } = await check(page, 'turned back');
        assert.equal(scale, freeScale);
      });
    }

    test('presentation: the strip hidden, the window no smaller; its button and Escape bring the strip back', async () => {
      await page.eval(`${button('Present')}.click(), true`);
      const presented = await check(page, 'presenting');
      assert.equal(presented.boxes.classroom, undefined, 'the classroom strip is hidden');
      assert.ok(presented.boxes.back, 'a button brings it back');
      assert.ok(presented.scale >= freeScale, `${presented.scale} presenting, ${freeScale} with the strip`);
      await page.eval(`${button('Show the classroom strip (Esc)')}.click(), true`);
      let shown = await check(page, 'back from presentation');
      assert.ok(shown.boxes.classroom && !shown.boxes.back);
      assert.equal(shown.scale, freeScale);
      await page.eval(`${button('Present')}.click(), true`);
      assert.equal((await page.eval(LAYOUT_CHECK)).boxes.classroom, undefined);
      await page.key('Escape');
      shown = await check(page, 'Escape');
      assert.ok(shown.boxes.classroom && !shown.boxes.back);
      assert.equal(shown.scale, freeScale);
      assert.deepEqual(page.errors, []);
    });
  });
}
