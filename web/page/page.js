// The browser edition's page: the main window built from the rows, the
// model ticking every 250 ms, the operator's controls wired to the model's
// actions, and the description window as a movable panel. The classroom
// strip around the window (classroom.js) works through the hooks marked
// below: the clock, the ticks, a restart and the room it takes.
import { loadModel } from './model.js';
import { Clock } from './clock.js';
import { installClassroom } from './classroom.js';
import { ThinLines, CAP_BEGIN, CAP_END, wideLineRows, PenFill } from './pixels.js';
import { buildWindow, css, px, pixelRect, TWIPS_PER_PIXEL, sizeCanvas, surfaceContext, scaledCoordinate, scaledWidth, viewportSize } from './widgets.js';
import { TouchStrip, lastPointerType } from './touch_strip.js';

const FACEPLATE = ['VScroll1(0)', 'VScroll1(1)', 'VScroll1(2)'];
const TUNING = ['HScroll1', 'HScroll2', 'HScroll3'];
const PICTURE_CLEAR = 1, PICTURE_BACKGROUND = 2, PICTURE_LINES = 3;

function base64Bytes(text) {
  const raw = atob(text);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
  return bytes;
}

// ---- Pictures ----

// Renders a background drawing stretched over a picture's inner area of w x h
// device pixels: panels filled, lines one (device) pixel wide at any scale,
// texts in the chart face scaled with the area's height.
function renderBackground(g, drawing, w, h, background) {
  g.fillStyle = css(background);
  g.fillRect(0, 0, w, h);
  const sx = w / drawing.gridWidth, sy = h / drawing.gridHeight;
  for (const item of drawing.items) {
    const colour = css(item.colour);
    if (item.kind === 'Panel') {
      const x1 = item.x1 * sx, y1 = item.y1 * sy;
      g.fillStyle = colour;
      g.fillRect(Math.round(x1), Math.round(y1), Math.round(item.x2 * sx) - Math.round(x1), Math.round(item.y2 * sy) - Math.round(y1));
    } else if (item.kind === 'Line') {
      // One pixel wide at any scale, with square ends, as the desktop draws them.
      g.fillStyle = colour;
      g.beginPath();
      new ThinLines(w, h, (x, y) => g.rect(x, y, 1, 1))
        .line(item.x1 * sx, item.y1 * sy, item.x2 * sx, item.y2 * sy, CAP_BEGIN | CAP_END);
      g.fill();
    } else {
      g.save();
      g.fillStyle = colour;
      g.font = `${item.bold ? 'bold ' : ''}${Math.max(1, Math.round(item.emHeight * sy))}px "Tarnwick Sans", Arial, sans-serif`;
      g.textBaseline = 'middle';
      g.textAlign = item.align;
      let x = item.x1 * sx, y = item.y1 * sy;
      const cw = (item.x2 - item.x1) * sx, ch = (item.y2 - item.y1) * sy;
      if (!item.upward) {
        const tx = item.align === 'left' ? x : item.align === 'right' ? x + cw : x + cw / 2;
        g.fillText(item.text, tx, y + ch / 2);
      } else {
        // Reads upward from the cell's bottom-left corner.
        g.translate(x, y + ch);
        g.rotate(-Math.PI / 2);
        const tx = item.align === 'left' ? 0 : item.align === 'right' ? ch : ch / 2;
        g.fillText(item.text, tx, cw / 2);
      }
      g.restore();
    }
  }
}

// A picture's pixels are kept here and put on its canvas once per replay:
// every line is set pixel by pixel, as the desktop draws them unsmoothed.
// The model's commands are in window pixels of the picture; they are drawn
// at k device pixels to a window pixel, pens k times as wide.
//
// Only what changed is touched: a drawing the same as the last is not
// drawn again (a chart's lines while the plant is steady), and where a
// drawing starts from the same clear area or background as the last, only
// the rectangles the last one drew on are given back their base pixels,
// and only those and the new ones are put on the canvas. At three device
// pixels to a window pixel a chart's area is some 200,000 pixels; its two
// lines cover a few thousand.
const opaque = (c) => (0xff000000 | (c & 0xffffff)) >>> 0;  // 0x00BBGGRR to RGBA in memory
const MARKS = 8;  // more rectangles than this are kept as the one around them

