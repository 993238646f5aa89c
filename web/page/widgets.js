// The page's windows, built from the rows the model module exports: the
// same elements, places (twips, 15 to a pixel, edges rounded apart as on the
// desktop), colours, captions, stacking, keyboard order and screen-reader
// texts as the desktop window. Drawn elements (labels, shapes, lines) are
// painted on a canvas per container, in stacking order; windowed elements
// (frames, pictures, buttons, scroll bars, text boxes) are elements above it.

import { ThinLines, thinEllipse, roundLine, wideCircle, wideLine } from './pixels.js';
import { ScrollBar } from './scroll_bar.js';
import { TWIPS_PER_PIXEL, css, pixelRect, sizeCanvas, surfaceContext, fillBlock, scaledWidth, scaledCoordinate } from './surface.js';

const READOUT_LENGTH = 80;  // characters a readout holds, as the desktop's text boxes
const INTERFACE_FONT = '8pt "Tarnwick Sans Narrow", "Arial Narrow", sans-serif';

function place(node, r) {
  Object.assign(node.style, { left: `${r.x}px`, top: `${r.y}px`, width: `${r.w}px`, height: `${r.h}px` });
}

// Word-wrapped lines of a caption in a box `width` pixels wide.
function wrap(context, text, width) {
  const lines = [];
  for (const paragraph of text.split(/\r?\n/)) {
    let line = '';
    // Words with the space that follows each; every further space of a run
    // is a word of its own.
    for (const word of paragraph.match(/[^ ]* |[^ ]+$/g) ?? ['']) {
      const candidate = line + word;
      if (line !== '' && context.measureText(candidate.trimEnd()).width > width) {
        lines.push(line);
        line = word;
      } else {
        line = candidate;
      }
    }
    lines.push(line);
  }
  return lines;
}

// A container: the window surface or a frame. Paints its drawn elements.
class Container {
  constructor(node, rect, background, etched) {
    this.node = node;
    this.rect = rect;
    this.background = background;
    this.etched = etched;
    this.drawn = [];
    this.canvas = document.createElement('canvas');
    this.canvas.className = 'surface';
    // What it paints is named by the window's accessible texts, not here.
    this.canvas.setAttribute('aria-hidden', 'true');
    this.setResolution(1);
    node.appendChild(this.canvas);
  }

  // Device pixels to a window pixel; the next paint draws at that size.
  setResolution(k) {
    this.k = k;
    sizeCanvas(this.canvas, this.rect.w, this.rect.h, k);
    this.dirty = true;
    this.damage = null;  // the whole surface
  }

  // Marks for the next paint the device pixels element `e` covered before
  // `change()` and those it covers after: a bar that moves in a frame
  // repaints its strip of the frame, not the frame's pipes and valve.
  change(e, change) {
    const before = this.reach(e);
    change();
    if (!this.dirty) {
      this.dirty = true;
      this.damage = [];
    }
    this.damage?.push(before, this.reach(e));
  }

  // The device pixels [x0, y0, x1, y1) an element may paint, with a pixel
  // to spare each side (a line's half width and round ends, an outline's
  // width, and two pixels more).
  reach(e) {
    let x0, y0, x1, y1;
    const width = e.lineWidth ?? 1;
    if (e.kind === 'Line') {
      const ends = [e.left, e.top, e.width, e.height].map((v) => v / TWIPS_PER_PIXEL);
      const m = width / 2 + 2;
      [x0, y0, x1, y1] = [Math.min(ends[0], ends[2]) - m, Math.min(ends[1], ends[3]) - m, Math.max(ends[0], ends[2]) + m, Math.max(ends[1], ends[3]) + m];
    } else if (e.kind === 'Label' || e.kind === 'Shape') {
      const r = pixelRect(e.left, e.top, e.width, e.height), m = e.kind === 'Label' ? 0 : width + 2;
      [x0, y0, x1, y1] = [r.x - m, r.y - m, r.x + r.w + m, r.y + r.h + m];
    } else {
      return [0, 0, this.canvas.width, this.canvas.height];
    }
    const k = this.k;
    return [Math.max(0, Math.floor(x0 * k) - 1), Math.max(0, Math.floor(y0 * k) - 1),
      Math.min(this.canvas.width, Math.ceil(x1 * k) + 1), Math.min(this.canvas.height, Math.ceil(y1 * k) + 1)];
  }

