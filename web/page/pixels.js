// Lines one pixel wide put on whole pixels as the desktop window's painter
// puts them (it draws them unsmoothed): a canvas would smooth them, and
// blend the end pixels of every short trend segment with the background.
//
// The walk is the usual one for thin lines, in fixed point: coordinates
// in 1/64 pixel (26.6, truncated), the slope in 1/65536 (16.16); it steps
// one pixel at a time along the longer axis, left to right or top down
// whichever way the line is drawn, from the pixel its first end rounds to
// up to, but not including, the one its last end rounds to. A square
// cap adds half a pixel at each end. Lines are first cut to one pixel
// beyond the drawing area, then pixels outside it are dropped.

const FIXED = 64;  // 26.6
const TOP_TO_BOTTOM = 1, BOTTOM_TO_TOP = 2, LEFT_TO_RIGHT = 4, RIGHT_TO_LEFT = 8;
const VERTICAL = 3, HORIZONTAL = 12;
export const CAP_BEGIN = 1, CAP_END = 2;

const toFixed = (v) => Math.trunc(v * FIXED);
// 16.16 quotient of two 26.6 numbers, truncated toward zero.
const divide = (a, b) => Math.trunc((a * 65536) / b);
const swapCaps = (caps) => ((caps & CAP_BEGIN) ? CAP_END : 0) | ((caps & CAP_END) ? CAP_BEGIN : 0);

export class ThinLines {
  // `pixel(x, y)` sets one pixel; the area is `width` x `height` pixels.
  constructor(width, height, pixel) {
    this.width = width;
    this.height = height;
    this.pixel = pixel;
    this.begin();
  }

  // A new batch of lines of one pen. Within a batch a line that turns back
  // along the axis of the previous one gets half a pixel more at its start.
  begin() {
    this.lastDir = 0;
  }

  // Cuts the line to one pixel beyond the area; null when nothing is left.
  clip(x1, y1, x2, y2) {
    const xmin = -1, xmax = this.width + 1, ymin = -1, ymax = this.height + 1;
    if (x1 < xmin) {
      if (x2 <= xmin) return null;
      y1 += ((y2 - y1) / (x2 - x1)) * (xmin - x1);
      x1 = xmin;
    } else if (x1 > xmax) {
      if (x2 >= xmax) return null;
      y1 += ((y2 - y1) / (x2 - x1)) * (xmax - x1);
      x1 = xmax;
    }
    if (x2 < xmin) {
      y2 += ((y2 - y1) / (x2 - x1)) * (xmin - x2);
      x2 = xmin;
    } else if (x2 > xmax) {
      y2 += ((y2 - y1) / (x2 - x1)) * (xmax - x2);
      x2 = xmax;
    }
    if (y1 < ymin) {
      if (y2 <= ymin) return null;
      x1 += ((x2 - x1) / (y2 - y1)) * (ymin - y1);
      y1 = ymin;
    } else if (y1 > ymax) {
      if (y2 >= ymax) return null;
      x1 += ((x2 - x1) / (y2 - y1)) * (ymax - y1);
      y1 = ymax;
    }
    if (y2 < ymin) {
      x2 += ((x2 - x1) / (y2 - y1)) * (ymin - y2);
      y2 = ymin;
    } else if (y2 > ymax) {
      x2 += ((x2 - x1) / (y2 - y1)) * (ymax - y2);
      y2 = ymax;
    }
    return [x1, y1, x2, y2];
  }

  put(x, y) {
    if (x < 0 || y < 0 || x >= this.width || y >= this.height) return;
    this.pixel(x, y);
  }