class Picture {
  constructor(entry, drawings) {
    this.canvas = entry.canvas;
    this.width = entry.width;    // the inner area in window pixels
    this.height = entry.height;
    this.g = surfaceContext(this.canvas, { alpha: false });
    this.background = entry.background;
    this.drawings = drawings;
    // The last drawing's commands (the first lastLength floats), to see
    // whether the next one differs and to draw it again at another size.
    this.last = new Float32Array(0);
    this.lastLength = 0;
    this.setResolution(1);
  }

  // Device pixels to a window pixel: a new buffer, and the last drawing again.
  setResolution(k) {
    this.k = k;
    sizeCanvas(this.canvas, this.width, this.height, k);
    this.cache = new Map();
    const w = this.canvas.width, h = this.canvas.height;
    this.image = this.g.createImageData(w, h);
    this.pixels = new Uint32Array(this.image.data.buffer);
    this.pixels.fill(opaque(this.background));
    // What the pixels hold: the base they were last cleared to or given
    // (-1 the clear colour, else a background's id; null not known), and
    // the rectangles [x0, y0, x1, y1) drawn on it since.
    this.base = null;
    this.marks = [];
    this.g.putImageData(this.image, 0, 0);
    if (this.lastLength > 0) this.replay(this.last.subarray(0, this.lastLength), false);
  }

  // The pixels of a background drawing rendered over the whole area, once.
  backgroundPixels(id) {
    if (!this.cache.has(id)) {
      const w = this.canvas.width, h = this.canvas.height;
      const off = document.createElement('canvas');
      off.width = w;
      off.height = h;
      const g = off.getContext('2d', { willReadFrequently: true });
      renderBackground(g, this.drawings[id], w, h, this.background);
      const data = g.getImageData(0, 0, w, h).data;
      const pixels = new Uint32Array(data.buffer.slice(0));
      for (let k = 0; k < pixels.length; ++k) pixels[k] = (pixels[k] | 0xff000000) >>> 0;
      this.cache.set(id, pixels);
    }
    return this.cache.get(id);
  }

  // Whether `commands` are the last drawing's, float for float.
  sameAsLast(commands) {
    if (commands.length !== this.lastLength) return false;
    const last = this.last;
    for (let i = 0; i < commands.length; ++i) if (commands[i] !== last[i]) return false;
    return true;
  }

  keep(commands) {
    if (this.last.length < commands.length) this.last = new Float32Array(Math.max(commands.length, 2 * this.last.length));
    this.last.set(commands);
    this.lastLength = commands.length;
  }

  // The base's pixels back over the rectangle [x0, x1) x [y0, y1).
  restore(base, x0, y0, x1, y1) {
    const w = this.canvas.width, pixels = this.pixels;
    const whole = x0 === 0 && x1 === w;  // rows whole: one stretch of memory
    if (base < 0) {
      const colour = opaque(this.background);
      if (whole) pixels.fill(colour, y0 * w, y1 * w);
      else for (let y = y0; y < y1; ++y) pixels.fill(colour, y * w + x0, y * w + x1);
    } else {
      const from = this.backgroundPixels(base);
      if (whole) pixels.set(from.subarray(y0 * w, y1 * w), y0 * w);
      else for (let y = y0; y < y1; ++y) pixels.set(from.subarray(y * w + x0, y * w + x1), y * w + x0);
    }
  }

