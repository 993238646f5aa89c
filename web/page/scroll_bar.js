// The page's scroll bars, as the desktop window's behave and look: arrow
// buttons that step and repeat while held, a track that pages toward the
// pointer, a thumb that is dragged (the model follows it, the change waits
// for the release, Escape puts it back), keys and the wheel; screen readers
// hear the position in the units of the readout beside the slider.
import { scrollArrow } from './pixels.js';
import { fillBlock, sizeCanvas, surfaceContext } from './surface.js';

// Geometry of the classic style: square arrow buttons 16 px long at the
// ends, a thumb whose length is the page step's share of the groove (at
// least 9 px), placed by rounding.
const ARROW = 16;
const THUMB_MIN = 9;

export class ScrollBar {
  // `row`: the slider's row; `rect`: its place in whole pixels of its
  // container; `range`: low, high, smallChange, largeChange, start.
  // `actions`: complete(position) after a completed change; drag(position)
  // while the thumb is held; release(position) when the drag ends; read()
  // the model's position. `reading`: value(position) and text(position), what
  // a screen reader hears.
  constructor(row, rect, range, vertical, actions, reading) {
    this.row = row;
    this.range = range;
    this.vertical = vertical;
    this.actions = actions;
    this.reading = reading;
    this.position = range.start;  // the completed position
    this.thumbAt = null;          // the thumb's position during a drag
    this.node = document.createElement('div');
    this.node.className = `scrollbar ${vertical ? 'vertical' : 'horizontal'}`;
    this.node.tabIndex = 0;
    this.node.setAttribute('role', 'slider');
    this.node.setAttribute('aria-orientation', vertical ? 'vertical' : 'horizontal');
    this.node.dataset.name = row.name;
    this.rect = rect;
    Object.assign(this.node.style, { left: `${rect.x}px`, top: `${rect.y}px`, width: `${rect.w}px`, height: `${rect.h}px` });
    const part = (cls) => {
      const d = document.createElement('div');
      d.className = cls;
      this.node.appendChild(d);
      return d;
    };
    this.lessArrow = part(`arrow ${vertical ? 'down' : 'left'}`);
    this.moreArrow = part(`arrow ${vertical ? 'up' : 'right'}`);
    this.thumb = part('thumb');
    const length = vertical ? this.rect.h : this.rect.w;
    this.arrow = Math.min(ARROW, Math.floor(length / 2));
    this.groove = length - 2 * this.arrow;
    const span = range.high - range.low;
    this.thumbLength = Math.min(this.groove, Math.max(THUMB_MIN, Math.floor((range.largeChange * this.groove) / (span + range.largeChange))));
    this.layoutArrows();
    this.node.setAttribute('aria-valuemin', String(this.reading.value(range.low)));
    this.node.setAttribute('aria-valuemax', String(this.reading.value(range.high)));
    this.bindInput();
    this.show();
  }

  layoutArrows() {
    const a = this.arrow, L = this.vertical ? this.rect.h : this.rect.w;
    const set = (node, start, len) => {
      if (this.vertical) Object.assign(node.style, { left: '0px', width: '100%', top: `${start}px`, height: `${len}px` });
      else Object.assign(node.style, { top: '0px', height: '100%', left: `${start}px`, width: `${len}px` });
    };
    // Vertical bars run low at the bottom: the lower arrow is at the bottom.
    if (this.vertical) {
      set(this.moreArrow, 0, a);
      set(this.lessArrow, L - a, a);
    } else {
      set(this.lessArrow, 0, a);
      set(this.moreArrow, L - a, a);
    }
    this.setThumbStyle = (start) => set(this.thumb, start, this.thumbLength);
    for (const node of [this.lessArrow, this.moreArrow]) {
      // The arrow is drawn pixel by pixel on a canvas the button's size, as
      // the desktop draws it (a smoothed CSS triangle would not match).
      const canvas = document.createElement('canvas');
      canvas.className = 'glyph';
      canvas.setAttribute('aria-hidden', 'true');  // (the button is named)
      node.replaceChildren(canvas);
    }
    this.setResolution(this.k ?? 1);
  }

  // Device pixels to a window pixel: the arrows drawn again at that size,
  // each of their pixels on the device pixels it scales to (so that no
  // browser shrinks one to a dot when it resamples).
  setResolution(k) {
    this.k = k;
    const thickness = this.vertical ? this.rect.w : this.rect.h;
    const [w, h] = this.vertical ? [thickness, this.arrow] : [this.arrow, thickness];
    for (const node of [this.lessArrow, this.moreArrow]) {
      sizeCanvas(node.firstChild, w, h, k);
      this.drawArrow(node, node.classList.contains('pressed'));
    }
  }