  // One line from (rx1, ry1) to (rx2, ry2) in pixels; `caps` CAP_BEGIN and
  // CAP_END for square ends.
  line(rx1, ry1, rx2, ry2, caps = 0) {
    if (rx1 === rx2 && ry1 === ry2) {
      // A line of no length is one point: the pixel it falls in.
      this.put(Math.floor(rx1), Math.floor(ry1));
      return;
    }
    const cut = this.clip(rx1, ry1, rx2, ry2);
    if (!cut) return;
    let x1 = toFixed(cut[0]), y1 = toFixed(cut[1]), x2 = toFixed(cut[2]), y2 = toFixed(cut[3]);
    const dx = Math.abs(x2 - x1), dy = Math.abs(y2 - y1);
    if (dx < dy) {
      // Steps down the rows.
      let dir = TOP_TO_BOTTOM, swapped = false;
      if (y1 > y2) {
        swapped = true;
        [x1, x2] = [x2, x1];
        [y1, y2] = [y2, y1];
        caps = swapCaps(caps);
        dir = BOTTOM_TO_TOP;
      }
      const xinc = divide(x2 - x1, y2 - y1);
      let x = x1 * 1024;  // 16.16
      if ((this.lastDir ^ VERTICAL) === dir) caps |= swapped ? CAP_END : CAP_BEGIN;
      if (caps & CAP_BEGIN) { y1 -= 32; x -= xinc >> 1; }
      if (caps & CAP_END) y2 += 32;
      let y = (y1 + 32) >> 6;
      const ys = (y2 + 32) >> 6;
      const round = xinc > 0 ? 32 : 0;
      if (y !== ys) {
        x += (((y * FIXED) + round - y1) * xinc) >> 6;
        this.lastDir = dir;
        do {
          this.put(x >> 16, y);
          x += xinc;
        } while (++y < ys);
      }
    } else {
      // Steps along the columns.
      if (dx === 0) return;
      let dir = LEFT_TO_RIGHT, swapped = false;
      if (x1 > x2) {
        swapped = true;
        [x1, x2] = [x2, x1];
        [y1, y2] = [y2, y1];
        caps = swapCaps(caps);
        dir = RIGHT_TO_LEFT;
      }
      const yinc = divide(y2 - y1, x2 - x1);
      let y = y1 * 1024;
      if ((this.lastDir ^ HORIZONTAL) === dir) caps |= swapped ? CAP_END : CAP_BEGIN;
      if (caps & CAP_BEGIN) { x1 -= 32; y -= yinc >> 1; }
      if (caps & CAP_END) x2 += 32;
      let x = (x1 + 32) >> 6;
      const xs = (x2 + 32) >> 6;
      const round = yinc > 0 ? 32 : 0;
      if (x !== xs) {
        y += (((x * FIXED) + round - x1) * yinc) >> 6;
        this.lastDir = dir;
        do {
          this.put(x, y >> 16);
          y += yinc;
        } while (++x < xs);
      }
    }
  }
}

// Lines wider than a pixel with flat ends, unsmoothed: the rectangle around
// the line is filled where it holds a pixel's centre, after the ends have
// been moved by 31/64 pixel right and down (so a centre that falls on an
// edge at a half pixel counts on the upper left side of the line).
const NUDGE = 0.5;
const fuzzyEqual = (a, b) => Math.abs(a - b) * 1e12 <= Math.min(Math.abs(a), Math.abs(b));

const CORNER_X = new Float64Array(4), CORNER_Y = new Float64Array(4);

// The pixels of an upright rectangle, its edges truncated: `block(x0, y0,
// x1, y1)` with the rectangle [x0, x1) x [y0, y1) when it holds any.
function span(left, right, top, bottom, areaWidth, areaHeight, block) {
  const c0 = Math.max(0, Math.trunc(left)), c1 = Math.min(areaWidth, Math.trunc(right));
  const r0 = Math.max(0, Math.trunc(top)), r1 = Math.min(areaHeight, Math.trunc(bottom));
  if (c0 < c1 && r0 < r1) block(c0, r0, c1, r1);
}

// The same line, `pixel(x, y)` for each pixel it covers.
export function wideLine(x1, y1, x2, y2, width, areaWidth, areaHeight, pixel) {
  wideLineRows(x1, y1, x2, y2, width, areaWidth, areaHeight, (y, c0, c1) => {
    for (let x = c0; x < c1; ++x) pixel(x, y);
  });
}