  // Replays one tick's commands; runs of one pen are one batch of lines.
  // Each drawing starts afresh (a clear or a background), so the last one's
  // commands are all it takes to draw the picture again.
  replay(commands, keep = true) {
    if (commands.length === 0) return;
    if (keep) {
      if (this.sameAsLast(commands)) return;
      this.keep(commands);
    }
    const w = this.canvas.width, h = this.canvas.height, pixels = this.pixels, k = this.k;
    const d = (v) => scaledCoordinate(v, k);
    let colour = 0;
    const set = (x, y) => { pixels[y * w + x] = colour; };
    const pen = new PenFill(pixels, w);
    // The rectangles to put on the canvas, and those drawn on the base.
    let changed = [], drawn = this.marks;
    const mark = (x0, y0, x1, y1) => {
      x0 = Math.max(0, Math.floor(x0)); y0 = Math.max(0, Math.floor(y0));
      x1 = Math.min(w, Math.ceil(x1)); y1 = Math.min(h, Math.ceil(y1));
      if (x0 < x1 && y0 < y1) drawn.push([x0, y0, x1, y1]);
    };
    for (let i = 0; i < commands.length;) {
      const op = commands[i++];
      if (op === PICTURE_CLEAR || op === PICTURE_BACKGROUND) {
        const base = op === PICTURE_CLEAR ? -1 : commands[i++];
        if (base === this.base) {
          for (const r of this.marks) this.restore(base, ...r);
          changed.push(...this.marks);
        } else if (base < 0) {
          pixels.fill(opaque(this.background));
          changed = [[0, 0, w, h]];
        } else {
          pixels.set(this.backgroundPixels(base));
          changed = [[0, 0, w, h]];
        }
        this.base = base;
        drawn = [];
      } else if (op === PICTURE_LINES) {
        colour = opaque(commands[i++]);
        pen.colour = colour;
        const width = scaledWidth(Math.max(1, commands[i++]), k), n = commands[i++];
        // Where the lines fall: each line's box when they are few, else
        // the box around all of them; a pen's half width and two pixels
        // for the ends' caps and rounding.
        const reach = width / 2 + 2;
        let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
        for (let j = 0; j < n; ++j) {
          const ax = d(commands[i + 4 * j]), ay = d(commands[i + 4 * j + 1]);
          const bx = d(commands[i + 4 * j + 2]), by = d(commands[i + 4 * j + 3]);
          if (n <= 4) {
            mark(Math.min(ax, bx) - reach, Math.min(ay, by) - reach, Math.max(ax, bx) + reach, Math.max(ay, by) + reach);
          } else {
            x0 = Math.min(x0, ax, bx); y0 = Math.min(y0, ay, by);
            x1 = Math.max(x1, ax, bx); y1 = Math.max(y1, ay, by);
          }
        }
        if (n > 4) mark(x0 - reach, y0 - reach, x1 + reach, y1 + reach);
        if (width <= 1) {
          const thin = new ThinLines(w, h, set);
          for (let j = 0; j < n; ++j, i += 4) thin.line(d(commands[i]), d(commands[i + 1]), d(commands[i + 2]), d(commands[i + 3]));
        } else {
          // Wider lines with flat ends.
          for (let j = 0; j < n; ++j, i += 4) {
            wideLineRows(d(commands[i]), d(commands[i + 1]), d(commands[i + 2]), d(commands[i + 3]), width, w, h, pen.run, pen.block);
          }
          pen.flush();
        }
      } else {
        throw new Error(`unknown picture command ${op}`);
      }
    }
    if (drawn.length > MARKS) drawn = [enclosing(drawn)];
    this.marks = drawn;
    changed.push(...drawn);
    if (changed.length > MARKS) changed = [enclosing(changed)];
    for (const [x0, y0, x1, y1] of changed) this.g.putImageData(this.image, 0, 0, x0, y0, x1 - x0, y1 - y0);
  }
}

// The rectangle around rectangles [x0, y0, x1, y1).
function enclosing(rects) {
  return rects.reduce((a, r) => [Math.min(a[0], r[0]), Math.min(a[1], r[1]), Math.max(a[2], r[2]), Math.max(a[3], r[3])]);
}

// A readout shows its new value from its start, whatever was typed in it.
// (Only one with the focus may have been scrolled along its line; moving
// the others would make the browser lay the page out again, readout by
// readout, every tick.)
function showReadout(node, text) {
  node.value = text;
  if (document.activeElement === node) node.scrollLeft = 0;
}

// ---- The page ----

class Page {
  constructor(model) {
    this.model = model;
    this.windows = model.windows;
    this.stage = document.getElementById('stage');
    this.form1 = document.getElementById('form1');
    this.ticks = 0;
    this.lastDisplay = null;
    // Hooks: called before and after each tick of the clock, after each
    // build of the window; the room (CSS px) kept free beside the window.
    this.beforeTick = [];
    this.afterTick = [];
    this.afterBuild = [];
    this.reserve = { width: 0, height: 0 };
    this.clock = new Clock(() => this.step());
    // Drawn only while visible; on return, what the ticks left is drawn once.
    document.addEventListener('visibilitychange', () => {
      if (!document.hidden && this.undrawn) this.draw();
    });
  }

