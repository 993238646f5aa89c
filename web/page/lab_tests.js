// The engineer's tests in the classroom strip: Margins (the loop analysis
// where the run stands, with the settings as they are now, and its Bode and
// Nyquist plots, drawn again when a tuning slider moves), Load test (the
// outlet stepped) and Relay test (the output switched by a relay), the last
// two on a copy of the run so far, as the step test runs. Each text is
// tarnwick-trace's for the scenario the page downloads (--margins,
// --load-test, --relay), made by the same code in the model module
// (web/binding.cpp).
//
// The strip gives this module a group for its controls and room in its
// notes (Classroom.addTools); the page's hooks say when a tuning slider
// moves and when the run starts afresh.

import { element } from './dom.js';

const utf8 = new TextDecoder('utf-8');
const encoder = new TextEncoder();
const TUNING = new Set(['gain', 'integral', 'derivative']);

// The module's calls for the tests: each takes the run's file name and
// gives { ok, text } (an error's text when not ok).
function testsOf(model) {
  const x = model.exports;
  const text = (length) => utf8.decode(new Uint8Array(x.memory.buffer, x.tw_text(), Math.abs(length)));
  const withName = (name, f) => {
    const bytes = encoder.encode(name);
    const at = x.malloc(Math.max(1, bytes.length));
    try {
      new Uint8Array(x.memory.buffer, at, bytes.length).set(bytes);
      return f(at, bytes.length);
    } finally {
      x.free(at);
    }
  };
  const result = (n) => ({ ok: n >= 0, text: text(n) });
  return {
    margins: (name) => result(withName(name, (at, n) => x.tw_margins(at, n))),
    marginsPicture: (name) => text(withName(name, (at, n) => x.tw_margins_svg(at, n))),
    loadTest: (stepTenths, name) => result(withName(name, (at, n) => x.tw_load_test(stepTenths, at, n))),
    relayTest: (amplitudeTenths, name) => result(withName(name, (at, n) => x.tw_relay_test(amplitudeTenths, at, n))),
  };
}

// A number field on the sliders' 0.1 steps: its value in tenths, or null.
function tenths(input, low, high) {
  const value = Number(input.value);
  if (!Number.isFinite(value) || value < low || value > high) return null;
  const steps = Math.round(value * 10);
  return Math.abs(value * 10 - steps) < 1e-6 ? steps : null;
}

export class LabTests {
  constructor(page, classroom) {
    this.page = page;
    this.classroom = classroom;
    this.tests = testsOf(page.model);
    this.showingMargins = false;
    this.redrawQueued = false;
    this.build();
    classroom.addTools(this.group, this.notes);
    page.hooks.on('action', (event) => {
      if (this.showingMargins && TUNING.has(event.kind)) this.queueMargins();
    });
    page.hooks.on('build', () => this.reset());
  }

  build() {
    this.group = element('div', { className: 'group', role: 'group', 'aria-label': 'Loop tests' });
    const margins = element('button', { type: 'button' }, 'Margins');
    margins.addEventListener('click', () => this.showMargins());
    const load = element('button', { type: 'button' }, 'Load test');
    load.addEventListener('click', () => this.loadTest());
    this.step = element('input', { type: 'number', min: '-100', max: '100', step: '0.1', value: '10',
      className: 'labvalue', 'aria-label': 'Load test: outlet step, percentage points' });
    const relay = element('button', { type: 'button' }, 'Relay test');
    relay.addEventListener('click', () => this.relayTest());
    this.amplitude = element('input', { type: 'number', min: '0.1', max: '50', step: '0.1', value: '5',
      className: 'labvalue', 'aria-label': 'Relay test: amplitude, %' });
    this.group.append(margins, load, this.step, relay, this.amplitude);
    // Styled through the CSSOM (a strict Content-Security-Policy refuses
    // style attributes, not this): the style sheets are the layout's.
    for (const input of [this.step, this.amplitude]) input.style.width = '4.5em';

    this.notes = element('div', { className: 'labtests' });
    this.report = element('pre', { className: 'steptest', 'aria-label': 'Loop tests' });
    // The plots drawn inline, as the document's own nodes: a strict
    // Content-Security-Policy refuses a picture from a data: or blob: URL.
    this.picture = element('div', { className: 'bode', role: 'img', 'aria-label': 'Bode and Nyquist plots of the loop' });
    this.picture.style.display = 'none';
    this.notes.append(this.report, this.picture);
    this.reset();
  }