// A wide line as runs of pixels: `row(y, x0, x1)` for each row it covers,
// x0 <= x < x1, all within the area; a level or upright line as one
// `block(x0, y0, x1, y1)` of rows [y0, y1) (by default, row by row). (A
// trend drawn at three device pixels to a window pixel has thousands of
// such lines a tick, most of them a few pixels long and, while the plant
// is steady, level: a call per run rather than per pixel, blocks that the
// caller may join, and a line wholly outside the area costs a comparison.)
export function wideLineRows(x1, y1, x2, y2, width, areaWidth, areaHeight, row,
  block = (c0, r0, c1, r1) => { for (let y = r0; y < r1; ++y) row(y, c0, c1); }) {
  if ((x1 === x2 && y1 === y2) || !(width > 0)) return;
  const half = width / 2;
  if (Math.max(x1, x2) + half + 1 < 0 || Math.min(x1, x2) - half - 1 > areaWidth ||
      Math.max(y1, y2) + half + 1 < 0 || Math.min(y1, y2) - half - 1 > areaHeight) return;
  const ax = x1 + NUDGE, ay = y1 + NUDGE, bx = x2 + NUDGE, by = y2 + NUDGE;
  if (fuzzyEqual(ay, by)) {
    span(Math.min(ax, bx), Math.max(ax, bx), ay - half, ay + half, areaWidth, areaHeight, block);
    return;
  }
  if (fuzzyEqual(ax, bx)) {
    span(ax - half, ax + half, Math.min(ay, by), Math.max(ay, by), areaWidth, areaHeight, block);
    return;
  }
  // The rectangle's corners, and per row the run of centres inside it
  // (kept in two fixed arrays, not a new pair per line).
  const length = Math.hypot(x2 - x1, y2 - y1);
  const px = (-(y2 - y1) / length) * half, py = ((x2 - x1) / length) * half;
  const cx = CORNER_X, cy = CORNER_Y;
  cx[0] = x1 + px; cy[0] = y1 + py;
  cx[1] = x2 + px; cy[1] = y2 + py;
  cx[2] = x2 - px; cy[2] = y2 - py;
  cx[3] = x1 - px; cy[3] = y1 - py;
  const r0 = Math.max(0, Math.ceil(Math.min(cy[0], cy[1], cy[2], cy[3]) - 0.5));
  const r1 = Math.min(areaHeight, Math.ceil(Math.max(cy[0], cy[1], cy[2], cy[3]) - 0.5));
  for (let y = r0; y < r1; ++y) {
    const yc = y + 0.5;
    let left = Infinity, right = -Infinity;
    for (let k = 0; k < 4; ++k) {
      const sx = cx[k], sy = cy[k], e = (k + 1) & 3, ex = cx[e], ey = cy[e];
      if ((yc < sy) === (yc < ey)) continue;
      const x = sx + ((yc - sy) * (ex - sx)) / (ey - sy);
      left = Math.min(left, x);
      right = Math.max(right, x);
    }
    if (left > right) continue;
    const c0 = Math.max(0, Math.ceil(left - 0.5)), c1 = Math.min(areaWidth, Math.ceil(right - 0.5));
    if (c0 < c1) row(y, c0, c1);
  }
}

// A pen's wide lines put straight into 32-bit pixels `w` wide: `run` and
// `block` are the callbacks wideLineRows calls. A level or upright line's
// block waits to be joined by the next one of the pen that shares its rows
// (or columns) and meets or overlaps it, so a steady pen's few hundred
// segments are one block; a block is filled when the next does not join
// it, and at `flush()`, which the caller makes before the colour changes.
export class PenFill {
  constructor(pixels, w) {
    this.pixels = pixels;
    this.w = w;
    this.colour = 0;
    this.waiting = false;
    this.x0 = 0; this.y0 = 0; this.x1 = 0; this.y1 = 0;
    // Pixels [x0, x1) of row y; a short run is set in a loop, a long one
    // (a grid line across the area) filled.
    this.run = (y, x0, x1) => {
      const start = y * w + x0, end = y * w + x1, colour = this.colour;
      if (end - start > 32) pixels.fill(colour, start, end);
      else for (let p = start; p < end; ++p) pixels[p] = colour;
    };
    this.block = (x0, y0, x1, y1) => {
      if (this.waiting) {
        if (y0 === this.y0 && y1 === this.y1 && x0 <= this.x1 && x1 >= this.x0) {
          this.x0 = Math.min(this.x0, x0);
          this.x1 = Math.max(this.x1, x1);
          return;
        }
        if (x0 === this.x0 && x1 === this.x1 && y0 <= this.y1 && y1 >= this.y0) {
          this.y0 = Math.min(this.y0, y0);
          this.y1 = Math.max(this.y1, y1);
          return;
        }
        this.flush();
      }
      this.x0 = x0; this.y0 = y0; this.x1 = x1; this.y1 = y1;
      this.waiting = true;
    };
  }

  flush() {
    if (!this.waiting) return;
    this.waiting = false;
    const { w, x0, x1, y0, y1 } = this;
    if (x0 === 0 && x1 === w) this.pixels.fill(this.colour, y0 * w, y1 * w);  // whole rows: one stretch
    else for (let y = y0; y < y1; ++y) this.run(y, x0, x1);
  }
}

