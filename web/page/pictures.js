// The window's pictures: the trend and the two charts, drawn from the
// model's picture commands (web/batch_canvas.h; their codes come with the
// module's window tables as pictureCommands), and the charts' background
// drawings rendered at the picture's size.
import { ThinLines, CAP_BEGIN, CAP_END, wideLineRows, PenFill } from './pixels.js';
import { css, sizeCanvas, surfaceContext, scaledCoordinate, scaledWidth } from './surface.js';

// Renders a background drawing stretched over a picture's inner area of w x h
// device pixels: panels filled, lines one (device) pixel wide at any scale,
// texts in the chart face scaled with the area's height.
export function renderBackground(g, drawing, w, h, background) {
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

export class Picture {
  // `entry`: the built picture (its canvas, inner size and background);
  // `drawings`: the background drawings by id; `codes`: the command codes
  // ({ clear, background, lines }).
  constructor(entry, drawings, codes) {
    this.codes = codes;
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
    const codes = this.codes;
    // The rectangles to put on the canvas, and those drawn on the base.
    let changed = [], drawn = this.marks;
    const mark = (x0, y0, x1, y1) => {
      x0 = Math.max(0, Math.floor(x0)); y0 = Math.max(0, Math.floor(y0));
      x1 = Math.min(w, Math.ceil(x1)); y1 = Math.min(h, Math.ceil(y1));
      if (x0 < x1 && y0 < y1) drawn.push([x0, y0, x1, y1]);
    };
    for (let i = 0; i < commands.length;) {
      const op = commands[i++];
      if (op === codes.clear || op === codes.background) {
        const base = op === codes.clear ? -1 : commands[i++];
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
      } else if (op === codes.lines) {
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