  setStacking(topToBottom) {
    const rank = (e) => {
      const i = topToBottom.indexOf(e.name);
      return i < 0 ? -1 : topToBottom.length - i;
    };
    this.drawn = this.drawn.map((e, i) => ({ e, i })).sort((a, b) => rank(a.e) - rank(b.e) || a.i - b.i).map((x) => x.e);
  }

  // Paints the whole surface, or only the marked rectangles: clipped to
  // them, the background and, in their order, the elements that reach into
  // them (the rest cannot change a pixel there).
  paint() {
    const damage = this.damage;
    this.dirty = false;
    this.damage = null;
    const g = surfaceContext(this.canvas);
    const k = this.k, w = this.rect.w, h = this.rect.h;
    if (damage) {
      g.save();
      g.beginPath();
      for (const [x0, y0, x1, y1] of damage) g.rect(x0, y0, x1 - x0, y1 - y0);
      g.clip();
    }
    const meets = (r) => damage.some((d) => r[0] < d[2] && d[0] < r[2] && r[1] < d[3] && d[1] < r[3]);
    g.fillStyle = css(this.background);
    g.fillRect(0, 0, this.canvas.width, this.canvas.height);
    // The labels' face, set once: each label saves and restores the state
    // around its text, and setting a font is costly to do label by label.
    g.font = INTERFACE_FONT;
    g.textBaseline = 'top';
    for (const e of this.drawn) if (e.visible && (!damage || meets(this.reach(e)))) paintDrawn(g, e, k);
    if (this.etched) {
      // The thin etched rectangle of a bordered frame, in the shades of its
      // own background: half as bright, and half as bright again (at most
      // white); each a one-pixel outline, the light one a pixel right and down.
      const shade = (f) => [0, 8, 16].reduce((c, shift) => c | (Math.min(255, Math.trunc(((this.background >>> shift) & 255) * f)) << shift), 0);
      const outline = (x, y) => {
        fillBlock(g, k, x, y, w - 1, 1);
        fillBlock(g, k, x, y + h - 2, w - 1, 1);
        fillBlock(g, k, x, y, 1, h - 1);
        fillBlock(g, k, x + w - 2, y, 1, h - 1);
      };
      g.fillStyle = css(shade(0.5));
      outline(0, 0);
      g.fillStyle = css(shade(1.5));
      outline(1, 1);
    }
    if (damage) g.restore();
  }
}

// The pixels `draw(pixel)` names as one path, unsmoothed, as the window
// draws its lines: pixels side by side along a row join into one rectangle
// (a pipe fifteen device pixels wide is a run per row, not hundreds of
// squares, which the canvas would fill one by one).
function pixelPath(draw) {
  const path = new Path2D();
  let row = 0, from = 0, to = 0;  // the open run [from, to) of `row`
  const close = () => { if (to > from) path.rect(from, row, to - from, 1); };
  draw((x, y) => {
    if (y === row && x === to) {
      ++to;
      return;
    }
    close();
    row = y;
    from = x;
    to = x + 1;
  });
  close();
  return path;
}

// Fills an element's pixels in its colour. The path is worked out once for
// each scale and kept on the element: a frame repainted because a bar in it
// moved fills its pipes again, without walking their pixels again.
function fillPixels(g, e, k, draw) {
  if (e.pathScale !== k) {
    e.path = pixelPath(draw);
    e.pathScale = k;
  }
  g.fillStyle = css(e.colour);
  g.fill(e.path);
}

