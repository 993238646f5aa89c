// The browser edition's page: the main window built from the rows, the
// model ticking every 250 ms, the operator's controls wired to the model's
// actions, the description window at hand. What happens is announced on the
// page's hooks (hub.js): the strips around the window, the layout, the
// description window and the test hook listen there.
import { Clock } from './clock.js';
import { buildWindow } from './widgets.js';
import { css, pixelRect, sizeCanvas } from './surface.js';
import { Picture } from './pictures.js';
import { Controls, actOnModel, applyEvent } from './controls.js';
import { DescriptionWindow } from './description.js';
import { lastPointerType } from './pointer.js';

// The mode box, which shows the controller's mode in its word and colours.
const MODE_BOX = 'Text4';
// The picture that shows the program's name: the banner goes in it.
const BANNER_PICTURE = 'Picture2';

// A readout shows its new value from its start, whatever was typed in it.
// (Only one with the focus may have been scrolled along its line; moving
// the others would make the browser lay the page out again, readout by
// readout, every tick.)
function showReadout(node, text) {
  node.value = text;
  if (document.activeElement === node) node.scrollLeft = 0;
}

export class Page {
  // `model`: the loaded module (model.js); `hooks`: the page's hub.
  constructor(model, hooks) {
    this.model = model;
    this.windows = model.windows;
    this.hooks = hooks;
    this.controls = new Controls(model.windows);
    this.stage = document.getElementById('stage');
    this.form1 = document.getElementById('form1');
    this.ticks = 0;
    this.lastDisplay = null;
    this.layout = null;  // the layout owner (layout.js), once the start made it
    this.refuses = null;  // (role) => whether an act on the control is refused (an exercise's lock)
    this.clock = new Clock(() => this.step(), { onHeld: (ms) => this.hooks.fire('held', ms) });
    this.hooks.on('resolution', (k) => this.setResolution(k));
    this.description = new DescriptionWindow(this);
  }

  // The page's listeners in the browser, added once at the start.
  listen() {
    this.description.listen();
    // Drawn only while visible; on return, what the ticks left is drawn once.
    document.addEventListener('visibilitychange', () => {
      if (!document.hidden && this.undrawn) this.draw();
    });
    // A click on the bare grey of the window opens the description too; a
    // tap only while the window's controls are large enough to aim at (no
    // finger strip): on a small screen a finger that misses a control must
    // not cover the window. The strip has its own description button.
    this.form1.addEventListener('click', (event) => {
      if (lastPointerType() === 'touch' && this.layout?.fingerStripShown()) return;
      if (event.target === this.built.containers.get('').canvas && !this.labelAt(event)) this.description.open();
    });
  }

  // ---- The controls ----

  // The window's control for a role: its scroll bar, or its button.
  control(role) {
    const { name, kind } = this.controls.role(role);
    return kind === 'button' ? this.built.nodes.get(name) : this.built.scrollBars.get(name);
  }

  // A scenario event ({tick, kind, args}) through the window's controls, as
  // the operator's input would make it (a lesson, an opened file, a test).
  apply(event) {
    applyEvent(this.controls, event, (role) => this.control(role));
  }

  // An act of the operator on a control, whichever way it came (the
  // window's control, the finger strip's, a played event): the model's
  // action, announced as the scenario event it is; then what the model
  // shows, except while a thumb is held (the next tick shows that). This is
  // the one place an act reaches the model, so a locked control is refused
  // here.
  operate(role, act, position) {
    // A control an exercise locks does nothing (exercise.js says which);
    // the slider shows the model's position again.
    if (this.refuses?.(role)) {
      this.refresh();
      this.hooks.fire('refused', role);
      return;
    }
    actOnModel(this.model, this.controls.role(role), act, position);
    this.hooks.fire('action', this.controls.eventOf(role, act, position, this.ticks + 1));
    if (act !== 'drag') this.refresh();
  }

  // What a slider's scroll bar does (scroll_bar.js): a faceplate slider's
  // model follows a held thumb, a tuning slider changes when let go.
  sliderActions(control) {
    const act = (what) => (position) => this.operate(control.role, what, position);
    const m = this.model;
    if (control.kind === 'faceplate') {
      return { complete: act('change'), drag: act('drag'), release: act('release'), read: () => m.sliderPosition(control.index) };
    }
    return { complete: act('change'), release: act('change'), read: () => m.tuningPosition(control.index) };
  }

  // What a screen reader hears of a slider: the model's rule, in the units
  // of the slider's readout (reading 0..2 the tuning sliders, 3 a faceplate one).
  sliderReading(control) {
    const reading = control.kind === 'tuning' ? control.index : 3;
    return {
      value: (p) => this.model.spokenValue(reading, p),
      text: (p) => this.model.spokenText(reading, p),
    };
  }

  // ---- The window ----