  sliderActions(name) {
    const m = this.model;
    const faceplate = FACEPLATE.indexOf(name);
    if (faceplate >= 0) {
      return {
        complete: (p) => { m.changeSlider(faceplate, p); this.refresh(); },
        drag: (p) => m.dragSlider(faceplate, p),
        release: () => { m.releaseSlider(faceplate); this.refresh(); },
        read: () => m.sliderPosition(faceplate),
      };
    }
    const tuning = TUNING.indexOf(name);
    return {
      complete: (p) => { m.changeTuning(tuning, p); this.refresh(); },
      release: (p) => { m.changeTuning(tuning, p); this.refresh(); },
      read: () => m.tuningPosition(tuning),
    };
  }

  // What a screen reader hears of a slider: the model's rule, in the units
  // of the slider's readout.
  sliderReading(name) {
    const tuning = TUNING.indexOf(name);
    const reading = tuning >= 0 ? tuning : 3;
    return {
      value: (p) => this.model.spokenValue(reading, p),
      text: (p) => this.model.spokenText(reading, p),
    };
  }

  build() {
    this.interval = this.model.start();
    this.built = buildWindow(this.windows.form1, this.form1, {
      sliderActions: (name) => this.sliderActions(name),
      reading: (name) => this.sliderReading(name),
    });
    const nodes = this.built.nodes;
    const clickAuto = () => { this.model.clickAuto(); this.refresh(); };
    const clickManual = () => { this.model.clickManual(); this.refresh(); };
    nodes.get('Command1').addEventListener('click', clickAuto);
    nodes.get('Command2').addEventListener('click', clickManual);
    nodes.get('Command3').addEventListener('click', () => this.openDescription(nodes.get('Command3')));
    // A click on the bare grey of the window opens the description too; a
    // tap only while the window's controls are large enough to aim at (no
    // finger strip): on a small screen a finger that misses a control must
    // not cover the window. The strip has its own description button.
    this.form1.addEventListener('click', (event) => {
      if (lastPointerType() === 'touch' && this.touchStrip?.shown) return;
      if (event.target === this.built.containers.get('').canvas && !this.labelAt(event)) this.openDescription();
    });
    // The controls at finger size, for small and touch screens
    // (touch_strip.js): the same actions as the window's own.
    this.touchStrip?.node.remove();
    const form1 = this.windows.form1;
    this.touchStrip = new TouchStrip(this.stage, form1.tabOrder.filter((name) => this.built.scrollBars.has(name)), (name) => ({
      range: this.built.scrollBars.get(name).range,
      actions: this.sliderActions(name),
      reading: this.sliderReading(name),
      label: form1.accessible.find((a) => a.element === name)?.name ?? name,
    }), { auto: clickAuto, manual: clickManual, describe: () => this.openDescription() });
    // The banner: the program's name and a tank-and-valve motif.
    const banner = document.createElement('img');
    banner.src = 'banner.svg';
    banner.alt = '';
    banner.className = 'banner';
    const bannerPicture = this.built.pictures.get('Picture2').node;
    bannerPicture.appendChild(banner);
    bannerPicture.setAttribute('aria-label', 'TARNWICK');
    // The pictures that lie unseen under the charts are no pictures to a screen reader.
    for (const entry of this.built.pictures.values()) {
      if (!entry.node.hasAttribute('aria-label')) entry.node.setAttribute('aria-hidden', 'true');
    }
    this.pictures = this.windows.pictures.map((p) => new Picture(this.built.pictures.get(p.name), this.windows.backgrounds));
    this.drawPictures();
    this.refresh();
    if (!this.following) {
      this.following = true;
      window.addEventListener('resize', () => this.fit());
      window.matchMedia?.('(pointer: coarse)').addEventListener?.('change', () => this.fit());
      // Escape closes the description window wherever the focus is, unless
      // a control took it for itself (a held slider thumb goes back).
      document.addEventListener('keydown', (event) => {
        if (event.key === 'Escape' && !event.defaultPrevented) this.closeDescription();
      });
      this.watchRatio();
      this.makeZoomBar();
      // Printed at 0.95 of the window's size (the print style): the surfaces
      // drawn for a printer's finer pixels, then again for the screen.
      window.addEventListener('beforeprint', () => this.setResolution(0.95 * 3));
      window.addEventListener('afterprint', () => this.fit());
    }
    this.fit();
    for (const hook of this.afterBuild) hook();
  }