// Paints one drawn element (its twips give the pixels as on the desktop) at
// k device pixels to a window pixel, texts in the face the caller set.
function paintDrawn(g, e, k) {
  const block = (x, y, w, h) => fillBlock(g, k, x, y, w, h);
  switch (e.kind) {
    case 'Label': {
      const r = pixelRect(e.left, e.top, e.width, e.height);
      if (r.w <= 0 || r.h <= 0) return;
      g.fillStyle = css(e.background);
      block(r.x, r.y, r.w, r.h);
      let text = r;
      if (e.border) {
        // Single sunken border in the shades of the classic button face
        // (192 grey): half as bright above and left, white below and right.
        g.fillStyle = '#606060';
        block(r.x, r.y, r.w, 1);
        block(r.x, r.y, 1, r.h);
        g.fillStyle = '#ffffff';
        block(r.x, r.y + r.h - 1, r.w, 1);
        block(r.x + r.w - 1, r.y, 1, r.h);
        text = { x: r.x + 1, y: r.y + 1, w: r.w - 2, h: r.h - 2 };
      }
      if (e.text) {
        // The text at its scaled size, clipped to the device pixels of its box.
        g.save();
        g.beginPath();
        const x0 = Math.round(text.x * k), y0 = Math.round(text.y * k);
        g.rect(x0, y0, Math.round((text.x + text.w) * k) - x0, Math.round((text.y + text.h) * k) - y0);
        g.clip();
        g.setTransform(k, 0, 0, k, 0, 0);
        g.fillStyle = '#000000';
        g.textAlign = e.centred ? 'center' : 'left';
        e.lines ??= wrap(g, e.text, text.w);
        const x = e.centred ? text.x + text.w / 2 : text.x;
        e.lines.forEach((line, i) => g.fillText(line, x, text.y + 1 + 13 * i));
        g.restore();
      }
      return;
    }
    case 'Line': {
      // (For a line element, left, top, width and height hold its two ends.)
      const [x1, y1, x2, y2] = [e.left, e.top, e.width, e.height].map((v) => v / TWIPS_PER_PIXEL);
      const W = g.canvas.width, H = g.canvas.height;
      if (e.lineWidth === 1 && scaledWidth(1, k) === 1) {
        // Pixel by pixel, as the window draws its thin lines.
        const d = (v) => scaledCoordinate(v, k);
        fillPixels(g, e, k, (pixel) => new ThinLines(W, H, pixel).line(d(x1), d(y1), d(x2), d(y2)));
        return;
      }
      if (e.lineWidth === 1) {
        // A thin line scaled: as wide as a window pixel, flat ends.
        const d = (v) => scaledCoordinate(v, k);
        fillPixels(g, e, k, (pixel) => wideLine(d(x1), d(y1), d(x2), d(y2), scaledWidth(1, k), W, H, pixel));
        return;
      }
      if (e.lineWidth > 1 && Number.isInteger(e.lineWidth)) {
        // Wider lines with round ends, unsmoothed too.
        fillPixels(g, e, k, (pixel) => roundLine(x1 * k, y1 * k, x2 * k, y2 * k, scaledWidth(e.lineWidth, k), W, H, pixel));
        return;
      }
      g.setTransform(k, 0, 0, k, 0, 0);
      g.strokeStyle = css(e.colour);
      g.lineWidth = e.lineWidth;
      g.lineCap = e.lineWidth > 1 ? 'round' : 'butt';
      g.beginPath();
      // On whole pixels, as the window draws them unsmoothed: an odd width
      // centred on the pixel its coordinate names, an even one on its edge.
      const o = e.lineWidth % 2 === 1 ? 0.5 : 0;
      g.moveTo(e.left / TWIPS_PER_PIXEL + o, e.top / TWIPS_PER_PIXEL + o);
      g.lineTo(e.width / TWIPS_PER_PIXEL + o, e.height / TWIPS_PER_PIXEL + o);
      g.stroke();
      g.setTransform(1, 0, 0, 1, 0, 0);
      return;
    }
    case 'Shape': {
      let r = pixelRect(e.left, e.top, e.width, e.height);
      if (e.circle) {
        const side = Math.min(r.w, r.h);
        r = { x: r.x + Math.trunc((r.w - side) / 2), y: r.y + Math.trunc((r.h - side) / 2), w: side, h: side };
      }
      const W = g.canvas.width, H = g.canvas.height;
      if (e.circle && e.lineWidth === 1 && scaledWidth(1, k) === 1) {
        // Pixel by pixel, as the window draws a thin circle, in the device
        // pixels of its square.
        const x0 = Math.round(r.x * k), y0 = Math.round(r.y * k);
        fillPixels(g, e, k, (pixel) => thinEllipse(x0, y0, Math.round((r.x + r.w) * k) - x0 - 1, Math.round((r.y + r.h) * k) - y0 - 1, pixel));
        return;
      }
      if (e.circle && e.lineWidth === 1) {
        // A thin circle scaled: its pixel ring, centres half a pixel in.
        fillPixels(g, e, k, (pixel) => wideCircle((r.x + r.w / 2) * k, (r.y + r.h / 2) * k, ((r.w - 1) / 2) * k, scaledWidth(1, k), W, H, pixel));
        return;
      }
      if (e.circle && !e.insideOutline && Number.isInteger(e.lineWidth)) {
        // A wide circle unsmoothed, centred on the boundary.
        const radius = (r.w - 1) / 2;
        fillPixels(g, e, k, (pixel) => wideCircle((r.x + radius) * k, (r.y + radius) * k, radius * k, scaledWidth(e.lineWidth, k), W, H, pixel));
        return;
      }
      // The outline is centred on the boundary, or lies wholly inside it.
      let inset = 0;
      if (e.insideOutline) inset = (e.lineWidth - 1) / 2;
      if (k !== 1 && !e.circle && Number.isInteger(e.lineWidth)) {
        // Scaled: the outline's band, its edges on the device pixels they round to.
        const half = e.lineWidth / 2;
        const x0 = r.x + 0.5 + inset - half, y0 = r.y + 0.5 + inset - half;
        const x1 = r.x + r.w - 0.5 - inset + half, y1 = r.y + r.h - 0.5 - inset + half;
        const X0 = Math.round(x0 * k), Y0 = Math.round(y0 * k), X1 = Math.round(x1 * k), Y1 = Math.round(y1 * k);
        const t = scaledWidth(e.lineWidth, k);
        g.fillStyle = css(e.colour);
        g.fillRect(X0, Y0, X1 - X0, t);
        g.fillRect(X0, Y1 - t, X1 - X0, t);
        g.fillRect(X0, Y0, t, Y1 - Y0);
        g.fillRect(X1 - t, Y0, t, Y1 - Y0);
        return;
      }
      g.setTransform(k, 0, 0, k, 0, 0);
      const x = r.x + 0.5 + inset, y = r.y + 0.5 + inset;
      const w = r.w - 1 - 2 * inset, h = r.h - 1 - 2 * inset;
      g.strokeStyle = css(e.colour);
      g.lineWidth = e.lineWidth;
      g.lineJoin = 'miter';
      g.beginPath();
      if (e.circle) g.ellipse(x + w / 2, y + h / 2, w / 2, h / 2, 0, 0, 2 * Math.PI);
      else g.rect(x, y, w, h);
      g.stroke();
      g.setTransform(1, 0, 0, 1, 0, 0);
      return;
    }
  }
}

