// The page on a phone (390 x 844 CSS px, touch): the window's controls are
// far under a finger's 24 px there, so the page shows the strip of finger
// sized controls outside the window, and the window stays whole on screen.
// Every slider moved by touch in the strip, AUTO and MAN tapped, gives the
// same CSV as the same actions made with the mouse in the window's own
// controls. A tap on the bare grey does not open the description on this
// screen (a mouse click does), and opening it by touch puts no focus into
// its text (no on-screen keyboard).
//
//   node touch_test.mjs SITE_DIR
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { Browser } from './cdp.mjs';

const [siteDir] = process.argv.slice(2);
if (!siteDir) throw new Error('usage: touch_test.mjs SITE_DIR');
const url = pathToFileURL(path.join(siteDir, 'index.html')).href;
const PHONE = { width: 390, height: 844 };

let browser, page;

async function phone() {
  await page.send('Emulation.setDeviceMetricsOverride', { ...PHONE, deviceScaleFactor: 1, mobile: true });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
}
async function desktop() {
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: false });
  await page.send('Emulation.setDeviceMetricsOverride', { width: 1100, height: 800, deviceScaleFactor: 1, mobile: false });
}
const ready = () => page.until('window.tarnwickTest !== undefined && document.body.classList.contains("ready")');

before(async () => {
  browser = await Browser.launch();
  page = await browser.open('about:blank');
  await phone();
  await page.send('Page.navigate', { url });
  await ready();
  await page.until('!document.getElementById("touch-strip").hidden');
});
after(async () => {
  await browser?.close();
});

const rect = (selector) => page.eval(`(() => {
  const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
  return { x: r.x, y: r.y, w: r.width, h: r.height, right: r.right, bottom: r.bottom };
})()`);
const centreOf = (r) => [r.x + r.w / 2, r.y + r.h / 2];
const strip = (name) => `#touch-strip [data-name="${name}"]`;
const win = (name) => `#form1 [data-name="${name}"]`;
const SLIDERS = ['HScroll1', 'HScroll2', 'HScroll3', 'VScroll1(2)', 'VScroll1(1)', 'VScroll1(0)'];
// The model's position of a slider, by the window's name.
const position = (name) => page.eval(name.startsWith('VScroll')
  ? `tarnwickTest.page.model.sliderPosition(${name[9]})`
  : `tarnwickTest.page.model.tuningPosition(${Number(name[7]) - 1})`);
// The readout's text of a 32-bit value: general format, 7 significant digits.
const shown = (value) => String(Number(Math.fround(value).toPrecision(7)));
const inUnits = (name, p) => {
  if (name === 'HScroll2') return p === 500 ? 'Off' : `${shown(Math.max(0.1, 0.1 * p))} s`;
  if (name === 'HScroll3') return `${shown(0.1 * p)} s`;
  if (name === 'HScroll1') return shown(0.1 * p);
  return `${shown(p / 10)} %`;
};

