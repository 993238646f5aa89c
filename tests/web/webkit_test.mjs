// The page in WebKit, Safari's engine, the way the iPads of a classroom see
// it: WebKitGTK's MiniBrowser under WebKitWebDriver (webdriver.mjs). The page
// starts and ticks; a real click on a slider's arrow moves the slider and
// the model; a lesson link of the classroom strip, where the page has one,
// opens its lesson; the two charts draw every text of their backgrounds
// whole, in the site's own face, inside the picture, the pictures show
// on screen the very pixels the page drew, and the layout holds at every
// screen a class has (layout_check.mjs).
//
//   node webkit_test.mjs SITE_DIR
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { WebKit } from './webdriver.mjs';
import { checkEveryScreenInFrame } from './layout_check.mjs';
import { serve } from './site_server.mjs';

const [siteDir] = process.argv.slice(2);
if (!siteDir) throw new Error('usage: webkit_test.mjs SITE_DIR');
const url = pathToFileURL(path.join(siteDir, 'index.html')).href;

// The RGBA pixels of a PNG (ImageMagick unpacks it; the size is the
// header's).
function unpackPng(png) {
  const width = png.readUInt32BE(16), height = png.readUInt32BE(20);
  const rgba = execFileSync('convert', ['png:-', '-depth', '8', 'rgba:-'], { input: png, maxBuffer: 1 << 28 });
  return { width, height, rgba };
}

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

  // The trend and both charts on screen are the pixels the page drew, one
  // to a device pixel, at the scale the window opens with and at two more.
  // Where WebKit resampled them (every canvas held on the graphics card,
  // and every element above one, in a scaled window), the charts' small
  // texts smeared into colours the page never drew, and the valve chart's
  // axis title read "POSITON %". WebKit may still slip a canvas a row or a
  // column where its edge falls between device pixels; the title's cell is
  // checked pixel for pixel where it shows. A pixel is shown as drawn where
  // no channel is more than 2 off; the outermost ring of a canvas, which
  // the browser blends with the picture's sunken edge, is left out.
  test('the pictures show the pixels the page drew', async () => {
    await webkit.run('tarnwickTest.stop(); return true;');
    try {
      for (const scale of [null, 0.7, 0.93]) {
        if (scale !== null) await webkit.run(`tarnwickTest.setScale(${scale}); return true;`);
        const pictures = await webkit.run(`return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => {
          resolve(tarnwickTest.page.pictures.map((picture) => {
            const c = picture.canvas, r = c.getBoundingClientRect(), ratio = devicePixelRatio;
            const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let text = '';
            for (let i = 0; i < data.length; i += 8192) text += String.fromCharCode(...data.subarray(i, i + 8192));
            return { name: c.parentNode.dataset.name, width: c.width, height: c.height,
              left: r.left * ratio, top: r.top * ratio, pixels: btoa(text) };
          }));
        })));`);
        const shot = unpackPng(await webkit.screenshot());
        for (const picture of pictures) {
          const drawn = Buffer.from(picture.pixels, 'base64');
          const near = (a, b) => Math.abs(a[0] - b[0]) <= 2 && Math.abs(a[1] - b[1]) <= 2 && Math.abs(a[2] - b[2]) <= 2;
          const drawnAt = (x, y) => drawn.subarray(4 * (y * picture.width + x), 4 * (y * picture.width + x) + 3);
          const shownAt = (x, y) => shot.rgba.subarray(4 * (y * shot.width + x), 4 * (y * shot.width + x) + 3);
          // The share of [x0, x1) x [y0, y1) shown as drawn with the canvas at (dx, dy) on screen.
          const asDrawn = (dx, dy, x0, y0, x1, y1) => {
            let same = 0;
            for (let y = y0; y < y1; ++y) for (let x = x0; x < x1; ++x) if (near(drawnAt(x, y), shownAt(x + dx, y + dy))) ++same;
            return same / ((x1 - x0) * (y1 - y0));
          };
          const x0 = Math.floor(picture.left), y0 = Math.floor(picture.top);
          const places = [[x0, y0], [x0 + 1, y0], [x0, y0 + 1], [x0 + 1, y0 + 1]];
          const best = (...area) => Math.max(...places.map(([dx, dy]) => asDrawn(dx, dy, ...area)));
          const label = `${picture.name} at scale ${scale ?? 'fit'} (${picture.width}x${picture.height} at ${picture.left.toFixed(2)}, ${picture.top.toFixed(2)})`;
          // Every colour on screen is one the page drew.
          const colours = new Set();
          for (let i = 0; i < drawn.length; i += 4) colours.add((drawn[i] << 16) | (drawn[i + 1] << 8) | drawn[i + 2]);
          let foreign = 0;
          for (let y = 1; y < picture.height - 1; ++y) {
            for (let x = 1; x < picture.width - 1; ++x) {
              const [r, g, b] = shownAt(x0 + x, y0 + y);
              if (!colours.has((r << 16) | (g << 8) | b)) ++foreign;
            }
          }
          const share = foreign / ((picture.width - 2) * (picture.height - 2));
          assert.ok(share <= 0.005, `${label}: ${(100 * share).toFixed(1)} % of it in colours the page did not draw`);
          if (picture.name === 'Picture6') {
            // The axis title's cell, (100, 228) to (176, 243) of the 246 x 253 grid.
            const kx = picture.width / 246, ky = picture.height / 253;
            const title = best(Math.floor(100 * kx), Math.floor(228 * ky), Math.ceil(176 * kx), Math.ceil(243 * ky));
            assert.equal(title, 1, `${label}: the axis title, ${(100 * title).toFixed(1)} % of its pixels shown as drawn`);
          }
        }
      }
    } finally {
      await webkit.run('tarnwickTest.page.fitToScreen(); tarnwickTest.run(); return true;');
    }
  });

  // In a frame of each size: MiniBrowser's window stops near 450 CSS px across.
  test('at every screen a class has: nothing overlaps, the window as large as the room allows, its scale steady', async () => {
    // (Served, so that the frame and its holder share an origin.)
    const server = await serve(siteDir);
    try {
      const problems = await checkEveryScreenInFrame(server.url('/index.html'), (to) => webkit.navigate(to), (body) => webkit.run(body));
      assert.deepEqual(problems, []);
    } finally {
      await server.close();
    }
  });
});
