// The browser edition's page: the main window built from the rows, the
// model ticking every 250 ms, the operator's controls wired to the model's
// actions, and the description window as a movable panel. The classroom
// strip around the window (classroom.js) works through the hooks marked
// below: the clock, the ticks, a restart and the room it takes.
import { loadModel } from './model.js';
import { Clock } from './clock.js';
import { installClassroom } from './classroom.js';
import { ThinLines, CAP_BEGIN, CAP_END, wideLine } from './pixels.js';
import { buildWindow, css, px, pixelRect, TWIPS_PER_PIXEL } from './widgets.js';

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

// Renders a background drawing stretched over a picture's inner area: panels
// filled, lines one pixel wide, texts in the chart face.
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
      g.font = `${item.bold ? 'bold ' : ''}${Math.max(1, Math.round(item.emHeight * sy))}px "Liberation Sans", Arial, sans-serif`;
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
const opaque = (c) => (0xff000000 | (c & 0xffffff)) >>> 0;  // 0x00BBGGRR to RGBA in memory

class Picture {
  constructor(entry, drawings) {
    this.canvas = entry.canvas;
    this.g = this.canvas.getContext('2d', { alpha: false });
    this.background = entry.background;
    this.drawings = drawings;
    this.cache = new Map();
    const w = this.canvas.width, h = this.canvas.height;
    this.image = this.g.createImageData(Math.max(1, w), Math.max(1, h));
    this.pixels = new Uint32Array(this.image.data.buffer);
    this.pixels.fill(opaque(this.background));
    this.g.putImageData(this.image, 0, 0);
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

  // Replays one tick's commands; runs of one pen are one batch of lines.
  replay(commands) {
    if (commands.length === 0) return;
    const w = this.canvas.width, h = this.canvas.height, pixels = this.pixels;
    let colour = 0;
    const set = (x, y) => { pixels[y * w + x] = colour; };
    for (let i = 0; i < commands.length;) {
      const op = commands[i++];
      if (op === PICTURE_CLEAR) {
        pixels.fill(opaque(this.background));
      } else if (op === PICTURE_BACKGROUND) {
        pixels.set(this.backgroundPixels(commands[i++]));
      } else if (op === PICTURE_LINES) {
        colour = opaque(commands[i++]);
        const width = commands[i++], n = commands[i++];
        if (width <= 1) {
          const thin = new ThinLines(w, h, set);
          for (let k = 0; k < n; ++k, i += 4) thin.line(commands[i], commands[i + 1], commands[i + 2], commands[i + 3]);
        } else {
          // Wider lines with flat ends.
          for (let k = 0; k < n; ++k, i += 4) {
            wideLine(commands[i], commands[i + 1], commands[i + 2], commands[i + 3], width, w, h, set);
          }
        }
      } else {
        throw new Error(`unknown picture command ${op}`);
      }
    }
    this.g.putImageData(this.image, 0, 0);
  }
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
    window.addEventListener('resize', () => this.fit());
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

  build() {
    this.interval = this.model.start();
    this.built = buildWindow(this.windows.form1, this.form1, {
      sliderActions: (name) => this.sliderActions(name),
      format: (v) => this.model.formatFloat(v),
    });
    const nodes = this.built.nodes;
    nodes.get('Command1').addEventListener('click', () => { this.model.clickAuto(); this.refresh(); });
    nodes.get('Command2').addEventListener('click', () => { this.model.clickManual(); this.refresh(); });
    nodes.get('Command3').addEventListener('click', () => this.openDescription());
    // A click on the bare grey of the window opens the description too.
    this.form1.addEventListener('click', (event) => {
      if (event.target === this.built.containers.get('').canvas && !this.labelAt(event)) this.openDescription();
    });
    // The banner: the program's name and a tank-and-valve motif.
    const banner = document.createElement('img');
    banner.src = 'banner.svg';
    banner.alt = '';
    banner.className = 'banner';
    this.built.pictures.get('Picture2').node.appendChild(banner);
    this.pictures = this.windows.pictures.map((p) => new Picture(this.built.pictures.get(p.name), this.windows.backgrounds));
    this.drawPictures();
    this.refresh();
    this.fit();
    for (const hook of this.afterBuild) hook();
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

  // Scaled to fit the browser window, proportions kept (never above 1:1
  // unless the window is larger).
  fit() {
    if (this.fixedScale) return;
    const w = this.form1.offsetWidth, h = this.form1.offsetHeight;
    const scale = Math.min((window.innerWidth - this.reserve.width) / w, (window.innerHeight - this.reserve.height) / h);
    this.setScale(scale > 0 ? scale : 1);
  }

  // The main window and the description window are scaled alike.
  setScale(scale) {
    this.scale = scale;
    this.form1.style.transform = `scale(${scale})`;
    const panel = document.getElementById('form2');
    if (panel) panel.style.transform = `scale(${scale})`;
    this.stage.style.width = `${this.form1.offsetWidth * scale}px`;
    this.stage.style.height = `${this.form1.offsetHeight * scale}px`;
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
      this.built.nodes.get(w.readouts[i]).textContent = text;
    });
    w.moving.forEach((name, i) => {
      if (last && last.top[i] === d.top[i] && last.height[i] === d.height[i]) return;
      const e = this.built.drawn.get(name);
      e.top = d.top[i];
      e.height = d.height[i];
      e.container.dirty = true;
    });
    w.switchedLines.forEach((name, i) => {
      if (last && last.lineVisible[i] === d.lineVisible[i]) return;
      const e = this.built.drawn.get(name);
      e.visible = d.lineVisible[i];
      e.container.dirty = true;
    });
    if (!last || last.autoMode !== d.autoMode) {
      const mode = this.built.nodes.get('Text4');
      mode.textContent = d.autoMode ? 'AUTO' : 'MANUAL';
      mode.style.color = d.autoMode ? 'rgb(0,0,0)' : 'rgb(255,255,255)';
      mode.style.background = d.autoMode ? 'rgb(192,192,0)' : 'rgb(0,0,255)';
    }
    for (const c of this.built.containers.values()) if (c.dirty) c.paint();
    for (const bar of this.built.scrollBars.values()) bar.sync();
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
  openDescription() {
    let panel = document.getElementById('form2');
    if (panel) {
      panel.hidden = false;
      this.raiseDescription(panel);
      return;
    }
    const layout = this.windows.form2;
    panel = document.createElement('section');
    panel.id = 'form2';
    panel.className = 'panel';
    panel.setAttribute('role', 'dialog');
    panel.setAttribute('aria-label', layout.title);
    const title = document.createElement('header');
    title.className = 'titlebar';
    title.textContent = layout.title;
    const client = document.createElement('div');
    panel.append(title, client);
    document.body.appendChild(panel);
    const built = buildWindow(layout, client, { sliderActions: () => ({}), format: String });
    const text = built.nodes.get('Text1');
    text.value = this.windows.description.join('\r\n');
    built.nodes.get('Command1').addEventListener('click', () => panel.remove());  // closing unloads it
    panel.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') panel.remove();
    });
    this.makeMovable(panel, title);
    // Scaled about its top left corner, as the main window is, and opened
    // 40 window pixels in from the main window's corner.
    const scale = this.scale ?? 1;
    panel.style.transform = `scale(${scale})`;
    const r = this.form1.getBoundingClientRect();
    panel.style.left = `${Math.max(0, Math.round(r.left + 40 * scale))}px`;
    panel.style.top = `${Math.max(0, Math.round(r.top + 40 * scale))}px`;
    this.raiseDescription(panel);
    text.focus();
    text.setSelectionRange(0, 0);
    text.scrollTop = 0;
  }

  raiseDescription(panel) {
    panel.style.zIndex = '1000';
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
      case 'drag': {
        const bar = bars.get(FACEPLATE[a]);
        if (!bar.hold) { bar.hold = { kind: 'thumb', grab: 0, from: bar.position }; bar.thumbAt = bar.position; }
        bar.thumbAt = b;
        bar.actions.drag(b);
        return bar.show();
      }
      case 'release': return bars.get(FACEPLATE[a]).endHold(null, false);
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
      document.getElementById('form2')?.remove();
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

async function main() {
  // Captions are measured for wrapping on the canvas: the faces must be there first.
  await Promise.all(['8pt "Liberation Sans Narrow"', '10px "Liberation Sans"', 'bold 10px "Liberation Sans"']
    .map((font) => document.fonts.load(font).catch(() => null)));
  const model = await loadModel(base64Bytes(WASM_BASE64));
  const page = new Page(model);
  page.build();
  installTestHook(page);
  installClassroom(page);
  page.run();
  document.body.classList.add('ready');
}

main().catch((error) => {
  document.body.classList.add('failed');
  const message = document.getElementById('message');
  if (message) message.textContent = `Tarnwick could not start: ${error.message}`;
  throw error;
});
