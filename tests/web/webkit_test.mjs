// The page in WebKit, Safari's engine, the way the iPads of a classroom see
// it: WebKitGTK's MiniBrowser under WebKitWebDriver (webdriver.mjs). The page
// starts and ticks; a real click on a slider's arrow moves the slider and
// the model; a lesson link of the classroom strip, where the page has one,
// opens its lesson; the two charts draw every text of their backgrounds
// whole, in the site's own face, inside the picture.
//
//   node webkit_test.mjs SITE_DIR
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { WebKit } from './webdriver.mjs';

const [siteDir] = process.argv.slice(2);
if (!siteDir) throw new Error('usage: webkit_test.mjs SITE_DIR');
const url = pathToFileURL(path.join(siteDir, 'index.html')).href;

let webkit, facesAtStart;
before(async () => {
  webkit = await WebKit.launch({ width: 1200, height: 900 });
  await webkit.navigate(url);
  await webkit.until('document.body.classList.contains("ready") || document.body.classList.contains("failed")');
  // The faces as the page started, when it drew the charts first.
  facesAtStart = await webkit.run('return [...document.fonts].map((f) => `${f.family} ${f.weight}: ${f.status}`)');
});
after(async () => {
  await webkit?.close();
});

describe('WebKit', () => {
  test('the page starts and ticks', async () => {
    assert.equal(await webkit.run('return document.body.classList.contains("failed")'), false,
      await webkit.run('return document.getElementById("message")?.textContent ?? ""'));
    const ticks = await webkit.run('return tarnwickTest.ticks()');
    await webkit.until(`tarnwickTest.ticks() >= ${ticks + 2}`);
    for (const face of facesAtStart) assert.match(face, /: loaded$/, 'the site\'s faces loaded before the first drawing');
    // The first ticks replace the readouts' start-up texts.
    assert.notEqual(await webkit.run('return document.querySelector(\'[data-name="Text16"]\').value'), 'Text16');
  });

  test('a click on a slider\'s arrow moves the slider and the model', async () => {
    const read = () => webkit.run('return [tarnwickTest.page.model.sliderPosition(2), tarnwickTest.page.model.tuningPosition(0)]');
    const [setPoint, gain] = await read();
    await webkit.click('[data-name="VScroll1(2)"] .arrow.up');
    await webkit.click('[data-name="HScroll1"] .arrow.right');
    assert.deepEqual(await read(), [setPoint + 1, gain + 1]);
    await webkit.until(`document.querySelector('[data-name="Text6"]').value === '${(gain + 1) / 10}'`);
  });

  // The classroom strip's lesson links, where this build of the page has
  // them (a link or button that names a lesson, outside the window).
  test('a lesson link opens its lesson', async (t) => {
    const lessons = await webkit.run(`return [...document.querySelectorAll('a, button')]
      .filter((e) => !e.closest('#form1, #form2, #touch-strip') && /lesson/i.test(e.textContent + ' ' + (e.getAttribute('aria-label') ?? '')))
      .map((e, i) => { e.dataset.lessonLink = String(i); return e.textContent.trim(); });`);
    if (lessons.length === 0) {
      t.skip('this page has no lesson links');
      return;
    }
    const ticks = await webkit.run('return tarnwickTest.ticks()');
    await webkit.click('[data-lesson-link="0"]');
    // The lesson plays on the same page: it keeps ticking and shows no error.
    await webkit.until(`tarnwickTest.ticks() >= ${ticks + 2}`);
    assert.equal(await webkit.run('return document.body.classList.contains("failed")'), false);
  });

  // Every text of the pump and valve charts' backgrounds is drawn entire,
  // in the face the site ships (loaded, not a fallback), and lies wholly
  // inside its picture (WebKit's own metrics). The charts are drawn again,
  // from a fresh start, with the canvas's text drawing watched.
  test('the chart texts are drawn whole', async () => {
    const result = await webkit.run(`
      const drawn = [];
      const original = CanvasRenderingContext2D.prototype.fillText;
      CanvasRenderingContext2D.prototype.fillText = function (text, x, y, ...rest) {
        const m = this.measureText(text);
        const t = this.getTransform();
        const corners = [[x - m.actualBoundingBoxLeft, y - m.actualBoundingBoxAscent], [x + m.actualBoundingBoxRight, y - m.actualBoundingBoxAscent],
          [x - m.actualBoundingBoxLeft, y + m.actualBoundingBoxDescent], [x + m.actualBoundingBoxRight, y + m.actualBoundingBoxDescent]]
          .map(([px, py]) => [t.a * px + t.c * py + t.e, t.b * px + t.d * py + t.f]);
        // The first family the font names, and whether a face of it, of that weight, is loaded.
        const family = (this.font.match(/px\\s+"?([^",]+)"?/) ?? [])[1];
        const bold = /\\bbold\\b|\\b[6-9]00\\b/.test(this.font);
        const loaded = [...document.fonts].some((f) => f.family.replace(/"/g, '') === family && f.status === 'loaded'
          && (f.weight === 'bold' || Number(f.weight) >= 600) === bold);
        drawn.push({ text, font: this.font, loaded, limited: rest.length > 0,
          inside: corners.every(([px, py]) => px >= -0.5 && py >= -0.5 && px <= this.canvas.width + 0.5 && py <= this.canvas.height + 0.5) });
        return original.call(this, text, x, y, ...rest);
      };
      try {
        tarnwickTest.play([], 1);
      } finally {
        CanvasRenderingContext2D.prototype.fillText = original;
        tarnwickTest.run();
      }
      const expected = tarnwickTest.page.windows.backgrounds.flatMap((b) => b.items.filter((i) => i.kind === 'Text').map((i) => i.text));
      return { expected, drawn: drawn.filter((d) => !/Narrow/.test(d.font)) };`);
    const texts = result.drawn.map((d) => d.text);
    for (const text of result.expected) assert.ok(texts.includes(text), `"${text}" drawn entire (drawn: ${texts.join(' | ')})`);
    for (const d of result.drawn) {
      assert.ok(d.loaded, `"${d.text}" in ${d.font}: the face is loaded`);
      assert.equal(d.limited, false, `"${d.text}" squeezed to a width`);
      assert.ok(d.inside, `"${d.text}" in ${d.font} lies inside its picture`);
    }
  });
});