  // A change of the screen's pixel ratio (browser zoom, another screen)
  // raises no resize event of its own in every browser: a media query for
  // the present ratio tells when it stops holding.
  watchRatio() {
    const query = matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
    const changed = () => {
      query.removeEventListener('change', changed);
      this.fit();
      this.watchRatio();
    };
    query.addEventListener('change', changed);
  }

  // Above the window while it is zoomed: how much, and the way back to fit.
  makeZoomBar() {
    const bar = document.createElement('div');
    bar.id = 'zoombar';
    bar.hidden = true;
    const text = document.createElement('span');
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = 'Fit to the screen';
    button.addEventListener('click', () => this.fitToScreen());
    bar.append(text, button);
    document.body.insertBefore(bar, this.stage);
    this.zoomBar = { bar, text };
  }

  fitToScreen() {
    this.zoom = 1;
    this.fixedScale = false;
    this.fit();
  }

  // The state of opening, as a fresh page: tank empty, MANUAL, valve shut,
  // the trend cleared; the clock as it was.
  restart() {
    const running = this.clock.running;
    this.stop();
    document.getElementById('form2')?.remove();
    this.form1.replaceChildren();
    this.ticks = 0;
    this.lastDisplay = null;
    this.undrawn = false;
    this.build();
    this.clock.setBase(this.interval);
    if (running) this.run();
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

  // Scaled to fit the browser window, proportions kept, times the browser's
  // zoom since the fit: zoomed in, the window grows on screen and the page
  // scrolls; "Fit to the screen" fits it again. With the finger strip, it
  // fits what the strip leaves.
  fit() {
    this.followRatio();
    if (this.fixedScale) {
      this.setScale(this.scale);
      return;
    }
    const w = this.form1.offsetWidth, h = this.form1.offsetHeight;
    // The finger strip, where shown, takes its room first; the zoom acts on
    // the window alone: the room the classroom strip keeps stays its own.
    const room = viewportSize();
    const whole = Math.min(room.width / w, room.height / h);
    const area = this.touchStrip ? this.touchStrip.place(whole, w, h, room) : room;
    const scale = Math.min((area.width * this.zoom - this.reserve.width) / w, (area.height * this.zoom - this.reserve.height) / h);
    this.setScale(scale > 0 ? scale : 1);
  }

  // Tells browser zoom from a move to another screen when the pixel ratio
  // changes: zoom keeps the browser window's size in device pixels (its CSS
  // pixels grow), another screen keeps its size in CSS pixels.
  followRatio() {
    const ratio = window.devicePixelRatio, w = window.innerWidth, h = window.innerHeight;
    const last = this.view;
    this.view = { ratio, w, h };
    this.zoom ??= 1;
    if (!last || last.ratio === ratio) return;
    const close = (a, b) => Math.abs(a - b) <= 2 * Math.max(ratio, last.ratio);
    if (close(w * ratio, last.w * last.ratio) && close(h * ratio, last.h * last.ratio)) this.zoom *= ratio / last.ratio;
  }

  // The main window and the description window are scaled alike; every
  // surface is drawn at the device pixels it covers.
  setScale(scale) {
    this.scale = scale;
    const ratio = window.devicePixelRatio || 1;
    this.form1.style.transform = `scale(${scale})`;
    // Whole CSS pixels before the scale (browsers round outline widths).
    this.form1.style.setProperty('--ring', `${Math.ceil(2 / scale)}px`);
    const panel = document.getElementById('form2');
    if (panel) {
      panel.style.transform = `scale(${scale})`;
      this.keepInView(panel);
    }
    // The stage on whole device pixels, centred across, so that the
    // surfaces' pixels fall on the screen's; rounded up, so that the scaled
    // window lies wholly inside it and nothing placed after the stage (the
    // finger strip) overlaps its last row (the epsilon keeps an exact fit
    // from growing by a pixel through rounding error).
    const whole = (v) => Math.ceil(v * ratio - 1e-6) / ratio;
    const w = whole(this.form1.offsetWidth * scale);
    const h = whole(this.form1.offsetHeight * scale);
    this.stage.style.width = `${w}px`;
    this.stage.style.height = `${h}px`;
    const room = document.documentElement.clientWidth - w;
    this.stage.style.marginLeft = `${Math.max(0, Math.floor((room / 2) * ratio) / ratio)}px`;
    this.setResolution(scale * ratio);
    if (this.zoomBar) {
      const zoomed = !this.fixedScale && Math.abs(this.zoom - 1) > 0.005;
      this.zoomBar.bar.hidden = !zoomed;
      this.zoomBar.text.textContent = `Zoomed to ${Math.round(this.zoom * 100)} % of the fit: `;
    }
  }

  // k device pixels to a window pixel, on every surface of both windows.
  setResolution(k) {
    const all = [this.built, this.panelBuilt].filter(Boolean);
    for (const built of all) {
      for (const c of built.containers.values()) if (c.k !== k) c.setResolution(k);
      for (const bar of built.scrollBars.values()) if (bar.k !== k) bar.setResolution(k);
    }
    for (const picture of this.pictures ?? []) if (picture.k !== k) picture.setResolution(k);
    // The pictures nothing draws on (the banner's, those under the charts)
    // are blank at any size; they keep the size they cover all the same.
    const drawn = new Set((this.pictures ?? []).map((picture) => picture.canvas));
    for (const entry of this.built.pictures.values()) {
      if (!drawn.has(entry.canvas) && entry.k !== k) {
        entry.k = k;
        sizeCanvas(entry.canvas, entry.width, entry.height, k);
      }
    }
    for (const built of all) for (const c of built.containers.values()) if (c.dirty) c.paint();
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
      const mode = this.built.nodes.get('Text4');
      showReadout(mode, d.mode.text);
      mode.style.color = css(d.mode.colour);
      mode.style.background = css(d.mode.background);
    }
    for (const c of this.built.containers.values()) if (c.dirty) c.paint();
    for (const bar of this.built.scrollBars.values()) bar.sync();
    this.touchStrip?.sync(d.mode, css);
    this.lastDisplay = d;
  }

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

