// The browser page in headless Chromium: a played scenario gives
// tarnwick-trace's CSV byte for byte; real mouse, wheel and key input moves
// the sliders as the desktop's do; AUTO, MAN and the description window
// work; the accessibility tree shows the six sliders in readout units and
// the buttons by name.
//
//   node page_test.mjs SOURCE_DIR SITE_DIR TARNWICK_TRACE
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { Browser } from './cdp.mjs';
import { parseScenario, readmeScenario, siteModel } from './scenario.mjs';

const [sourceDir, siteDir, tracePath] = process.argv.slice(2);
if (!tracePath) throw new Error('usage: page_test.mjs SOURCE_DIR SITE_DIR TARNWICK_TRACE');
const url = pathToFileURL(path.join(siteDir, 'index.html')).href;
// The site's model under node, to read the scenario files as the page does.
const model = await siteModel(siteDir);

let browser, page;
before(async () => {
  browser = await Browser.launch();
  page = await browser.open(url);
  await page.until('window.tarnwickTest !== undefined && document.body.classList.contains("ready")');
});
after(async () => {
  await browser?.close();
});

// The readout's text of a value in 0..100 with at most one decimal: general
// format with 7 significant digits, no trailing zeros.
const shown = (value) => String(Number(Math.fround(value).toPrecision(7)));

describe('scenarios played through the page', () => {
  const scenarios = [['README step.txt', readmeScenario(path.join(sourceDir, 'README.md'))]];
  for (const folder of ['lessons', 'tests/trace/golden']) {
    for (const name of fs.readdirSync(path.join(sourceDir, folder)).sort()) {
      if (name.endsWith('.txt')) scenarios.push([`${folder}/${name}`, fs.readFileSync(path.join(sourceDir, folder, name), 'utf8')]);
    }
  }
  for (const [name, text] of scenarios) {
    test(`${name}: the same CSV as tarnwick-trace`, async () => {
      const expected = execFileSync(tracePath, ['-'], { input: text, maxBuffer: 1 << 28 }).toString('latin1');
      const rows = expected.split('\n').length - 2;
      const { events } = parseScenario(model, text);
      const actual = await page.eval(`tarnwickTest.play(${JSON.stringify(events)}, ${rows})`);
      if (actual !== expected) {
        const a = actual.split('\n'), e = expected.split('\n');
        const line = a.findIndex((row, i) => row !== e[i]);
        assert.fail(`first difference on CSV line ${line + 1}:\n  page:  ${a[line]}\n  trace: ${e[line]}`);
      }
    });
  }
  test('no script errors', () => assert.deepEqual(page.errors, []));
});