  build() {
    this.interval = this.model.start();
    this.built = buildWindow(this.windows.form1, this.form1, {
      sliderActions: (name) => this.sliderActions(this.controls.named(name)),
      reading: (name) => this.sliderReading(this.controls.named(name)),
    });
    this.control('auto').addEventListener('click', () => this.operate('auto', 'click'));
    this.control('manual').addEventListener('click', () => this.operate('manual', 'click'));
    const describe = this.control('description');
    describe.addEventListener('click', () => this.description.open(describe));
    // The banner: the program's name and a tank-and-valve motif.
    const banner = document.createElement('img');
    banner.src = 'banner.svg';
    banner.alt = '';
    banner.className = 'banner';
    const bannerPicture = this.built.pictures.get(BANNER_PICTURE).node;
    bannerPicture.appendChild(banner);
    bannerPicture.setAttribute('aria-label', 'TARNWICK');
    // The pictures that lie unseen under the charts are no pictures to a screen reader.
    for (const entry of this.built.pictures.values()) {
      if (!entry.node.hasAttribute('aria-label')) entry.node.setAttribute('aria-hidden', 'true');
    }
    this.pictures = this.windows.pictures.map((p) =>
      new Picture(this.built.pictures.get(p.name), this.windows.backgrounds, this.windows.pictureCommands));
    this.drawPictures();
    this.refresh();
    this.hooks.fire('build');
  }

  // The state of opening, as a fresh page: tank empty, MANUAL, valve shut,
  // the trend cleared; the clock as it was.
  restart() {
    const running = this.clock.running;
    this.stop();
    this.description.remove();
    this.form1.replaceChildren();
    this.ticks = 0;
    this.lastDisplay = null;
    this.undrawn = false;
    this.build();
    this.clock.setBase(this.interval);
    if (running) this.run();
    this.hooks.fire('restart');
  }

  // A label on the window surface swallows the click.
  labelAt(event) {
    const r = this.form1.getBoundingClientRect();
    const scale = r.width / this.form1.offsetWidth;
    const x = (event.clientX - r.left) / scale, y = (event.clientY - r.top) / scale;
    return [...this.built.containers.get('').drawn].some((e) => {
      if (!e.visible || e.kind !== 'Label') return false;
      const b = pixelRect(e.left, e.top, e.width, e.height);
      return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
    });
  }

  // k device pixels to a window pixel, on every surface of the window.
  setResolution(k) {
    const built = this.built;
    for (const c of built.containers.values()) if (c.k !== k) c.setResolution(k);
    for (const bar of built.scrollBars.values()) if (bar.k !== k) bar.setResolution(k);
    for (const picture of this.pictures ?? []) if (picture.k !== k) picture.setResolution(k);
    // The pictures nothing draws on (the banner's, those under the charts)
    // are blank at any size; they keep the size they cover all the same.
    const drawn = new Set((this.pictures ?? []).map((picture) => picture.canvas));
    for (const entry of built.pictures.values()) {
      if (!drawn.has(entry.canvas) && entry.k !== k) {
        entry.k = k;
        sizeCanvas(entry.canvas, entry.width, entry.height, k);
      }
    }
    for (const c of built.containers.values()) if (c.dirty) c.paint();
  }

  drawPictures() {
    this.pictures.forEach((picture, i) => {
      picture.replay(this.model.commands(i));
      this.model.resetCommands(i);
    });
  }

  // Puts what the model shows on the elements; only what changed is touched.
  refresh() {
    const d = this.model.display();
    const last = this.lastDisplay;
    const w = this.windows;
    d.readouts.forEach((text, i) => {
      if (last && last.readouts[i] === text) return;
      showReadout(this.built.nodes.get(w.readouts[i]), text);
    });
    w.moving.forEach((name, i) => {
      if (last && last.top[i] === d.top[i] && last.height[i] === d.height[i]) return;
      const e = this.built.drawn.get(name);
      e.container.change(e, () => {
        e.top = d.top[i];
        e.height = d.height[i];
      });
    });
    w.switchedLines.forEach((name, i) => {
      if (last && last.lineVisible[i] === d.lineVisible[i]) return;
      const e = this.built.drawn.get(name);
      e.container.change(e, () => { e.visible = d.lineVisible[i]; });
    });
    if (!last || last.mode.text !== d.mode.text) {
      const mode = this.built.nodes.get(MODE_BOX);
      showReadout(mode, d.mode.text);
      mode.style.color = css(d.mode.colour);
      mode.style.background = css(d.mode.background);
    }
    for (const c of this.built.containers.values()) if (c.dirty) c.paint();
    for (const bar of this.built.scrollBars.values()) bar.sync();
    this.lastDisplay = d;
    this.hooks.fire('display', d);
  }

  // ---- The ticks ----

  // One tick of the model, then every display (while the page is seen).
  tick() {
    this.model.tick();
    ++this.ticks;
    this.firstTickAt ??= performance.now();  // ms since the page began to load
    if (document.hidden) {
      this.undrawn = true;
      return;
    }
    this.draw();
  }

  draw() {
    this.undrawn = false;
    this.drawPictures();
    this.refresh();
  }

  // A tick of the clock, announced before and after.
  step() {
    this.hooks.fire('beforeTick');
    this.tick();
    this.hooks.fire('tick');
  }

  // One interval drives everything (clock.js): a beat that comes late runs
  // one tick, lost time is lost, never caught up in a burst.
  run() {
    this.clock.setBase(this.interval);
    this.clock.start();
    this.hooks.fire('run');
  }

  stop() {
    this.clock.stop();
    this.hooks.fire('stop');
  }

  // ---- The layout's, as the test hook's users read and set them ----
  get scale() { return this.layout?.scale; }
  get view() { return this.layout?.view; }
  get fixedScale() { return this.layout?.fixedScale ?? false; }
  set fixedScale(fixed) { this.layout.fixedScale = fixed; }
  fit() { this.layout.place(); }
  fitToScreen() { this.layout.fitToScreen(); }
}