// The outline of an ellipse one pixel wide in the rectangle (x, y, w, h)
// of whole pixels, unsmoothed: the midpoint walk over one quarter, from the
// top down the flatter part and then down the steeper part, each run of
// pixels mirrored into the four quarters.
export function thinEllipse(rx, ry, w, h, pixel) {
  const a = w / 2, b = h / 2;
  const midx = rx + Math.trunc((w + 1) / 2), midy = ry + Math.trunc((h + 1) / 2);
  const points = (px, py, length) => {
    if (length === 0) return;
    const x = px + midx, y = py + midy;
    const leftX = midx + (midx - x) - (length - 1) - (w & 1);
    const leftLength = Math.min(length, x - leftX);
    const topY = midy + (midy - y) - (h & 1);
    for (const row of [topY, y]) {
      for (let k = 0; k < leftLength; ++k) pixel(leftX + k, row);
      for (let k = 0; k < length; ++k) pixel(x + k, row);
    }
  };
  let d = b * b - a * a * b + 0.25 * a * a;
  let x = 0, y = Math.trunc((h + 1) / 2), startx = 0;
  while (a * a * (2 * y - 1) > 2 * b * b * (x + 1)) {
    if (d < 0) {
      d += b * b * (2 * x + 3);
      ++x;
    } else {
      d += b * b * (2 * x + 3) + a * a * (-2 * y + 2);
      points(startx, y, x - startx + 1);
      startx = ++x;
      --y;
    }
  }
  points(startx, y, x - startx + 1);
  d = b * b * (x + 0.5) * (x + 0.5) + a * a * ((y - 1) * (y - 1) - b * b);
  const miny = h & 1;
  while (y > miny) {
    if (d < 0) {
      d += b * b * (2 * x + 2) + a * a * (-2 * y + 3);
      ++x;
    } else {
      d += a * a * (-2 * y + 3);
    }
    --y;
    points(x, y, 1);
  }
}

// A line wider than a pixel with round ends, unsmoothed: every pixel whose
// centre lies within half the width of the segment. The centre is taken a
// hair up and left, so that a centre exactly on the edge counts below and
// right of the line and not above or left of it, as the fill rule does.
export function roundLine(x1, y1, x2, y2, width, areaWidth, areaHeight, pixel) {
  const half = width / 2, hair = 1 / 128;
  const dx = x2 - x1, dy = y2 - y1, length2 = dx * dx + dy * dy;
  const c0 = Math.max(0, Math.floor(Math.min(x1, x2) - half)), c1 = Math.min(areaWidth - 1, Math.ceil(Math.max(x1, x2) + half));
  const r0 = Math.max(0, Math.floor(Math.min(y1, y2) - half)), r1 = Math.min(areaHeight - 1, Math.ceil(Math.max(y1, y2) + half));
  for (let y = r0; y <= r1; ++y) {
    for (let x = c0; x <= c1; ++x) {
      const sx = x + 0.5 - hair, sy = y + 0.5 - hair;
      const t = length2 === 0 ? 0 : Math.max(0, Math.min(1, ((sx - x1) * dx + (sy - y1) * dy) / length2));
      const ex = sx - (x1 + t * dx), ey = sy - (y1 + t * dy);
      if (ex * ex + ey * ey < half * half) pixel(x, y);
    }
  }
}

// A circle's outline wider than a pixel, unsmoothed: every pixel whose
// centre (taken a hair up and left, as above) lies within half the width
// of the circle of radius `radius` about (cx, cy).
export function wideCircle(cx, cy, radius, width, areaWidth, areaHeight, pixel) {
  const half = width / 2, hair = 1 / 128;
  const c0 = Math.max(0, Math.floor(cx - radius - half)), c1 = Math.min(areaWidth - 1, Math.ceil(cx + radius + half));
  const r0 = Math.max(0, Math.floor(cy - radius - half)), r1 = Math.min(areaHeight - 1, Math.ceil(cy + radius + half));
  for (let y = r0; y <= r1; ++y) {
    for (let x = c0; x <= c1; ++x) {
      const d = Math.hypot(x + 0.5 - hair - cx, y + 0.5 - hair - cy);
      if (Math.abs(d - radius) < half) pixel(x, y);
    }
  }
}