describe('a phone, by touch', () => {
  test('the strip: outside the window, every control at least 44 px, the window whole on screen', async () => {
    const scale = await page.eval('tarnwickTest.page.scale');
    // The window's own slider thumbs, at this scale, are under 24 CSS px.
    const thumb = await rect(`${win('HScroll1')} .thumb`);
    assert.ok(thumb.w < 24, `window thumb ${thumb.w} px at scale ${scale}`);
    const form1 = await rect('#form1'), stripBox = await rect('#touch-strip');
    assert.ok(form1.x >= 0 && form1.y >= 0 && form1.right <= PHONE.width + 0.01 && form1.bottom <= PHONE.height + 0.01,
      `window ${JSON.stringify(form1)} on screen`);
    assert.ok(stripBox.y >= form1.bottom - 0.01 || stripBox.x >= form1.right - 0.01, 'the strip is outside the window');
    assert.ok(stripBox.bottom <= PHONE.height + 0.01 && stripBox.right <= PHONE.width + 0.01, 'the strip on screen');
    for (const name of SLIDERS) {
      for (const part of ['.touch-track', '.touch-thumb', '.touch-step']) {
        const r = await rect(`${strip(name)} ${part}`);
        assert.ok(r.h >= 44 && r.w >= 44, `${name} ${part}: ${r.w} x ${r.h}`);
      }
    }
    for (const button of ['AUTO', 'MAN']) {
      const size = await page.eval(`(() => { const b = [...document.querySelectorAll('#touch-strip button')].find((b) => b.textContent === '${button}');
        const r = b.getBoundingClientRect(); return [r.width, r.height]; })()`);
      assert.ok(size[0] >= 44 && size[1] >= 44, `${button}: ${size}`);
    }
  });

  // The operator's actions, each followed by ticks: by touch in the strip,
  // then the same positions and clicks with the mouse in the window; the
  // two CSVs are the same.
  const TICKS = 6;
  const tickRows = (n) => page.eval(`(() => { const rows = [];
    for (let i = 0; i < ${n}; ++i) { tarnwickTest.page.tick(); rows.push(tarnwickTest.page.model.csvRow()); }
    return rows.join(''); })()`);
  const fresh = () => page.eval('tarnwickTest.play([], 0), tarnwickTest.page.model.csvHeader() + "\\n"');
  // Slider, share of the track where the finger ends (0 left .. 1 right).
  const STEPS = [
    ['VScroll1(0)', 0.5], ['HScroll2', 0.2], ['HScroll1', 0.6], ['HScroll3', 0.3],
    ['VScroll1(1)', 0.7], ['AUTO'], ['VScroll1(2)', 0.65], ['MAN'], ['VScroll1(1)', 0.25],
  ];
  let touchCsv;
  const reached = [];

  test('every slider moved by touch in the strip, AUTO and MAN tapped', async () => {
    touchCsv = await fresh();
    for (const [what, share] of STEPS) {
      if (share === undefined) {
        const [x, y] = await page.eval(`(() => { const b = [...document.querySelectorAll('#touch-strip button')].find((b) => b.textContent === '${what}');
          const r = b.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
        await page.tap(x, y);
        // (A tap's click follows the finger's lift once the browser has seen the gesture.)
        await page.until(`document.querySelector(".touch-modebox").textContent === '${what === 'AUTO' ? 'AUTO' : 'MANUAL'}'`);
        assert.equal(await page.eval(`document.querySelector('${win('Text4')}').value`), what === 'AUTO' ? 'AUTO' : 'MANUAL');
        reached.push([what]);
      } else {
        const before = await position(what);
        const thumb = await rect(`${strip(what)} .touch-thumb`), track = await rect(`${strip(what)} .touch-track`);
        const from = centreOf(thumb);
        const to = [track.x + 22 + share * (track.w - 44), from[1]];
        await page.swipe(from, to);
        const p = await position(what);
        assert.notEqual(p, before, `${what} moved by touch`);
        assert.equal(await page.eval(`document.querySelector('${strip(what)} .touch-value').textContent`), inUnits(what, p), what);
        // The window's thumb follows: its slider reads the same value.
        assert.equal(await page.eval(`document.querySelector('${win(what)}').getAttribute('aria-valuenow')`),
          await page.eval(`document.querySelector('${strip(what)} .touch-track').getAttribute('aria-valuenow')`), what);
        reached.push([what, p]);
      }
      touchCsv += await tickRows(TICKS);
    }
    // A step button: one arrow step, as the window's arrow.
    const setPoint = await position('VScroll1(2)');
    await page.tap(...centreOf(await rect(`${strip('VScroll1(2)')} .touch-step:last-of-type`)));
    await page.until(`tarnwickTest.page.model.sliderPosition(2) === ${setPoint + 1}`);
    reached.push(['VScroll1(2)', setPoint + 1]);
    touchCsv += await tickRows(TICKS);
  });

  test('the same actions with the mouse in the window give the same CSV', async () => {
    assert.ok(touchCsv, 'the touch run went first');
    await desktop();
    await page.until('document.getElementById("touch-strip").hidden');
    let mouseCsv = await fresh();
    for (const [what, p] of reached) {
      if (p === undefined) {
        await mouseClick(centreOf(await rect(win(what === 'AUTO' ? 'Command1' : 'Command2'))));
      } else {
        await mouseTo(what, p);
        assert.equal(await position(what), p, what);
      }
      mouseCsv += await tickRows(TICKS);
    }
    if (mouseCsv !== touchCsv) {
      const a = mouseCsv.split('\n'), e = touchCsv.split('\n');
      const line = a.findIndex((row, i) => row !== e[i]);
      assert.fail(`first difference on CSV line ${line + 1}:\n  mouse: ${a[line]}\n  touch: ${e[line]}`);
    }
    await phone();
    await page.until('!document.getElementById("touch-strip").hidden');
  });

  test('a tap on the bare grey leaves the description closed; its button opens it without the keyboard', async () => {
    const open = 'document.getElementById("form2") !== null && !document.getElementById("form2").hidden';
    const form1 = await rect('#form1');
    const grey = [form1.right - 2, form1.bottom - 2];
    const setPoint = await position('VScroll1(2)');
    await page.tap(...grey);
    // A tap's click follows the lift: a tap on a step button after it,
    // once handled, shows that the grey's tap has been too.
    await page.tap(...centreOf(await rect(`${strip('VScroll1(2)')} .touch-step:last-of-type`)));
    await page.until(`tarnwickTest.page.model.sliderPosition(2) === ${setPoint + 1}`);
    assert.equal(await page.eval(open), false, 'a tap on the grey opened it');
    const noTextFocus = async () => assert.equal(
      await page.eval('["TEXTAREA", "INPUT"].includes(document.activeElement.tagName) || document.activeElement.isContentEditable'), false,
      `the focus went to ${await page.eval('document.activeElement.tagName')}`);
    const describe = await page.eval(`(() => { const b = [...document.querySelectorAll('#touch-strip button')].find((b) => b.textContent === 'Description');
      const r = b.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
    await page.tap(...describe);
    await page.until(open);
    await noTextFocus();
    await page.eval('document.getElementById("form2").remove(), true');
    // The window's own DETAIL DESCRIPTION button, tapped: the same.
    await page.tap(...centreOf(await rect(win('Command3'))));
    await page.until(open);
    await noTextFocus();
    await page.eval('document.getElementById("form2").remove(), true');
    // A mouse click on the same grey opens it, as on the desktop.
    await mouseClick(grey);
    assert.equal(await page.eval(open), true, 'a click on the grey opens it');
    await page.eval('document.getElementById("form2").remove(), true');
  });

  // The step buttons: a tap is one arrow step down or up; a finger held
  // on one repeats the step until it lifts; taps and holds that follow one
  // another while the finger works are one change of the operator's, so
  // they give one block of step figures (one held thumb is one block).
  describe('the step buttons', () => {
    const stepButton = (name, sign) => `${strip(name)} .touch-step:${sign < 0 ? 'first' : 'last'}-of-type`;
    // The operator's events the page announces, by kind.
    const events = () => page.eval('tarnwickTest.events.map((e) => e.kind)');
    before(() => page.eval(`(() => { tarnwickTest.events = [];
      tarnwickTest.page.hooks.on('action', (e) => tarnwickTest.events.push(e)); return true; })()`));

    test('a tap on minus is one step down, on plus one step up', async () => {
      await page.eval('tarnwickTest.play([], 0), tarnwickTest.stop(), true');
      for (const [name, sign, steps] of [['VScroll1(2)', -1, 3], ['VScroll1(2)', 1, 2], ['HScroll1', -1, 2], ['HScroll1', 1, 1]]) {
        const before = await position(name);
        for (let i = 0; i < steps; ++i) await page.tap(...centreOf(await rect(stepButton(name, sign))));
        await page.until(`(${name.startsWith('V') ? 'tarnwickTest.page.model.sliderPosition(2)' : 'tarnwickTest.page.model.tuningPosition(0)'}) === ${before + sign * steps}`, 10000);
      }
    });

    test('held, a step button repeats until the finger lifts', async () => {
      const before = await position('VScroll1(2)');
      await page.touch('touchStart', [centreOf(await rect(stepButton('VScroll1(2)', 1)))]);
      await page.until(`tarnwickTest.page.model.sliderPosition(2) >= ${before + 4}`, 10000);
      await page.touch('touchEnd', []);
      const lifted = await position('VScroll1(2)');
      // After the lift: no more steps (a few repeat intervals later).
      await new Promise((r) => setTimeout(r, 400));
      assert.equal(await position('VScroll1(2)'), lifted);
    });

    test('taps while the finger works give one block of figures, not one a tap', async () => {
      await page.eval('tarnwickTest.play([], 0), tarnwickTest.stop(), tarnwickTest.events.length = 0, true');
      // Settled at a set point, then three taps with ticks between them.
      await page.eval('for (let i = 0; i < 8; ++i) tarnwickTest.page.step(); true');
      const blocks = () => page.eval('tarnwickTest.page.classroom.lab.blockCount()');
      const start = await blocks();
      const setPoint = await position('VScroll1(2)');
      for (let i = 0; i < 3; ++i) {
        await page.tap(...centreOf(await rect(stepButton('VScroll1(2)', 1))));
        await page.until(`tarnwickTest.page.model.sliderPosition(2) === ${setPoint + i + 1}`, 10000);
        await page.eval('tarnwickTest.page.step(); tarnwickTest.page.step(); true');
      }
      // The finger rests: the steps are let go as one.
      await page.until('tarnwickTest.events.some((e) => e.kind === "release")', 10000);
      await page.eval('for (let i = 0; i < 4; ++i) tarnwickTest.page.step(); true');
      await page.eval('tarnwickTest.page.classroom.showOpenBlock(), true');
      assert.deepEqual(await events(), ['drag', 'drag', 'drag', 'release']);
      // One block opened by the taps (the lab closes the one before it).
      assert.equal(await blocks(), start + 1, 'blocks closed: the one before the taps');
      assert.equal(await position('VScroll1(2)'), setPoint + 3);
    });
  });

  test('no script errors', () => assert.deepEqual(page.errors, []));
});

async function mouseClick([x, y]) {
  await page.mouse('mouseMoved', x, y, { buttons: 0, button: 'none' });
  await page.mouse('mousePressed', x, y);
  await page.mouse('mouseReleased', x, y);
}

// Brings a window slider to `target` with the mouse: the thumb dragged to
// about the place, then arrow clicks to the exact position.
async function mouseTo(name, target) {
  const vertical = name.startsWith('VScroll');
  const thumb = await rect(`${win(name)} .thumb`);
  const [x, y] = centreOf(thumb);
  const barRect = await rect(win(name));
  const less = await rect(`${win(name)} .arrow.${vertical ? 'down' : 'left'}`);
  const { low, high } = await page.eval(`tarnwickTest.page.windows.form1.sliders.find((s) => s.element === '${name}')`);
  const share = (target - low) / (high - low);
  const arrow = vertical ? less.h : less.w;
  const travel = (vertical ? barRect.h : barRect.w) - 2 * arrow - (vertical ? thumb.h : thumb.w);
  const [tx, ty] = vertical
    ? [x, barRect.y + arrow + (1 - share) * travel + thumb.h / 2]
    : [barRect.x + arrow + share * travel + thumb.w / 2, y];
  await page.mouse('mouseMoved', x, y, { buttons: 0, button: 'none' });
  await page.mouse('mousePressed', x, y);
  await page.mouse('mouseMoved', tx, ty);
  await page.mouse('mouseReleased', tx, ty);
  for (let i = 0; i < 200; ++i) {
    const p = await position(name);
    if (p === target) return;
    const arrowPart = p < target ? (vertical ? 'up' : 'right') : (vertical ? 'down' : 'left');
    await mouseClick(centreOf(await rect(`${win(name)} .arrow.${arrowPart}`)));
  }
  throw new Error(`${name} did not reach ${target}`);
}
