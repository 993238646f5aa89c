// The controls at finger size. Where the window, scaled to the screen, makes
// its controls smaller than a finger can aim at (24 CSS px, the least target
// size WCAG 2.2 asks for), the page shows this strip outside the window: the
// six sliders at least 44 px high with their values in their readouts' units,
// AUTO and MAN with the mode box, and the description. Each acts through the
// same actions as the window's own control (the page's sliderActions), so the
// model sees the same operator events whichever is used; the window still
// shows everything, its thumbs following the strip's. Whether it shows, and
// where, the layout (layout.js) decides.
import { css } from './surface.js';

// A finger's least target (WCAG 2.2, 2.5.8), and the size the strip's own
// targets have (2.5.5).
export const LEAST_TARGET = 24;
const FINGER = 44;
// The window's controls, in window pixels at scale 1: a slider's thumb is
// 9 px along its bar (the smallest part that must be hit to drag it); the
// AUTO and MAN buttons are 41 px squares.
const THUMB = 9;
const BUTTON = 41;
// A step button held: the first step at once, the next after REPEAT_AFTER
// ms, then one every REPEAT_EVERY ms until the finger lifts. Steps that
// follow one another within JOIN_MS are one change of the operator's (a
// held thumb, let go when the finger rests), so they give one block of
// figures, not one a tap.
const REPEAT_AFTER = 400;
const REPEAT_EVERY = 80;
const JOIN_MS = 1200;

// The sliders as the strip shows them, by role: a short name and the unit
// after the value.
const SHOWN = {
  gain: { name: 'Gain', unit: '' },
  integral: { name: 'Integral', unit: ' s' },
  derivative: { name: 'Derivative', unit: ' s' },
  setpoint: { name: 'Set point', unit: ' %' },
  output: { name: 'Manual output', unit: ' %' },
  outlet: { name: 'Outlet valve', unit: ' %' },
};

// Whether the window at `scale` has controls under the least target size:
// for a finger (the primary pointer coarse) its sliders' thumbs; for a
// mouse, which hits the desktop's own 9 px thumbs, the window shrunk so far
// that even AUTO and MAN are under it.
export function controlsTooSmall(scale, coarse) {
  return (coarse ? THUMB : BUTTON) * scale < LEAST_TARGET;
}