  reset() {
    this.showingMargins = false;
    this.report.hidden = true;
    this.report.textContent = '';
    this.picture.style.display = 'none';
    this.picture.replaceChildren();
  }

  // The run's scenario file name, as the downloads name it now.
  fileName() {
    return `${this.classroom.runName()}.txt`;
  }

  // Whether an action is waiting for the next tick (made while paused).
  pending() {
    return this.classroom.pendingTick > this.page.ticks;
  }

  show(text) {
    this.report.hidden = false;
    this.report.textContent = text;
    this.classroom.fitAgain();
  }

  // ---- Margins ----
  showMargins() {
    this.showingMargins = true;
    this.drawMargins();
  }

  // One redraw per frame however fast a slider moves.
  queueMargins() {
    if (this.redrawQueued) return;
    this.redrawQueued = true;
    requestAnimationFrame(() => {
      this.redrawQueued = false;
      if (this.showingMargins) this.drawMargins();
    });
  }

  drawMargins() {
    const name = this.fileName();
    const result = this.tests.margins(name);
    const source = this.pending()
      ? 'Your last change counts here already; the downloaded scenario has it once the plant has ticked.\n'
      : `tarnwick-trace --margins ${name} gives the same, ${name} the scenario downloaded now.\n`;
    this.show(source + result.text);
    const svg = this.tests.marginsPicture(name);
    const drawing = new DOMParser().parseFromString(svg, 'image/svg+xml').documentElement;
    // At the notes' width, its own proportions kept by its viewBox.
    drawing.removeAttribute('width');
    drawing.removeAttribute('height');
    Object.assign(drawing.style, { display: 'block', width: '100%', maxWidth: '728px', height: 'auto' });
    this.picture.replaceChildren(document.importNode(drawing, true));
    this.picture.style.display = 'block';
  }

  // ---- Load test and relay test ----
  // On the run so far: the clock stops while the test runs on a copy, a
  // change still waiting for its tick is applied first (one tick), and the
  // clock goes on as it was.
  onCopy(run) {
    this.showingMargins = false;
    this.picture.style.display = 'none';
    const running = this.page.clock.running;
    this.page.stop();
    const pending = this.pending();
    if (pending) this.page.step();
    const name = this.fileName();
    const text = run(name);
    if (running) this.page.run();
    const applied = pending ? `Your last change acted first: the plant ran one tick.\n` : '';
    this.show(applied + text);
  }

  loadTest() {
    const step = tenths(this.step, -100, 100);
    if (step === null || step === 0) {
      this.show('Load test: the outlet step is a number of percentage points from -100 to 100, not 0, on the 0.1 steps.');
      return;
    }
    this.onCopy((name) => {
      const result = this.tests.loadTest(step, name);
      const command = `tarnwick-trace --load-test ${step / 10} ${name}`;
      return result.ok ? `${command} gives the same, ${name} the scenario downloaded now.\n${result.text}`
        : `Load test: ${result.text}`;
    });
  }

  relayTest() {
    const amplitude = tenths(this.amplitude, 0.1, 50);
    if (amplitude === null) {
      this.show('Relay test: the amplitude is a number of percent from 0.1 to 50, on the 0.1 steps.');
      return;
    }
    this.onCopy((name) => {
      const result = this.tests.relayTest(amplitude, name);
      const command = `tarnwick-trace --relay --amplitude ${amplitude / 10} ${name}`;
      return result.ok ? `${command} gives the same, ${name} the scenario downloaded now.\n${result.text}`
        : `Relay test: ${result.text}`;
    });
  }
}