describe('real input', () => {
  before(async () => {
    // A fresh start, running on its timer, in MANUAL: the sliders stay
    // where the operator puts them.
    await page.eval('tarnwickTest.play([], 0), tarnwickTest.run(), true');
  });

  // The centre of a part of an element, in page coordinates.
  const centre = (selector) => page.eval(`(() => {
    const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return [r.x + r.width / 2, r.y + r.height / 2];
  })()`);
  const bar = (name) => `[data-name="${name}"]`;
  const readout = (name) => page.eval(`document.querySelector('[data-name="${name}"]').value`);
  const faceplate = (i) => page.eval(`tarnwickTest.page.model.sliderPosition(${i})`);
  const tuning = (i) => page.eval(`tarnwickTest.page.model.tuningPosition(${i})`);
  // The faceplate readouts follow at the next tick; the tuning ones at once.
  const readoutBecomes = (name, text) =>
    page.until(`document.querySelector('[data-name="${name}"]').value === ${JSON.stringify(text)}`);

  test('arrow clicks move a slider one step, track clicks one page', async () => {
    const cases = [
      // [part, read position, expected position, readout, expected text]
      [`${bar('HScroll1')} .arrow.right`, () => tuning(0), 21, 'Text6', '2.1'],
      [`${bar('HScroll1')} .arrow.left`, () => tuning(0), 20, 'Text6', '2'],
      [`${bar('VScroll1(2)')} .arrow.up`, () => faceplate(2), 501, 'Text2(2)', '50.1'],
      [`${bar('VScroll1(2)')} .arrow.down`, () => faceplate(2), 500, 'Text2(2)', '50'],
    ];
    for (const [part, read, position, name, text] of cases) {
      await page.click(...await centre(part));
      assert.equal(await read(), position, part);
      await readoutBecomes(name, text);
    }
    // The track beside the thumb: a page toward the pointer.
    const derivative = await page.eval(`(() => {
      const r = document.querySelector('${bar('HScroll3')}').getBoundingClientRect();
      return [r.right - r.width * 0.25, r.y + r.height / 2]; })()`);
    await page.click(...derivative);
    assert.equal(await tuning(2), 10);
    assert.equal(await readout('Text8'), '1');
    const setPoint = await page.eval(`(() => {
      const r = document.querySelector('${bar('VScroll1(2)')}').getBoundingClientRect();
      return [r.x + r.width / 2, r.bottom - r.height * 0.2]; })()`);
    await page.click(...setPoint);
    assert.equal(await faceplate(2), 475);
    await readoutBecomes('Text2(2)', '47.5');
  });

  test('keys and the wheel on a focused slider', async () => {
    await page.click(...await centre(`${bar('VScroll1(0)')} .arrow.up`));  // focuses it, 0 -> 1
    assert.equal(await faceplate(0), 1);
    const cases = [['ArrowUp', 2], ['PageUp', 27], ['ArrowDown', 26], ['PageDown', 1], ['Home', 1000], ['End', 0]];
    for (const [key, position] of cases) {
      await page.key(key);
      assert.equal(await faceplate(0), position, key);
    }
    await readoutBecomes('Text2(0)', '0');
    // A wheel notch away from the user: three steps up; toward: three down.
    const [x, y] = await centre(bar('VScroll1(0)'));
    await page.wheel(x, y, -100);
    assert.equal(await faceplate(0), 3);
    await page.wheel(x, y, 100);
    assert.equal(await faceplate(0), 0);
  });

  // The outlet valve's readout Text2(0) changes only when its change is
  // handled, so it shows when a drag acts. (The set point's readout follows
  // a held thumb at every tick, as the desktop's does.)
  test('a thumb drag acts at its release; Escape puts the thumb back', async () => {
    const thumb = `${bar('VScroll1(0)')} .thumb`;
    const start = await faceplate(0);
    const before = await readout('Text2(0)');
    const [x, y] = await centre(thumb);
    await page.mouse('mouseMoved', x, y, { buttons: 0, button: 'none' });
    await page.mouse('mousePressed', x, y);
    await page.mouse('mouseMoved', x, y - 15);
    await page.mouse('mouseMoved', x, y - 30);
    const held = await faceplate(0);
    assert.ok(held > start, `the thumb follows the pointer: ${held} > ${start}`);
    assert.equal(await page.eval('tarnwickTest.page.model.dragging(0)'), true);
    const ticks = await page.eval('tarnwickTest.ticks()');
    await page.until(`tarnwickTest.ticks() >= ${ticks + 2}`);  // ticks pass while it is held
    assert.equal(await readout('Text2(0)'), before, 'no change before the release');
    await page.mouse('mouseReleased', x, y - 30);
    assert.equal(await page.eval('tarnwickTest.page.model.dragging(0)'), false);
    assert.equal(await faceplate(0), held);
    assert.equal(await readout('Text2(0)'), shown(held / 10));

    // Escape during a drag: back where it began, nothing changed.
    const [x2, y2] = await centre(thumb);
    await page.mouse('mousePressed', x2, y2);
    await page.mouse('mouseMoved', x2, y2 + 25);
    assert.notEqual(await faceplate(0), held);
    await page.key('Escape');
    assert.equal(await faceplate(0), held);
    assert.equal(await page.eval('tarnwickTest.page.model.dragging(0)'), false);
    assert.equal(await readout('Text2(0)'), shown(held / 10));
    await page.mouse('mouseReleased', x2, y2 + 25);
    assert.equal(await faceplate(0), held, 'the release after Escape changes nothing');
  });

  // As the desktop's sliders: a sideways wheel or a two-finger swipe moves a
  // horizontal slider the way it goes, to the right raising it as the Right
  // key does, three steps a notch.
  test('a sideways wheel or swipe moves a horizontal slider the way it goes', async () => {
    const [x, y] = await centre(bar('HScroll1'));
    const start = await tuning(0);
    const cases = [['right', 100, start + 3], ['left', -100, start], ['left again', -100, start - 3], ['a short swipe right', 4, start]];
    for (const [gesture, deltaX, position] of cases) {
      await page.wheel(x, y, 0, deltaX);
      assert.equal(await tuning(0), position, gesture);
    }
    await readoutBecomes('Text6', shown(start / 10));
  });

  // While the pointer holds a thumb, keys other than Escape and the wheel
  // change nothing (they would step from the position before the drag and
  // throw the thumb away from the pointer); the release commits where the
  // thumb lies.
  test('keys and the wheel leave a held thumb alone', async () => {
    for (const [name, read, along] of [['VScroll1(0)', () => faceplate(0), [0, -12]], ['HScroll3', () => tuning(2), [12, 0]]]) {
      const [x, y] = await centre(`${bar(name)} .thumb`);
      const [tx, ty] = [x + along[0], y + along[1]];
      await page.mouse('mouseMoved', x, y, { buttons: 0, button: 'none' });
      await page.mouse('mousePressed', x, y);
      await page.mouse('mouseMoved', tx, ty);
      const shownNow = () => page.eval(`document.querySelector('${bar(name)}').getAttribute('aria-valuenow')`);
      const held = await shownNow();
      const model = await read();
      for (const key of ['ArrowUp', 'ArrowDown', 'PageUp', 'PageDown', 'Home', 'End']) {
        await page.key(key);
        assert.equal(await shownNow(), held, `${name}: ${key} moved the held thumb`);
        assert.equal(await read(), model, `${name}: ${key} changed the model`);
      }
      for (const [deltaY, deltaX] of [[-100, 0], [100, 0], [0, 100], [0, -100]]) {
        await page.wheel(tx, ty, deltaY, deltaX);
        assert.equal(await shownNow(), held, `${name}: the wheel ${deltaY},${deltaX} moved the held thumb`);
        assert.equal(await read(), model, `${name}: the wheel ${deltaY},${deltaX} changed the model`);
      }
      await page.mouse('mouseReleased', tx, ty);
      assert.equal(String(await read() / 10), held, `${name}: the release commits the held place`);
    }
  });

  test('AUTO and MAN switch the mode box', async () => {
    await page.click(...await centre('[data-name="Command1"]'));
    assert.equal(await readout('Text4'), 'AUTO');
    await page.click(...await centre('[data-name="Command2"]'));
    assert.equal(await readout('Text4'), 'MANUAL');
  });

  test('the description window opens from its button and from the bare grey, and closes', async () => {
    const open = 'document.getElementById("form2") !== null';
    await page.click(...await centre('[data-name="Command3"]'));
    assert.equal(await page.eval(open), true);
    const text = await page.eval('document.querySelector("#form2 textarea").value');
    // (A text area's value holds its line ends as LF.)
    assert.ok(text.startsWith('TARNWICK\n\nDemonstration of realistic simple non-linear control system.'), text.slice(0, 60));
    assert.equal(text.split('\n').length, 33);
    // It moves by its title bar.
    const where = () => page.eval('(() => { const r = document.getElementById("form2").getBoundingClientRect(); return [r.x, r.y]; })()');
    const [left, top] = await where();
    const [tx, ty] = await centre('#form2 .titlebar');
    await page.mouse('mouseMoved', tx, ty, { buttons: 0, button: 'none' });
    await page.mouse('mousePressed', tx, ty);
    await page.mouse('mouseMoved', tx + 30, ty + 20);
    await page.mouse('mouseReleased', tx + 30, ty + 20);
    assert.deepEqual(await where(), [left + 30, top + 20]);
    await page.click(...await centre('#form2 [data-name="Command1"]'));
    assert.equal(await page.eval(open), false);
    // The bare grey near the window's bottom right corner.
    const grey = await page.eval(`(() => {
      const r = document.getElementById('form1').getBoundingClientRect();
      return [r.right - 4, r.bottom - 4]; })()`);
    await page.click(...grey);
    assert.equal(await page.eval(open), true);
    await page.click(...await centre('#form2 [data-name="Command1"]'));
    assert.equal(await page.eval(open), false);
  });

  test('the description window is scaled with the main window', async () => {
    // Its size on screen over its own size, against the scale set.
    const shown = (id) => page.eval(`(() => { const e = document.getElementById('${id}');
      return e.getBoundingClientRect().width / e.offsetWidth; })()`);
    try {
      await page.eval('tarnwickTest.setScale(0.5), true');
      await page.click(...await centre('[data-name="Command3"]'));
      assert.equal(await shown('form1'), 0.5);
      assert.equal(await shown('form2'), 0.5, 'opened at the main window\'s scale');
      await page.eval('tarnwickTest.setScale(0.75), true');
      assert.equal(await shown('form2'), 0.75, 'and it follows a new scale');
      await page.click(...await centre('#form2 [data-name="Command1"]'));
      assert.equal(await page.eval('document.getElementById("form2") === null'), true, 'its close button works scaled');
    } finally {
      await page.eval('tarnwickTest.page.fixedScale = false, tarnwickTest.page.fit(), true');
    }
  });

  test('the accessibility tree: six sliders in readout units, the buttons named', async () => {
    await page.send('Accessibility.enable');
    const { nodes } = await page.send('Accessibility.getFullAXTree');
    const sliders = nodes.filter((n) => n.role?.value === 'slider');
    // The tree gives the value (a 32-bit float); the value's text, the
    // readout's, is the element's aria-valuetext.
    const heard = Object.fromEntries(sliders.map((n) => [n.name?.value, n.value?.value]));
    const texts = await page.eval(`Object.fromEntries([...document.querySelectorAll('.scrollbar')]
      .map((n) => [n.getAttribute('aria-label'), n.getAttribute('aria-valuetext')]))`);
    const positions = await page.eval(`[0, 1, 2].map((i) => tarnwickTest.page.model.tuningPosition(i))
      .concat([0, 1, 2].map((i) => tarnwickTest.page.model.sliderPosition(i)))`);
    const [gain, integral, derivative, outlet, manual, setPoint] = positions;
    const expected = {
      'Gain': [gain / 10, shown(gain / 10)],
      'Integral time, seconds': integral === 500 ? [50, 'Off'] : [Math.max(0.1, integral / 10), shown(Math.max(0.1, integral / 10))],
      'Derivative time, seconds': [derivative / 10, shown(derivative / 10)],
      'Outlet valve opening, percent': [outlet / 10, shown(outlet / 10)],
      'Manual output, percent': [manual / 10, shown(manual / 10)],
      'Set point, percent': [setPoint / 10, shown(setPoint / 10)],
    };
    assert.deepEqual(Object.keys(heard).sort(), Object.keys(expected).sort());
    for (const [name, [value, text]] of Object.entries(expected)) {
      assert.equal(heard[name], Math.fround(value), name);
      assert.equal(texts[name], text, name);
    }
    const buttons = nodes.filter((n) => n.role?.value === 'button').map((n) => n.name?.value);
    for (const name of ['AUTO', 'MAN', 'Detail description']) assert.ok(buttons.includes(name), `${name} in ${buttons}`);
  });

  test('no script errors', () => assert.deepEqual(page.errors, []));
});