  // A tick of the clock: the hooks around the tick.
  step() {
    for (const hook of this.beforeTick) hook();
    this.tick();
    for (const hook of this.afterTick) hook();
  }

  // One interval drives everything (clock.js): a beat that comes late runs
  // one tick, lost time is lost, never caught up in a burst.
  run() {
    this.clock.setBase(this.interval);
    this.clock.start();
  }

  stop() {
    this.clock.stop();
  }

  // ---- The description window ----
  // `opener`: the control that asked for it, which takes the focus back
  // when it closes (the DETAIL DESCRIPTION button where none had the focus).
  openDescription(opener = document.activeElement) {
    let panel = document.getElementById('form2');
    if (panel) {
      // Shown again: in view and in front, its text and edits kept.
      panel.hidden = false;
      this.keepInView(panel);
      this.raiseDescription(panel);
      return;
    }
    const button = this.built.nodes.get('Command3');
    this.opener = opener && opener !== document.body && this.form1.contains(opener) ? opener : button;
    const layout = this.windows.form2;
    panel = document.createElement('section');
    panel.id = 'form2';
    panel.className = 'panel';
    panel.setAttribute('role', 'dialog');
    panel.setAttribute('aria-labelledby', 'form2-title');
    // The title bar: the window's heading; it takes the focus, and the
    // arrow keys move the window by it (10 px a press, 1 px with Shift).
    const title = document.createElement('h2');
    title.id = 'form2-title';
    title.className = 'titlebar';
    title.textContent = layout.title;
    title.tabIndex = 0;
    title.title = 'Drag, or use the arrow keys, to move this window';
    const client = document.createElement('div');
    panel.append(title, client);
    document.body.appendChild(panel);
    const built = buildWindow(layout, client, { sliderActions: () => ({}), reading: () => null });
    this.panelBuilt = built;
    const text = built.nodes.get('Text1');
    text.value = this.windows.description.join('\r\n');
    text.maxLength = text.value.length + 1024;  // as the desktop's: its text and 1,024 characters more
    built.nodes.get('Command1').addEventListener('click', () => this.closeDescription());  // closing unloads it
    title.addEventListener('keydown', (event) => {
      const step = event.shiftKey ? 1 : 10;
      const moves = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] };
      const move = moves[event.key];
      if (!move) return;
      event.preventDefault();
      panel.style.left = `${panel.offsetLeft + move[0]}px`;
      panel.style.top = `${panel.offsetTop + move[1]}px`;
      this.keepInView(panel);
    });
    this.makeMovable(panel, title);
    // Scaled about its top left corner, as the main window is, and opened
    // 40 window pixels in from the main window's corner.
    const scale = this.scale ?? 1;
    panel.style.transform = `scale(${scale})`;
    const r = this.form1.getBoundingClientRect();
    panel.style.left = `${Math.max(0, Math.round(r.left + 40 * scale))}px`;
    panel.style.top = `${Math.max(0, Math.round(r.top + 40 * scale))}px`;
    this.keepInView(panel);
    this.raiseDescription(panel);
    this.setResolution(scale * (window.devicePixelRatio || 1));
    if (lastPointerType() === 'touch') {
      // Opened by a finger: the focus on the panel, not in its text, so that
      // no on-screen keyboard rises.
      panel.tabIndex = -1;
      panel.focus({ preventScroll: true });
    } else {
      text.focus();
      text.setSelectionRange(0, 0);
    }
    text.scrollTop = 0;
  }

  // Closing unloads it; the focus goes back to the control that opened it.
  closeDescription() {
    const panel = document.getElementById('form2');
    if (!panel) return;
    const hadFocus = panel.contains(document.activeElement) || document.activeElement === document.body;
    panel.remove();
    this.panelBuilt = null;
    if (hadFocus && this.opener?.isConnected) this.opener.focus();
  }

  // Above everything else on the page.
  raiseDescription(panel) {
    panel.style.zIndex = '1000';
  }

  // Moves the panel back within the browser window: all of it where it
  // fits, else its title bar's left end, so that it can always be dragged.
  keepInView(panel) {
    const r = panel.getBoundingClientRect();
    const vw = document.documentElement.clientWidth, vh = document.documentElement.clientHeight;
    const left = Math.max(0, Math.min(panel.offsetLeft, vw - r.width));
    const top = Math.max(0, Math.min(panel.offsetTop, vh - r.height));
    if (left !== panel.offsetLeft) panel.style.left = `${Math.floor(left)}px`;
    if (top !== panel.offsetTop) panel.style.top = `${Math.floor(top)}px`;
  }

  makeMovable(panel, handle) {
    let grab = null;
    handle.addEventListener('pointerdown', (event) => {
      grab = { x: event.clientX - panel.offsetLeft, y: event.clientY - panel.offsetTop };
      handle.setPointerCapture(event.pointerId);
    });
    handle.addEventListener('pointermove', (event) => {
      if (!grab) return;
      panel.style.left = `${Math.max(0, event.clientX - grab.x)}px`;
      panel.style.top = `${Math.max(0, event.clientY - grab.y)}px`;
    });
    handle.addEventListener('pointerup', () => { grab = null; });
    handle.addEventListener('lostpointercapture', () => { grab = null; });
  }
}