  // The arrow of button `node`, up or at rest.
  drawArrow(node, pressed) {
    const canvas = node.firstChild, k = this.k ?? 1;
    const g = surfaceContext(canvas);
    g.clearRect(0, 0, canvas.width, canvas.height);
    g.fillStyle = '#000';
    const direction = ['up', 'down', 'left', 'right'].find((d) => node.classList.contains(d));
    const thickness = this.vertical ? this.rect.w : this.rect.h;
    const [w, h] = this.vertical ? [thickness, this.arrow] : [this.arrow, thickness];
    if (k < 1) {
      // Smaller than the window: the arrow the same rules give a button of
      // the device pixels this one covers, pixel for pixel. Scaled down,
      // the thin bars' triangle of 1, 3 and 5 pixels would lose a column
      // between device pixels and show as a bar with a nub.
      for (const [x, y, rw, rh] of scrollArrow(canvas.width, canvas.height, direction, pressed)) g.fillRect(x, y, rw, rh);
      return;
    }
    for (const [x, y, rw, rh] of scrollArrow(w, h, direction, pressed)) fillBlock(g, k, x, y, rw, rh);
  }

  // A button held down or let go: its look and its arrow's place.
  pressArrow(node, pressed) {
    node.classList?.toggle('pressed', pressed);
    if (node === this.lessArrow || node === this.moreArrow) this.drawArrow(node, pressed);
  }

  // Pixel offset of the thumb's start for a position (rounded as the style does).
  thumbStart(position) {
    const { low, high } = this.range;
    const span = this.groove - this.thumbLength;
    const fromLow = position - low;
    const along = high === low ? 0 : Math.floor((fromLow * span + (high - low) / 2) / (high - low));
    return this.vertical ? this.arrow + (span - along) : this.arrow + along;
  }

  // The position for a thumb start in pixels.
  positionAt(start) {
    const { low, high } = this.range;
    const span = this.groove - this.thumbLength;
    if (span <= 0) return low;
    let along = start - this.arrow;
    if (this.vertical) along = span - along;
    along = Math.max(0, Math.min(span, along));
    return low + Math.floor((along * (high - low) + span / 2) / span);
  }

  shown() {
    return this.thumbAt ?? this.position;
  }

  show() {
    const p = this.shown();
    if (p === this.shownAt) return;
    this.shownAt = p;
    this.setThumbStyle(this.thumbStart(p));
    this.node.setAttribute('aria-valuenow', String(this.reading.value(p)));
    this.node.setAttribute('aria-valuetext', this.reading.text(p));
  }

  clamp(p) {
    return Math.max(this.range.low, Math.min(this.range.high, p));
  }

  // A completed change to `position` (arrow, track, key, wheel).
  change(position) {
    const p = this.clamp(position);
    if (this.thumbAt !== null) return;  // the thumb is held: the release decides
    this.position = p;
    this.actions.complete(p);
    this.sync();
  }

  // The thumb held at `position`, as a pointer on the thumb holds and moves
  // it (the model follows, no change until releaseThumb): a lesson or a
  // scenario played through the window, and the tests.
  dragThumbTo(position) {
    if (!this.hold) this.hold = { kind: 'thumb', grab: 0, from: this.position };
    else if (this.hold.kind !== 'thumb') return;
    this.thumbAt = this.clamp(position);
    this.actions.drag?.(this.thumbAt);
    this.show();
  }

  // The held thumb let go where it lies, as a pointer's release does.
  releaseThumb() {
    this.endHold(null, false);
  }

  // The model's position (after the change handling or a program move).
  sync() {
    if (this.actions.read) this.position = this.actions.read();
    this.show();
  }

  // ---- Input ----
  bindInput() {
    const n = this.node;
    n.addEventListener('pointerdown', (event) => this.pointerDown(event));
    n.addEventListener('pointermove', (event) => this.pointerMove(event));
    n.addEventListener('pointerup', (event) => this.endHold(event, false));
    n.addEventListener('pointercancel', (event) => this.endHold(event, false));
    n.addEventListener('lostpointercapture', (event) => this.endHold(event, false));
    n.addEventListener('blur', () => this.endHold(null, false));
    n.addEventListener('keydown', (event) => this.key(event));
    n.addEventListener('wheel', (event) => this.wheel(event), { passive: false });
    n.addEventListener('contextmenu', (event) => {
      if (this.hold) event.preventDefault();
    });
  }