// One slider at finger size: a track with a thumb 44 px square, and a step
// button at each end (one arrow step, as the window's arrows).
class FingerSlider {
  // `control`: the slider's row of the controls table; `range`, `actions`,
  // `reading`, `label`: the window's own slider's.
  constructor(control, range, actions, reading, label) {
    this.range = range;
    this.actions = actions;
    this.reading = reading;
    this.unit = SHOWN[control.role].unit;
    this.faceplate = control.kind === 'faceplate';
    this.held = null;  // { from, at } while a finger or the mouse holds it
    this.position = actions.read();

    this.row = document.createElement('div');
    this.row.className = 'touch-slider';
    this.row.dataset.name = control.name;
    const caption = document.createElement('div');
    caption.className = 'touch-caption';
    const title = document.createElement('span');
    title.textContent = SHOWN[control.role].name;
    this.value = document.createElement('output');
    this.value.className = 'touch-value';
    caption.append(title, this.value);
    const step = (text, sign, what) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'touch-step';
      b.textContent = text;
      b.setAttribute('aria-label', `${label}: ${what}`);
      this.bindStep(b, sign);
      return b;
    };
    this.less = step('\u2212', -1, 'one step less');
    this.more = step('+', 1, 'one step more');
    this.track = document.createElement('div');
    this.track.className = 'touch-track';
    this.track.tabIndex = 0;
    this.track.setAttribute('role', 'slider');
    this.track.setAttribute('aria-label', label);
    this.track.setAttribute('aria-orientation', 'horizontal');
    this.track.setAttribute('aria-valuemin', String(reading.value(range.low)));
    this.track.setAttribute('aria-valuemax', String(reading.value(range.high)));
    this.thumb = document.createElement('div');
    this.thumb.className = 'touch-thumb';
    this.track.appendChild(this.thumb);
    this.row.append(caption, this.less, this.track, this.more);
    this.bind();
    this.show();
  }

  shown() {
    return this.held ? this.held.at : this.position;
  }

  show() {
    const p = this.shown();
    if (p === this.shownAt) return;
    this.shownAt = p;
    const { low, high } = this.range;
    // The thumb's left edge goes from 0 to 100 % of the track less the thumb.
    this.thumb.style.left = `calc((100% - ${FINGER}px) * ${(p - low) / (high - low)})`;
    const text = this.reading.text(p);
    this.value.textContent = text === 'Off' ? text : text + this.unit;
    this.track.setAttribute('aria-valuenow', String(this.reading.value(p)));
    this.track.setAttribute('aria-valuetext', this.value.textContent);
  }

  // The model's position, unless the strip holds the slider.
  sync() {
    this.position = this.actions.read();
    this.show();
  }

  clamp(p) {
    return Math.max(this.range.low, Math.min(this.range.high, p));
  }

  // A completed change (a key), as the window's arrows make it.
  change(position) {
    if (this.held?.stepping) this.letGo(false);
    if (this.held) return;
    this.actions.complete(this.clamp(position));
    this.sync();
  }

  // The position under a finger at clientX: the thumb's centre there.
  positionAt(clientX) {
    const r = this.track.getBoundingClientRect();
    const travel = r.width - FINGER;
    if (travel <= 0) return this.range.low;
    const along = Math.max(0, Math.min(1, (clientX - r.left - FINGER / 2) / travel));
    return this.range.low + Math.round(along * (this.range.high - this.range.low));
  }

  // The thumb held at `p`: on the faceplate the model follows it (as the
  // window's thumb drag); a tuning slider waits for the release.
  holdAt(p) {
    if (!this.held) this.held = { from: this.position, at: this.position };
    this.held.at = p;
    if (this.faceplate) {
      this.held.dragged = true;
      this.actions.drag(p);
    }
    this.show();
  }

  // The hold ends: kept where it lies, or (`cancel`) put back. Steps of the
  // step buttons are kept: each was a change the operator saw made.
  letGo(cancel) {
    const held = this.held;
    if (!held) return;
    clearTimeout(this.joinTimer);
    clearTimeout(this.repeatTimer);
    if (held.stepping) cancel = false;
    if (cancel && held.at !== held.from) this.holdAt(held.from);
    this.held = null;
    if (this.faceplate) {
      if (held.dragged) this.actions.release();
    } else if (!held.stepping || held.at !== held.from) this.actions.release(cancel ? held.from : held.at);
    this.sync();
  }

  // One step of a step button: the slider held at one arrow step on from
  // where it is held (or lies), let go JOIN_MS after the last step.
  stepBy(sign) {
    if (this.held && !this.held.stepping) return;  // a finger drags the thumb
    const from = this.held ? this.held.at : this.position;
    const to = this.clamp(from + sign * this.range.smallChange);
    if (!this.held) this.held = { from: this.position, at: this.position, stepping: true };
    if (to !== this.held.at) this.holdAt(to);
    this.joinLater();
  }

  joinLater() {
    clearTimeout(this.joinTimer);
    this.joinTimer = setTimeout(() => {
      if (!this.pressing) this.letGo(false);
    }, JOIN_MS);
  }

  // A step button: a step when pressed, repeated while held; a click that
  // no pointer made (the keyboard's Enter or Space) is one step.
  bindStep(b, sign) {
    const stop = () => {
      if (!this.pressing) return;
      this.pressing = false;
      clearTimeout(this.repeatTimer);
      this.joinLater();
    };
    b.addEventListener('pointerdown', (event) => {
      if (event.pointerType === 'mouse' && event.button !== 0) return;
      b.setPointerCapture?.(event.pointerId);
      this.pressing = true;
      this.stepBy(sign);
      const repeat = () => {
        if (!this.pressing) return;
        this.stepBy(sign);
        this.repeatTimer = setTimeout(repeat, REPEAT_EVERY);
      };
      clearTimeout(this.repeatTimer);
      this.repeatTimer = setTimeout(repeat, REPEAT_AFTER);
    });
    b.addEventListener('pointerup', stop);
    b.addEventListener('pointercancel', stop);
    b.addEventListener('lostpointercapture', stop);
    b.addEventListener('click', (event) => {
      if (event.detail === 0) this.stepBy(sign);
    });
  }

  // The strip goes (a new window): its timers stop, nothing acts later.
  dispose() {
    this.pressing = false;
    clearTimeout(this.joinTimer);
    clearTimeout(this.repeatTimer);
  }

  bind() {
    const t = this.track;
    t.addEventListener('pointerdown', (event) => {
      if (this.held?.stepping) this.letGo(false);
      if (this.held || (event.pointerType === 'mouse' && event.button !== 0)) return;
      event.preventDefault();
      t.setPointerCapture?.(event.pointerId);
      this.pointer = event.pointerId;
      this.holdAt(this.positionAt(event.clientX));
    });
    t.addEventListener('pointermove', (event) => {
      if (!this.held || event.pointerId !== this.pointer) return;
      const p = this.positionAt(event.clientX);
      if (p !== this.held.at) this.holdAt(p);
    });
    t.addEventListener('pointerup', (event) => { if (event.pointerId === this.pointer) this.letGo(false); });
    t.addEventListener('pointercancel', (event) => { if (event.pointerId === this.pointer) this.letGo(true); });
    t.addEventListener('lostpointercapture', (event) => { if (event.pointerId === this.pointer) this.letGo(false); });
    t.addEventListener('keydown', (event) => {
      if (event.key === 'Escape' && this.held) {
        this.letGo(true);
        event.preventDefault();
        return;
      }
      const { smallChange: small, largeChange: large, low, high } = this.range;
      const moves = { ArrowUp: small, ArrowRight: small, ArrowDown: -small, ArrowLeft: -small, PageUp: large, PageDown: -large };
      let target;
      if (event.key in moves) target = this.position + moves[event.key];
      else if (event.key === 'Home') target = low;
      else if (event.key === 'End') target = high;
      else return;
      event.preventDefault();
      this.change(target);
    });
  }
}