// ---- Test hook (not shown to users) ----
// window.tarnwickTest plays operator events through the page's own controls
// and ticks, and returns the trace tool's CSV; it can stop the timer and set
// the scale, so that a test can take the window's picture at a given tick.
function installTestHook(page) {
  const bars = page.built.scrollBars;
  const apply = (event) => {
    const [a, b] = event.args;
    switch (event.kind) {
      case 'slider': return bars.get(FACEPLATE[a]).change(b);
      case 'drag': return bars.get(FACEPLATE[a]).dragThumbTo(b);
      case 'release': return bars.get(FACEPLATE[a]).releaseThumb();
      case 'gain': return bars.get('HScroll1').change(a);
      case 'integral': return bars.get('HScroll2').change(a);
      case 'derivative': return bars.get('HScroll3').change(a);
      case 'auto': return page.built.nodes.get('Command1').click();
      case 'manual': return page.built.nodes.get('Command2').click();
    }
    throw new Error(`unknown event ${event.kind}`);
  };
  // Tick times (performance.now(), ms) while `recording`.
  const tickTimes = [];
  let recording = false;
  const tick = page.tick.bind(page);
  page.tick = () => {
    tick();
    if (recording) tickTimes.push(performance.now());
  };
  window.tarnwickTest = {
    page,
    record(on) {
      recording = on;
      if (on) tickTimes.length = 0;
      return performance.now();
    },
    tickTimes: () => tickTimes.slice(),
    // Holds the page's only thread for `ms`, as a stalled tab would be.
    stall(ms) {
      const end = performance.now() + ms;
      while (performance.now() < end) { /* busy */ }
      return performance.now();
    },
    ticks: () => page.ticks,
    stop: () => page.stop(),
    run: () => page.run(),
    setScale: (scale) => { page.fixedScale = true; page.setScale(scale); },
    // Starts afresh and plays `events` ({tick, kind, args}) for `ticks` ticks.
    play(events, ticks) {
      page.stop();
      page.closeDescription();
      page.form1.replaceChildren();
      page.ticks = 0;
      page.lastDisplay = null;
      page.build();
      const rows = [page.model.csvHeader(), '\n'];
      let next = 0;
      for (let tick = 1; tick <= ticks; ++tick) {
        while (next < events.length && events[next].tick === tick) apply(events[next++]);
        page.tick();
        rows.push(page.model.csvRow());
      }
      return rows.join('');
    },
  };
}