  along(event) {
    const r = this.node.getBoundingClientRect();
    const scale = (this.vertical ? r.height / this.rect.h : r.width / this.rect.w) || 1;
    return this.vertical ? (event.clientY - r.top) / scale : (event.clientX - r.left) / scale;
  }

  pointerDown(event) {
    if (this.hold) {
      // A second button ends the hold, as a release would.
      this.endHold(event, false);
      event.preventDefault();
      return;
    }
    if (event.button !== 0) return;
    event.preventDefault();
    this.node.focus();
    this.node.setPointerCapture?.(event.pointerId);
    const at = this.along(event);
    const start = this.thumbStart(this.position);
    if (event.target === this.thumb) {
      this.hold = { kind: 'thumb', grab: at - start, from: this.position };
      this.thumbAt = this.position;
      this.thumb.classList.add('held');
      return;
    }
    const small = this.range.smallChange, large = this.range.largeChange;
    let step;
    if (event.target === this.lessArrow) step = () => -small;
    else if (event.target === this.moreArrow) step = () => small;
    else {
      // The track: a page toward the pointer, repeated until the thumb reaches it.
      const towardMore = this.vertical ? at < start : at > start;
      step = () => {
        const s = this.thumbStart(this.position);
        const beyond = this.vertical ? (towardMore ? at < s : at >= s + this.thumbLength) : (towardMore ? at >= s + this.thumbLength : at < s);
        return beyond ? (towardMore ? large : -large) : 0;
      };
    }
    const target = event.target;
    this.hold = { kind: 'repeat', target };
    this.pressArrow(target, true);
    const fire = () => {
      const d = step();
      if (d !== 0) this.change(this.position + d);
    };
    fire();
    // Held, it repeats: first after 300 ms, then every 50 ms.
    this.hold.timer = setTimeout(function again(self) {
      if (!self.hold || self.hold.kind !== 'repeat') return;
      fire();
      self.hold.timer = setTimeout(again, 50, self);
    }, 300, this);
  }

  pointerMove(event) {
    if (!this.hold || this.hold.kind !== 'thumb') return;
    const p = this.positionAt(this.along(event) - this.hold.grab);
    if (p === this.thumbAt) return;
    this.thumbAt = p;
    this.actions.drag?.(p);
    this.show();
  }

  // The hold ends: a released thumb commits where it lies; with `cancel`
  // (Escape) it goes back to where the drag began.
  endHold(event, cancel) {
    const hold = this.hold;
    if (!hold) return;
    this.hold = null;
    if (event && event.pointerId !== undefined && this.node.hasPointerCapture?.(event.pointerId)) {
      this.node.releasePointerCapture(event.pointerId);
    }
    if (hold.kind === 'repeat') {
      clearTimeout(hold.timer);
      this.pressArrow(hold.target, false);
      return;
    }
    this.thumb.classList.remove('held');
    if (cancel) {
      this.thumbAt = hold.from;
      this.actions.drag?.(hold.from);
    }
    const p = this.thumbAt;
    this.thumbAt = null;
    this.actions.release(p);
    this.sync();
  }

  key(event) {
    if (event.key === 'Escape' && this.hold) {
      this.endHold(null, true);
      event.preventDefault();
      return;
    }
    const { smallChange: small, largeChange: large, low, high } = this.range;
    const moves = {
      ArrowUp: small, ArrowRight: small, ArrowDown: -small, ArrowLeft: -small,
      PageUp: large, PageDown: -large,
    };
    let target;
    if (event.key in moves) target = this.position + moves[event.key];
    else if (event.key === 'Home') target = this.vertical ? high : low;
    else if (event.key === 'End') target = this.vertical ? low : high;
    else return;
    event.preventDefault();
    this.change(target);
  }

  wheel(event) {
    event.preventDefault();
    if (event.deltaY === 0 && event.deltaX === 0) return;
    // A notch away from the user raises the position by three arrow steps,
    // at most a page.
    const delta = Math.abs(event.deltaY) >= Math.abs(event.deltaX) ? -event.deltaY : event.deltaX;
    const step = Math.min(3 * this.range.smallChange, this.range.largeChange);
    this.change(this.position + Math.sign(delta) * step);
  }
}