export class TouchStrip {
  // `sliders`: for each slider, in keyboard order, { control, range,
  // actions, reading, label } (the window's own); `buttons`: auto(),
  // manual(), describe(). Made hidden and placed by the layout.
  constructor(sliders, buttons) {
    this.shown = false;
    this.node = document.createElement('section');
    this.node.id = 'touch-strip';
    this.node.setAttribute('aria-label', 'Controls at finger size');
    this.node.hidden = true;
    this.sliders = sliders.map((c) => new FingerSlider(c.control, c.range, c.actions, c.reading, c.label));
    const modeRow = document.createElement('div');
    modeRow.className = 'touch-mode';
    const button = (text, label, action) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'touch-button';
      b.textContent = text;
      b.setAttribute('aria-label', label);
      b.addEventListener('click', action);
      return b;
    };
    this.autoButton = button('AUTO', 'AUTO', buttons.auto);
    this.manualButton = button('MAN', 'MAN', buttons.manual);
    this.modeBox = document.createElement('output');
    this.modeBox.className = 'touch-modebox';
    this.modeBox.setAttribute('aria-label', 'Controller mode');
    this.describeButton = button('Description', 'Detail description', buttons.describe);
    modeRow.append(this.autoButton, this.modeBox, this.manualButton, this.describeButton);
    this.node.append(...this.sliders.map((s) => s.row), modeRow);
  }

  // The model's positions and the mode box (text and colours, the window's
  // rule); nothing while the strip is hidden (it syncs when it shows).
  sync(mode) {
    this.mode = mode;
    if (!this.shown) return;
    for (const s of this.sliders) if (!s.held) s.sync();
    if (mode && this.modeText !== mode.text) {
      this.modeText = mode.text;
      this.modeBox.textContent = mode.text;
      this.modeBox.style.color = css(mode.colour);
      this.modeBox.style.background = css(mode.background);
    }
  }

  // Compact: the sliders two to a row, each one's name and value above it
  // (a narrow screen's height goes to the window).
  compact(on) {
    this.node.classList.toggle('compact', on);
  }

  // Shown or hidden; hidden, any slider it held is put back.
  show(on) {
    if (on === this.shown) return;
    this.shown = on;
    this.node.hidden = !on;
    if (!on) for (const s of this.sliders) s.letGo(true);
    else this.sync(this.mode);
  }
}

// The page's finger strip: made afresh with each build of the window (its
// sliders are the window's, with their actions), kept in step with what the
// window shows. The layout places it (node, shown, show()).
export class FingerStrip {
  constructor(page) {
    this.page = page;
    this.strip = null;
    page.hooks.on('build', () => this.rebuild());
    page.hooks.on('display', (display) => this.strip?.sync(display.mode));
  }

  get node() {
    return this.strip.node;
  }

  get shown() {
    return this.strip?.shown ?? false;
  }

  show(on) {
    this.strip.show(on);
  }

  compact(on) {
    this.strip.compact(on);
  }

  rebuild() {
    const page = this.page, form1 = page.windows.form1;
    for (const s of this.strip?.sliders ?? []) s.dispose();
    this.strip?.node.remove();
    const sliders = form1.tabOrder.filter((name) => page.built.scrollBars.has(name)).map((name) => {
      const control = page.controls.named(name);
      return {
        control,
        range: page.built.scrollBars.get(name).range,
        actions: page.sliderActions(control),
        reading: page.sliderReading(control),
        label: form1.accessible.find((a) => a.element === name)?.name ?? name,
      };
    });
    this.strip = new TouchStrip(sliders, {
      auto: () => page.operate('auto', 'click'),
      manual: () => page.operate('manual', 'click'),
      describe: () => page.description.open(),
    });
    // What the window shows now, for when the strip shows.
    this.strip.sync(page.lastDisplay?.mode);
  }
}