// The solid arrow in a scroll bar's arrow button `w` x `h` pixels, as the
// desktop paints it: rectangles [x, y, width, height] in the button's own
// pixels, for `direction` 'up', 'down', 'left' or 'right'.
//
// On a bar thinner than the style's full 16 px the arrow is the window's
// own: rows (or columns) of 1, 3, 5, ... pixels from the tip, at most 7
// across, centred in the face inside the 2 px edge (leftover pixel left and
// up); pressed, it moves a pixel right and down where the face has room.
//
// On a full-size bar it is the style's: in the square of side
// s = min(w - 8, h - 8) centred in the button 4 px in (leftover pixel left
// and up), the triangle with its tip b = floor(s / 5) from one side and
// its base on the middle line, of sides at 45 degrees, filled with its
// outline, moved so that its bounding box's centre (integer halves) sits
// one pixel up and left of the square's middle; pressed, a pixel right and
// down.
export const SCROLL_BAR_EXTENT = 16;

export function scrollArrow(w, h, direction, pressed) {
  const horizontal = direction === 'left' || direction === 'right';
  const rects = [];
  // Rows 1, 3, 5, ... from a tip at (tx, ty), `depth` of them, going
  // away from the tip toward the base.
  const triangle = (tx, ty, depth, clip) => {
    for (let step = 0; step < depth; ++step) {
      const half = step;
      let r;
      if (direction === 'left') r = [tx + step, ty - half, 1, 2 * half + 1];
      else if (direction === 'right') r = [tx - step, ty - half, 1, 2 * half + 1];
      else if (direction === 'up') r = [tx - half, ty + step, 2 * half + 1, 1];
      else r = [tx - half, ty - step, 2 * half + 1, 1];
      rects.push(clip ? clip(r) : r);
    }
  };
  if ((horizontal ? h : w) < SCROLL_BAR_EXTENT) {
    const fx = 2, fy = 2, fw = w - 4, fh = h - 4;
    const across = horizontal ? fh : fw, along = horizontal ? fw : fh;
    let base = Math.min(across, 2 * along - 1, 7);
    if (base % 2 === 0) --base;
    if (base < 1) return rects;
    const depth = (base + 1) / 2;
    const bw = horizontal ? depth : base, bh = horizontal ? base : depth;
    let bx = fx + Math.floor((fw - bw) / 2), by = fy + Math.floor((fh - bh) / 2);
    if (pressed) {
      bx += Math.min(1, fx + fw - 1 - (bx + bw - 1));
      by += Math.min(1, fy + fh - 1 - (by + bh - 1));
    }
    const mid = (base - 1) / 2;
    if (direction === 'left') triangle(bx, by + mid, depth);
    else if (direction === 'right') triangle(bx + bw - 1, by + mid, depth);
    else if (direction === 'up') triangle(bx + mid, by, depth);
    else triangle(bx + mid, by + bh - 1, depth);
    return rects;
  }
  const rw = w - 8, rh = h - 8;
  const size = Math.min(rw, rh);
  if (size <= 1) return rects;
  const b = Math.floor(size / 5), sq = 2 * Math.floor(size / 2), m = sq / 2;
  // The tip, and the bounding box's centre, before the move.
  let tx, ty, cx, cy;
  if (direction === 'up') [tx, ty, cx, cy] = [m, b, m, Math.floor((b + m) / 2)];
  else if (direction === 'down') [tx, ty, cx, cy] = [m, sq - b, m, Math.floor((m + sq - b) / 2)];
  else if (direction === 'left') [tx, ty, cx, cy] = [b, m, Math.floor((b + m) / 2), m];
  else [tx, ty, cx, cy] = [sq - b, m, Math.floor((m + sq - b) / 2), m];
  const shift = pressed ? 1 : 0;
  const dx = m - cx - 1 + shift, dy = m - cy - 1 + shift;
  const ox = 4 + Math.floor((rw - size) / 2), oy = 4 + Math.floor((rh - size) / 2);
  // Drawn into a square picture of side sq first: what falls outside is lost.
  const clip = ([x, y, cw, ch]) => {
    const x0 = Math.max(0, x), y0 = Math.max(0, y);
    const x1 = Math.min(sq, x + cw), y1 = Math.min(sq, y + ch);
    return [ox + x0, oy + y0, Math.max(0, x1 - x0), Math.max(0, y1 - y0)];
  };
  triangle(tx + dx, ty + dy, m - b + 1, clip);
  return rects.filter(([, , cw, ch]) => cw > 0 && ch > 0);
}