// What the page shows in place of the window when it cannot start: a
// heading and a sentence, replacing the message that stood while it loaded.
function showFailure(heading, text) {
  document.body.classList.remove('loading');
  document.body.classList.add('failed');
  const message = document.getElementById('message');
  if (!message) return;
  const h = document.createElement('h2');
  h.textContent = heading;
  const p = document.createElement('p');
  p.textContent = text;
  message.replaceChildren(h, p);
}

// A host's Content-Security-Policy without 'wasm-unsafe-eval' refuses to
// compile the model: the browser reports a violation of its script rule
// (blocked "wasm-eval") and the compile fails.
let wasmRefused = false;
document.addEventListener('securitypolicyviolation', (event) => {
  if (event.blockedURI === 'wasm-eval' || /wasm/.test(event.blockedURI ?? '')) wasmRefused = true;
});
const refusedByPolicy = (error) => wasmRefused ||
  (error instanceof WebAssembly.CompileError && /Content.Security.Policy|CSP|unsafe-eval/i.test(error.message));

async function main() {
  if (typeof WebAssembly !== 'object') throw new Error('this browser has no WebAssembly, which runs the model');
  if (typeof TARNWICK_WASM_BASE64 !== 'string') {
    throw new Error('the model file tarnwick-wasm.js, which belongs beside index.html, did not load');
  }
  // Captions are measured for wrapping on the canvas and the charts draw
  // their texts: the faces must be there first. Every face the style sheet
  // declares is loaded by itself, once the sheet is in (WebKit runs this
  // before it; its document.fonts.load() then resolves without loading the
  // site's face, and the charts were drawn in a fallback).
  if (document.readyState !== 'complete') await new Promise((r) => window.addEventListener('load', r, { once: true }));
  await Promise.all([...document.fonts].map((face) => face.load().catch(() => null)));
  const model = await loadModel(base64Bytes(TARNWICK_WASM_BASE64));
  const page = new Page(model);
  page.build();
  installTestHook(page);
  installClassroom(page);
  page.run();
  document.body.classList.remove('loading');
  document.body.classList.add('ready');
}

main().catch((error) => {
  if (refusedByPolicy(error)) {
    showFailure('This web host does not allow WebAssembly',
      'Tarnwick\'s model runs as WebAssembly, and this site\'s Content-Security-Policy forbids compiling it. ' +
      'The host must allow it by adding \'wasm-unsafe-eval\' to the policy\'s script-src, for example ' +
      '"Content-Security-Policy: default-src \'self\'; script-src \'self\' \'wasm-unsafe-eval\'" ' +
      '(Safari before 16 needs \'unsafe-eval\' instead). Opened from a folder on this computer, the page runs as it is.');
  } else {
    showFailure('Tarnwick could not start', `${error.message}.`);
  }
  throw error;
});
