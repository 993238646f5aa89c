// The page on the screens a class has, in headless Chromium: never blank
// (a host's strict Content-Security-Policy, index.html mailed alone, a
// script an older browser cannot parse), sharp at every pixel ratio and
// scale, larger under browser zoom, one landscape page in print, and the
// description panel kept within reach.
//
//   node screens_test.mjs SITE_DIR
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';
import { Browser } from './cdp.mjs';
import { serve } from './site_server.mjs';

const [siteArg] = process.argv.slice(2);
if (!siteArg) throw new Error('usage: screens_test.mjs SITE_DIR');
const siteDir = path.resolve(siteArg);
const started = 'document.body.classList.contains("ready") || document.body.classList.contains("failed")';

let browser, server;
before(async () => {
  browser = await Browser.launch({ width: 1366, height: 768 });
  server = await serve(siteDir);
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// What a reader sees of the message: its text when it is shown, else null.
const messageShown = (page) => page.eval(`(() => {
  const m = document.getElementById('message');
  if (!m || m.getClientRects().length === 0 || getComputedStyle(m).visibility === 'hidden') return null;
  return m.innerText; })()`);

describe('never blank', () => {
  test("under default-src 'self' the message names what the host must allow", async () => {
    const page = await browser.open(server.url('/policy/strict/index.html'));
    await page.until(started);
    const text = await messageShown(page);
    assert.ok(text && text.includes("'wasm-unsafe-eval'"), `the message: ${text}`);
    assert.equal(await page.eval('document.getElementById("form1").childElementCount'), 0);
    await page.send('Page.close');
  });

  test("with 'wasm-unsafe-eval' allowed the window replaces the message; every file is there", async () => {
    const page = await browser.open(server.url('/policy/wasm/index.html'));
    await page.until(started);
    assert.equal(await page.eval('document.body.classList.contains("ready")'), true, await messageShown(page) ?? '');
    assert.equal(await messageShown(page), null);
    assert.ok(await page.eval('document.getElementById("form1").getBoundingClientRect().width') > 100);
    // The favicon and every other file asked for was found (no /favicon.ico 404).
    await page.until('document.fonts.status === "loaded"');
    const missing = server.requests.filter((r) => r.status !== 200).map((r) => r.url);
    assert.deepEqual(missing, []);
    assert.ok(server.requests.some((r) => /favicon/.test(r.url)), 'the favicon was asked for');
    assert.deepEqual(page.errors, []);
    await page.send('Page.close');
  });

  test('index.html alone, without the files beside it, shows a message', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-alone-'));
    try {
      fs.copyFileSync(path.join(siteDir, 'index.html'), path.join(dir, 'index.html'));
      const page = await browser.open(pathToFileURL(path.join(dir, 'index.html')).href);
      const text = await messageShown(page);
      assert.ok(text && text.includes('If this text stays') && text.includes('tarnwick-web.zip'), `the message: ${text}`);
      await page.send('Page.close');
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  // Safari 15, Firefox ESR 115 and Chromium 100 parse the page's script:
  // nothing newer than ECMAScript 2021, no lookbehind in a regular
  // expression (Safari 16.4), none of the library calls Safari 15.4 added.
  test('the script uses no language feature newer than the oldest browsers it serves', () => {
    const require = createRequire(import.meta.url);
    const acorn = require('/usr/share/nodejs/acorn/dist/acorn.js');
    for (const name of ['tarnwick.js', 'tarnwick-wasm.js']) {
      const source = fs.readFileSync(path.join(siteDir, name), 'utf8');
      const patterns = [];
      acorn.parse(source, { ecmaVersion: 2021, sourceType: 'script',
        onToken: (t) => { if (t.type.label === 'regexp') patterns.push(t.value.pattern); } });
      for (const p of patterns) assert.ok(!/\(\?<[=!]/.test(p), `${name}: a lookbehind in /${p}/`);
      for (const call of ['.at(', '.findLast(', '.findLastIndex(', 'Object.hasOwn(', 'structuredClone(']) {
        assert.ok(!source.includes(call), `${name} calls ${call}`);
      }
    }
  });
});

// A tab at the given CSS viewport and pixel ratio, the page started and
// following that ratio, its timer stopped, played to a settled state.
async function openAt(width, height, ratio) {
  const page = await browser.open(pathToFileURL(path.join(siteDir, 'index.html')).href);
  await setMetrics(page, width, height, ratio);
  await page.until('document.body.classList.contains("ready")');
  await page.eval(`tarnwickTest.play([{ tick: 1, kind: 'slider', args: [0, 500] }, { tick: 9, kind: 'auto', args: [] }], 60), true`);
  return page;
}
async function setMetrics(page, width, height, ratio) {
  await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: ratio, mobile: false });
  await page.until(`window.devicePixelRatio === ${ratio} && window.innerWidth === ${width}`);
}

// The RGBA pixels of a PNG screenshot of the page, in device pixels.
async function screenshot(page) {
  const { data } = await page.send('Page.captureScreenshot', { format: 'png', captureBeyondViewport: false });
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-shot-'));
  try {
    const png = path.join(dir, 'shot.png');
    fs.writeFileSync(png, Buffer.from(data, 'base64'));
    // ImageMagick's `convert` (installed for the desktop's window tests) unpacks it.
    const { execFileSync } = await import('node:child_process');
    const size = execFileSync('identify', ['-format', '%w %h', png]).toString().split(' ').map(Number);
    const rgba = execFileSync('convert', [png, '-depth', '8', 'rgba:-'], { maxBuffer: 1 << 28 });
    return { width: size[0], height: size[1], at: (x, y) => [...rgba.subarray(4 * (y * size[0] + x), 4 * (y * size[0] + x) + 3)] };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

describe('sharp at every size', () => {
  // Every canvas of the window holds one pixel per device pixel it covers
  // on screen (its size in CSS pixels, as laid out, times the ratio).
  const cases = [[1, 0.9], [1, 1.5], [1.5, 0.9], [1.5, 1.5], [2, 0.9], [2, 1.5]];
  test('canvas backing stores at device pixels for ratios 1, 1.5, 2 and scales 0.9, 1.5', async () => {
    const page = await openAt(1366, 768, 1);
    for (const [ratio, scale] of cases) {
      await setMetrics(page, 1366, 768, ratio);
      await page.eval(`tarnwickTest.setScale(${scale}), true`);
      const wrong = await page.eval(`[...document.querySelectorAll('#form1 canvas')].map((c) => {
        const r = c.getBoundingClientRect();
        return [c.width, c.height, r.width * ${ratio}, r.height * ${ratio}, c.parentNode.dataset.name ?? c.className];
      }).filter(([w, h, sw, sh]) => Math.abs(w - sw) > 1 || Math.abs(h - sh) > 1)`);
      const count = await page.eval(`document.querySelectorAll('#form1 canvas').length`);
      assert.ok(count >= 20, `${count} canvases`);
      assert.deepEqual(wrong, [], `ratio ${ratio}, scale ${scale}: [backing w, h, on screen w, h, canvas]`);
    }
    await page.send('Page.close');
  });

  // What a frame paints is worked out again at a new scale, not kept from
  // the last: from scale 1 to 2 at ratio 1 every container's painted
  // pixels (those not its background colour) cover about four times the
  // area (3.6-4.0 measured: a one-pixel line grows twofold, a fill fourfold;
  // a frame still painted at the old scale grew 1.4-2.7 times).
  test('a new scale paints every container afresh at that scale', async () => {
    const page = await openAt(1366, 768, 1);
    const painted = () => page.eval(`[...tarnwickTest.page.built.containers.values()].map((c) => {
      const g = c.canvas.getContext('2d'), data = g.getImageData(0, 0, c.canvas.width, c.canvas.height).data;
      const bg = [0, 8, 16].map((shift) => (c.background >>> shift) & 255);
      let n = 0;
      for (let i = 0; i < data.length; i += 4) if (data[i] !== bg[0] || data[i + 1] !== bg[1] || data[i + 2] !== bg[2]) ++n;
      return n;
    })`);
    await page.eval('tarnwickTest.setScale(1), true');
    const one = await painted();
    await page.eval('tarnwickTest.setScale(2), true');
    const two = await painted();
    const off = one.map((n, i) => [n, two[i]]).filter(([a, b]) => a > 200 && Math.abs(b / a - 4) > 0.6);
    assert.ok(one.filter((n) => n > 200).length >= 10, `painted pixels per container: ${one}`);
    assert.deepEqual(off, [], 'containers whose painted area did not grow fourfold [scale 1, scale 2]');
    await page.send('Page.close');
  });

  // At ratio 2 and scale 1: the valve chart's grid lines (one pixel at any
  // scale) are one device pixel of pure yellow, not a blurred pair; the
  // trend's grid, a one-pixel pen, is two device pixels of pure yellow, as
  // the window's pixel is two device pixels.
  test('a thin line is one device pixel at ratio 2, a one-pixel pen two, both unblurred', async () => {
    const page = await openAt(1366, 768, 2);
    await page.eval('tarnwickTest.setScale(1), true');
    const rect = (name) => page.eval(`(() => { const r = document.querySelector('[data-name="${name}"] canvas').getBoundingClientRect();
      return [r.x, r.y, r.width, r.height].map((v) => Math.round(v * 2)); })()`);
    const shot = await screenshot(page);
    // Runs of pure yellow down one column, and any yellow blended with white.
    const column = ([x0, y0, , h], x) => {
      const runs = [];
      let run = 0, blends = 0;
      for (let y = y0; y < y0 + h; ++y) {
        const [r, g, b] = shot.at(x, y);
        if (r === 255 && g === 255 && b === 0) { ++run; continue; }
        if (r > 240 && g > 240 && b > 0 && b < 230) ++blends;
        if (run) runs.push(run);
        run = 0;
      }
      if (run) runs.push(run);
      return { runs, blends };
    };
    // Valve chart: between the grid's position 40 and 60 lines (x = 120 and
    // 157 of its 246 units).
    const valve = await rect('Picture6');
    const v = column(valve, valve[0] + Math.round((valve[2] * 138) / 246));
    assert.ok(v.runs.length >= 5, `valve chart grid rows: ${v.runs}`);
    assert.deepEqual([...new Set(v.runs)], [1], `valve chart grid rows one pixel each: ${v.runs}`);
    assert.equal(v.blends, 0);
    // Trend: a column between two of its vertical grid lines.
    const trend = await rect('Picture1');
    let t = null;
    for (let x = trend[0] + 10; x < trend[0] + 200 && !t; x += 3) {
      const c = column(trend, x);
      if (c.runs.length >= 3 && c.runs.every((n) => n < 10)) t = c;
    }
    assert.ok(t, 'a column of the trend that crosses its horizontal grid');
    assert.deepEqual([...new Set(t.runs)], [2], `trend grid rows two pixels each: ${t.runs}`);
    assert.equal(t.blends, 0);
    await page.send('Page.close');
  });
});

describe('drawn tick by tick', () => {
  // A picture puts on its canvas only the rectangles a tick changed, and
  // skips a drawing the same as the last; a frame repaints only where an
  // element moved. From a settled loop (outlet half open, integral 10 s,
  // AUTO), set-point steps 30 % <-> 70 % move the pens of the trend, the
  // working points on both charts, the level, the valves' stems and the
  // faceplate's bars; after each burst of ticks each canvas must hold what
  // the same drawing, or the same frame, gives painted afresh whole.
  test('the pictures equal their last drawings drawn afresh, at three device pixels to a window pixel and at one', async () => {
    for (const [ratio, scale] of [[2, 1.5], [1, 1]]) {
      const page = await openAt(1366, 768, ratio);
      await page.eval(`tarnwickTest.setScale(${scale}), tarnwickTest.play([{ tick: 1, kind: 'slider', args: [0, 500] },
        { tick: 1, kind: 'integral', args: [100] }, { tick: 1, kind: 'auto', args: [] }], 600), true`);
      const result = await page.eval(`(() => {
        const page = tarnwickTest.page, wrong = [], moved = [0, 0, 0];
        const pixels = (p) => p.canvas.getContext('2d').getImageData(0, 0, p.canvas.width, p.canvas.height).data;
        const containers = [...page.built.containers.values()];
        let frames = containers.map(pixels), framesMoved = 0;
        const differ = (a, b) => a.length !== b.length || a.some((v, i) => v !== b[i]);
        let before = page.pictures.map(pixels);
        for (let round = 0; round < 8; ++round) {
          page.model.changeSlider(2, round % 2 ? 300 : 700);
          for (let t = 0; t < 6; ++t) page.tick();
          page.pictures.forEach((picture, i) => {
            const drawn = pixels(picture);
            if (differ(drawn, before[i])) ++moved[i];
            picture.setResolution(picture.k);
            if (differ(drawn, pixels(picture))) wrong.push('round ' + round + ', picture ' + i);
            before[i] = drawn;
          });
          containers.forEach((c, i) => {
            const painted = pixels(c);
            if (differ(painted, frames[i])) ++framesMoved;
            c.setResolution(c.k);
            c.paint();
            if (differ(painted, pixels(c))) wrong.push('round ' + round + ', frame ' + (c.node.dataset.name ?? i));
            frames[i] = painted;
          });
        }
        return { wrong, moved, framesMoved, k: page.pictures.map((picture) => picture.k) };
      })()`);
      assert.deepEqual(result.k, [ratio * scale, ratio * scale, ratio * scale]);
      assert.deepEqual(result.wrong, [], `ratio ${ratio}, scale ${scale}`);
      // The trend and both charts did change from burst to burst.
      assert.ok(result.moved.every((n) => n >= 6), `bursts that changed each picture: ${result.moved}`);
      assert.ok(result.framesMoved >= 20, `frames changed over the bursts: ${result.framesMoved}`);
      await page.send('Page.close');
    }
  });
});

describe('zoom and fit', () => {
  // Browser zoom at 150 %: the same screen, 1366 x 768 device pixels, seen
  // as 911 x 512 CSS pixels at ratio 1.5.
  test('browser zoom enlarges the window; the page scrolls; a button fits it again', async () => {
    const page = await openAt(1366, 768, 1);
    const deviceWidth = () => page.eval(`document.getElementById('form1').getBoundingClientRect().width * devicePixelRatio`);
    const fitted = await deviceWidth();
    await setMetrics(page, 911, 512, 1.5);
    await page.until('tarnwickTest.page.view.ratio === 1.5');
    const zoomed = await deviceWidth();
    assert.ok(zoomed >= 1.3 * fitted, `${zoomed} device pixels against ${fitted} at 100 %`);
    // (Down or across: the classroom strip takes some of the height.)
    assert.equal(await page.eval(`document.documentElement.scrollWidth > document.documentElement.clientWidth ||
      document.documentElement.scrollHeight > document.documentElement.clientHeight`), true, 'the page scrolls');
    assert.equal(await page.eval('document.getElementById("zoombar").hidden'), false);
    await page.eval('document.querySelector("#zoombar button").click(), true');
    const again = await deviceWidth();
    // Fitted again, about as at 100 % (a little smaller: the classroom
    // strip's text, zoomed too, takes a larger share of the height).
    assert.ok(again <= fitted + 3 && again >= 0.85 * fitted, `fitted again: ${again} against ${fitted}`);
    assert.equal(await page.eval('document.getElementById("zoombar").hidden'), true);
    assert.equal(await page.eval('document.documentElement.scrollHeight <= document.documentElement.clientHeight'), true, 'no scrolling when fitted');
    await page.send('Page.close');
  });
});

describe('print', () => {
  // A4 landscape, background graphics off as a reader may leave them: one
  // page, the window whole on it, the mode box's colours kept.
  test('one landscape A4 page holds the whole window in its colours', async () => {
    const page = await openAt(1366, 768, 1);
    const { data } = await page.send('Page.printToPDF', { landscape: true, paperWidth: 11.69, paperHeight: 8.27,
      printBackground: false, preferCSSPageSize: false, marginTop: 0.3, marginBottom: 0.3, marginLeft: 0.3, marginRight: 0.3 });
    const pdf = Buffer.from(data, 'base64').toString('latin1');
    const pages = pdf.match(/\/Type\s*\/Page(?![a-z])/g) ?? [];
    assert.equal(pages.length, 1, 'pages in the PDF');
    // The page's box in CSS pixels (96 to the inch) holds the window.
    await page.send('Emulation.setEmulatedMedia', { media: 'print' });
    const box = await page.eval(`(() => { const r = document.getElementById('form1').getBoundingClientRect();
      const s = getComputedStyle(document.querySelector('[data-name="Text4"]'));
      return { right: r.right, bottom: r.bottom, adjust: s.printColorAdjust ?? s.webkitPrintColorAdjust }; })()`);
    assert.ok(box.right <= (11.69 - 0.6) * 96 && box.bottom <= (8.27 - 0.6) * 96, JSON.stringify(box));
    assert.equal(box.adjust, 'exact');
    await page.send('Page.close');
  });
});

describe('the description panel', () => {
  const rectOf = (page, selector) => page.eval(`(() => { const r = document.querySelector('${selector}').getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
  const open = 'document.getElementById("form2") !== null';

  test('kept within reach: after a resize, by DETAIL DESCRIPTION, by the keys; Escape closes it from anywhere', async () => {
    const page = await openAt(1366, 768, 1);
    const button = await rectOf(page, '[data-name="Command3"]');
    await page.click(button.x, button.y);
    assert.equal(await page.eval(open), true);
    // Dragged by its title bar far to the right of a wide window ...
    const title = await rectOf(page, '#form2 .titlebar');
    await page.mouse('mouseMoved', title.x, title.y, { buttons: 0, button: 'none' });
    await page.mouse('mousePressed', title.x, title.y);
    await page.mouse('mouseMoved', title.x + 300, title.y + 100);
    await page.mouse('mouseMoved', 1360, title.y + 100);
    await page.mouse('mouseReleased', 1360, title.y + 100);
    assert.ok((await rectOf(page, '#form2')).left > 700);
    // ... then the window narrowed: the panel comes back within it.
    await setMetrics(page, 700, 600, 1);
    await page.until('document.getElementById("form2").getBoundingClientRect().right <= 700');
    let r = await rectOf(page, '#form2');
    assert.ok(r.left >= 0 && r.top >= 0 && r.bottom <= 600, JSON.stringify(r));
    // Put out of sight, DETAIL DESCRIPTION brings it back into view and to the front.
    await page.eval('document.getElementById("form2").style.left = "3000px", true');
    const again = await rectOf(page, '[data-name="Command3"]');
    await page.click(again.x, again.y);
    r = await rectOf(page, '#form2');
    assert.ok(r.left >= 0 && r.right <= 700, JSON.stringify(r));
    assert.equal(await page.eval('document.elementFromPoint(' + `${(r.left + r.right) / 2}, ${r.top + 5}` + ').closest("#form2") !== null'), true, 'in front');
    // Arrow keys on the focused title bar move it.
    await page.eval('document.querySelector("#form2 .titlebar").focus(), true');
    const before = await rectOf(page, '#form2');
    await page.key('ArrowLeft');
    await page.key('ArrowUp');
    const after = await rectOf(page, '#form2');
    assert.deepEqual([after.left - before.left, after.top - before.top], [before.left >= 10 ? -10 : -before.left, before.top >= 10 ? -10 : -before.top]);
    await page.key('ArrowDown');
    assert.equal((await rectOf(page, '#form2')).top, after.top + 10);
    // Escape with the focus in the main window, on a slider: it closes,
    // and the focus goes back to the button that opened it.
    await page.eval('document.querySelector(\'[data-name="HScroll1"]\').focus(), true');
    await page.key('Escape');
    assert.equal(await page.eval(open), false);
    // Opened from its button and closed from inside: the focus is the button's again.
    await page.eval('document.querySelector(\'[data-name="Command3"]\').focus(), true');
    await page.click(again.x, again.y);
    assert.equal(await page.eval('document.activeElement.tagName'), 'TEXTAREA');
    await page.key('Escape');
    assert.equal(await page.eval(open), false);
    assert.equal(await page.eval('document.activeElement.dataset.name'), 'Command3');
    assert.equal(await page.eval('document.querySelector("h1, h2") !== null'), true);
    assert.deepEqual(page.errors, []);
    await page.send('Page.close');
  });
});

describe('accessibility', () => {
  // WCAG's relative luminance and contrast ratio of two sRGB colours.
  const luminance = ([r, g, b]) => {
    const c = (v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
    return 0.2126 * c(r) + 0.7152 * c(g) + 0.0722 * c(b);
  };
  const contrast = (a, b) => { const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p); return (x + 0.05) / (y + 0.05); };

  test('a slider focus mark at least 2 px wide at 3:1 against the track, at a small scale', async () => {
    const page = await openAt(1366, 768, 1);
    await page.eval('tarnwickTest.setScale(0.6), true');
    await page.key('Tab');
    const mark = await page.eval(`(() => { const n = document.querySelector('[data-name="HScroll1"]'); n.focus();
      const s = getComputedStyle(n);
      return { visible: n.matches(':focus-visible'), width: parseFloat(s.outlineWidth) * tarnwickTest.page.scale,
        style: s.outlineStyle, colour: s.outlineColor.match(/\\d+/g).map(Number) }; })()`);
    assert.equal(mark.visible, true);
    assert.equal(mark.style, 'solid');
    assert.ok(mark.width >= 1.99, `${mark.width} px on screen`);
    // The track's two dither colours and the arrows' and thumb's face.
    for (const face of [[255, 255, 255], [192, 192, 192], [239, 239, 239]]) {
      assert.ok(contrast(mark.colour, face) >= 3, `contrast with ${face}: ${contrast(mark.colour, face)}`);
    }
    await page.send('Page.close');
  });

  test('the pictures named, headings for the window and the panel, text boxes cut as the desktop cuts them', async () => {
    const page = await openAt(1366, 768, 1);
    await page.eval('document.querySelector(\'[data-name="Command3"]\').click(), true');
    await page.send('Accessibility.enable');
    const { nodes } = await page.send('Accessibility.getFullAXTree');
    const named = (role) => nodes.filter((n) => n.role?.value === role && !n.ignored).map((n) => n.name?.value ?? '');
    const images = named('image');
    for (const name of ['Trend', 'Pump chart', 'Valve chart']) assert.ok(images.some((n) => n.startsWith(name)), `${name} in ${images}`);
    assert.ok(images.every((n) => n !== ''), `an image without a name: ${JSON.stringify(images)}`);
    const headings = named('heading');
    assert.ok(headings.some((n) => n.startsWith('TARNWICK DEMONSTRATION')), `${headings}`);
    assert.ok(headings.includes('TARNWICK DEMO FEATURES'), `${headings}`);
    // A 5,000-character paste into the lag box and into the description.
    for (const selector of ['#form1 [data-name="Text22"]', '#form2 [data-name="Text1"]']) {
      const before = await page.eval(`(() => { const t = document.querySelector('${selector}'); t.focus();
        t.setSelectionRange(t.value.length, t.value.length); return t.value.length; })()`);
      await page.send('Input.insertText', { text: 'x'.repeat(5000) });
      assert.equal(await page.eval(`document.querySelector('${selector}').value.length`), before + 1024, selector);
    }
    await page.send('Page.close');
  });

  // The window's readouts are editable text boxes of one line of at most 80
  // characters; what is typed does nothing and the readout's next new value
  // replaces it.
  test('a readout takes one line of 80 characters, and its next value replaces what was typed', async () => {
    const page = await openAt(1366, 768, 1);
    // The first readout whose value moves from tick to tick.
    const index = await page.eval(`(() => { const m = tarnwickTest.page.model, a = m.display().readouts;
      tarnwickTest.page.tick(); const b = m.display().readouts; return a.findIndex((t, i) => t !== b[i]); })()`);
    assert.ok(index >= 0, 'a readout that moves');
    const selector = `#form1 [data-name="${await page.eval(`tarnwickTest.page.windows.readouts[${index}]`)}"]`;
    const value = () => page.eval(`document.querySelector('${selector}').value`);
    await page.eval(`(() => { const t = document.querySelector('${selector}'); t.focus(); t.select(); })()`);
    // A pasted line break and Enter leave one line.
    await page.send('Input.insertText', { text: 'ab\ncd' });
    const enter = { key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, nativeVirtualKeyCode: 13 };
    await page.send('Input.dispatchKeyEvent', { type: 'keyDown', text: '\r', ...enter });
    await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...enter });
    assert.equal(await value(), 'ab cd');
    await page.send('Input.insertText', { text: 'x'.repeat(5000) });
    assert.equal(await value(), 'ab cd' + 'x'.repeat(75));
    await page.eval('tarnwickTest.page.tick(), true');
    assert.equal(await value(), await page.eval(`tarnwickTest.page.model.display().readouts[${index}]`));
    assert.deepEqual(page.errors, []);
    await page.send('Page.close');
  });
});