// A thumb stands where its position puts it, to the nearest pixel: along
// the groove between the arrow buttons, (position - low) / (high - low) of
// the travel (the groove less the thumb), from the left, or from the top
// for a vertical slider whose top is its high end. The geometry is read
// from the page; the exact place is worked here.
describe('thumb places', () => {
  before(async () => {
    await page.eval('tarnwickTest.play([], 0), true');
  });
  after(async () => {
    await page.eval('tarnwickTest.play([], 0), tarnwickTest.run(), true');
  });

  test('every position of every slider puts its thumb within half a pixel of its exact place', async () => {
    const misplaced = await page.eval(`(() => {
      const out = [];
      for (const [name, bar] of tarnwickTest.page.built.scrollBars) {
        const node = bar.node, thumb = node.querySelector('.thumb');
        const vertical = node.classList.contains('vertical');
        const arrow = vertical ? node.querySelector('.arrow.up').offsetHeight : node.querySelector('.arrow.left').offsetWidth;
        const length = vertical ? node.offsetHeight : node.offsetWidth;
        const { low, high } = tarnwickTest.page.windows.form1.sliders.find((s) => s.element === name);
        for (let p = low; p <= high; ++p) {
          bar.change(p);
          const start = vertical ? thumb.offsetTop : thumb.offsetLeft;
          const size = vertical ? thumb.offsetHeight : thumb.offsetWidth;
          const travel = length - 2 * arrow - size;
          const share = (p - low) / (high - low);
          const exact = arrow + travel * (vertical ? 1 - share : share);
          if (Math.abs(start - exact) > 0.5 + 1e-9) out.push(name + ' at ' + p + ': ' + start + ' px, exactly ' + exact.toFixed(3));
        }
      }
      return out;
    })()`);
    assert.deepEqual(misplaced.slice(0, 5), []);
  });
});