// ---- Windows ----

// Builds a window from its rows into `root`. Returns the elements by name:
// containers, drawn elements, windowed nodes, scroll bars and pictures.
// `hooks` give each scroll bar its actions (sliderActions(name)) and what a
// screen reader hears of it (reading(name), scroll_bar.js).
export function buildWindow(layout, root, hooks) {
  const built = { containers: new Map(), drawn: new Map(), nodes: new Map(), scrollBars: new Map(), pictures: new Map() };
  const client = pixelRect(0, 0, layout.clientWidth, layout.clientHeight);
  root.classList.add('window');
  place(root, client);
  root.style.background = css(layout.background);
  if (layout.drawingSurface) built.containers.set('', new Container(root, client, layout.background, false));
  const accessible = new Map(layout.accessible.map((a) => [a.element, a]));
  const ranges = new Map(layout.sliders.map((s) => [s.element, s]));
  const order = new Map();  // container -> windowed names, bottom first

  for (const e of layout.elements) {
    const containerName = e.container ?? '';
    const container = built.containers.get(containerName);
    if (e.kind === 'Label' || e.kind === 'Shape' || e.kind === 'Line') {
      const d = { ...e, visible: !e.hidden };
      container.drawn.push(d);
      built.drawn.set(e.name, d);
      d.container = container;
      continue;
    }
    const parent = container ? container.node : root;
    const r = pixelRect(e.left, e.top, e.width, e.height);
    let node;
    switch (e.kind) {
      case 'Frame': {
        node = document.createElement('div');
        node.className = 'frame';
        built.containers.set(e.name, new Container(node, r, e.background, e.border));
        break;
      }
      case 'Picture': {
        node = document.createElement('div');
        node.className = e.border ? 'picture sunken' : 'picture';
        node.style.background = css(e.background);
        const canvas = document.createElement('canvas');
        const inset = e.border ? 2 : 0;
        canvas.width = r.w - 2 * inset;
        canvas.height = r.h - 2 * inset;
        canvas.setAttribute('aria-hidden', 'true');  // (the picture, an image, is named)
        node.appendChild(canvas);
        node.setAttribute('role', 'img');
        built.pictures.set(e.name, { node, canvas, background: e.background, width: canvas.width, height: canvas.height });
        break;
      }
      case 'Button': {
        node = document.createElement('button');
        node.type = 'button';
        node.className = 'button';
        node.textContent = e.text;
        break;
      }
      case 'HScroll':
      case 'VScroll': {
        const bar = new ScrollBar(e, r, ranges.get(e.name), e.kind === 'VScroll', hooks.sliderActions(e.name), hooks.reading(e.name));
        built.scrollBars.set(e.name, bar);
        node = bar.node;
        break;
      }
      case 'TextBox': {
        if (e.multiLine) {
          node = document.createElement('textarea');
          node.value = e.text ?? '';
          node.spellcheck = false;
          // As the desktop's: its text and 1,024 characters more (a line
          // break one character, as the text box holds it).
          node.maxLength = node.value.length + 1024;
        } else {
          // A readout: editable, as the window's are, though what is typed
          // does nothing and the next new value replaces it; one line of at
          // most 80 characters, as the desktop's. (A text area of one line
          // that takes no line break, because an input would centre its
          // text in the box's height where the window's sits at the top.)
          // A tap does not raise a phone's keyboard for it: typing there
          // is never of use.
          node = document.createElement('textarea');
          node.rows = 1;
          node.wrap = 'off';
          node.value = e.text ?? '';
          node.maxLength = READOUT_LENGTH;
          node.spellcheck = false;
          node.inputMode = 'none';
          node.setAttribute('aria-multiline', 'false');
          node.addEventListener('keydown', (event) => { if (event.key === 'Enter') event.preventDefault(); });
          node.addEventListener('input', () => {
            if (/[\r\n]/.test(node.value)) node.value = node.value.replace(/[\r\n]+/g, ' ');
          });
        }
        node.className = `textbox${e.centred ? ' centred' : ''}${e.multiLine ? ' multiline' : ' line'}`;
        node.style.color = css(e.colour);
        node.style.background = css(e.background);
        break;
      }
    }
    node.dataset.name = e.name;
    place(node, r);
    parent.appendChild(node);
    built.nodes.set(e.name, node);
    if (!order.has(containerName)) order.set(containerName, []);
    order.get(containerName).push(e.name);
    const text = accessible.get(e.name);
    if (text) {
      node.setAttribute('aria-label', text.name);
      node.title = text.description;
      if (e.kind === 'Picture') node.setAttribute('aria-label', `${text.name}: ${text.description}`);
    }
  }
  for (const s of layout.stacking) built.containers.get(s.container ?? '').setStacking(s.topToBottom);
  // Windowed stacking: later elements lie above earlier ones; a pair moves
  // `below` just beneath `above`.
  for (const pair of layout.windowedStacking) {
    for (const names of order.values()) {
      const b = names.indexOf(pair.below), a = names.indexOf(pair.above);
      if (a < 0 || b < 0 || b < a) continue;
      names.splice(b, 1);
      names.splice(names.indexOf(pair.above), 0, pair.below);
    }
  }
  for (const names of order.values()) names.forEach((name, i) => { built.nodes.get(name).style.zIndex = String(i + 1); });
  // Keyboard order: the listed controls first, in their order; nothing else takes the focus.
  for (const node of root.querySelectorAll('button, .scrollbar, textarea.line')) node.tabIndex = -1;
  layout.tabOrder.forEach((name) => {
    const node = built.nodes.get(name);
    if (node) node.tabIndex = 0;
  });
  for (const tip of layout.toolTips) built.nodes.get(tip.element).title = tip.text;
  for (const c of built.containers.values()) c.paint();
  return built;
}
