// The page's layout, in one owner: where the window, the finger strip and
// the classroom strip go, and the window's scale. The window is scaled to
// fit the browser window, proportions kept, times the browser's zoom since
// the fit; the finger strip, where the window's controls are too small for
// a finger, takes its room first (below the window, or beside it where that
// leaves the window larger); the classroom strip goes above the window on a
// wide screen and below it (and below the finger strip) on a tall one, its
// notes sized to what is left, and keeps its room. One place() does all of
// it, once for each change: a resize, another pixel ratio, another kind of
// pointer, a build of the window, a strip whose texts changed size.
import { controlsTooSmall } from './touch_strip.js';

// Width of the finger strip beside the window (landscape), CSS px, as the
// style sheet makes it.
const BESIDE_WIDTH = 340;

// The room the page lays out in, in CSS pixels: the layout viewport. A
// phone's browser that has zoomed out to show something too wide reports
// that wider view as innerWidth, and a page fitted to it would stay too wide.
export function viewportSize() {
  const d = document.documentElement;
  return {
    width: Math.min(window.innerWidth, d.clientWidth || window.innerWidth),
    height: Math.min(window.innerHeight, d.clientHeight || window.innerHeight),
  };
}

export class Layout {
  // `fingers`: the finger strip (touch_strip.js: node, shown, show());
  // `classroom`: the classroom strip's node and its notes, which take the
  // height left over.
  constructor(page, { fingers, classroom }) {
    this.page = page;
    this.hooks = page.hooks;
    this.stage = page.stage;
    this.form1 = page.form1;
    this.fingers = fingers;
    this.classroom = classroom;
    this.scale = undefined;   // CSS px to a window pixel, once placed
    this.view = undefined;    // the pixel ratio and browser window size of the last place
    this.zoom = 1;            // the browser's zoom since the fit
    this.fixedScale = false;  // a scale set from outside (the test hook) holds
    this.reserved = 0;        // CSS px of height the classroom strip keeps
    this.fingersBelow = false;  // the finger strip shown below the window (else beside it, or hidden)
    this.makeZoomBar();
    this.stage.before(classroom.strip);
    // A new window is placed; a strip of another size, placed again.
    this.hooks.on('build', () => this.place());
    this.hooks.on('room', () => {
      if (this.classroom.strip.offsetHeight !== this.reserved) this.place();
    });
  }

  // What the layout follows in the browser, added once at the start.
  listen() {
    window.addEventListener('resize', () => this.place());
    window.matchMedia?.('(pointer: coarse)').addEventListener?.('change', () => this.place());
    this.watchRatio();
    // Printed at 0.95 of the window's size (the print style): the surfaces
    // drawn for a printer's finer pixels, then again for the screen.
    window.addEventListener('beforeprint', () => this.setResolution(0.95 * 3));
    window.addEventListener('afterprint', () => this.place());
  }

  fingerStripShown() {
    return this.fingers.shown;
  }

  // Everything placed for the browser window as it is now.
  place() {
    this.followRatio();
    const w = this.form1.offsetWidth, h = this.form1.offsetHeight;
    // The finger strip, where shown, takes its room first; the zoom acts on
    // the window alone: the room the classroom strip keeps stays its own.
    if (!this.fingers.node.isConnected) this.stage.after(this.fingers.node);
    let area = null;
    if (!this.fixedScale) {
      const room = viewportSize();
      area = this.placeFingerStrip(Math.min(room.width / w, room.height / h), w, h, room);
    }
    this.placeClassroom(w, h);
    if (this.fixedScale) {
      this.setScale(this.scale);
      return;
    }
    const scale = Math.min((area.width * this.zoom) / w, (area.height * this.zoom - this.reserved) / h);
    this.setScale(scale > 0 ? scale : 1);
  }

  // Shows or hides the finger strip for the window's scale `whole` (fitted
  // to the whole browser window), and returns the area left for the window:
  // below it when that leaves the window larger, otherwise beside it. (The
  // style sheet places the strip by the body's class.)
  placeFingerStrip(whole, windowWidth, windowHeight, room) {
    const coarse = window.matchMedia?.('(pointer: coarse)').matches ?? false;
    const fingers = this.fingers;
    fingers.show(controlsTooSmall(whole, coarse));
    const classes = document.body.classList;
    classes.toggle('touch-strip-below', false);
    classes.toggle('touch-strip-beside', false);
    this.fingersBelow = false;
    const all = { width: room.width, height: room.height };
    if (!fingers.shown) return all;
    // Measured below the window, at the width it has there.
    classes.add('touch-strip-below');
    const below = { width: all.width, height: Math.max(0, all.height - fingers.node.offsetHeight) };
    const beside = { width: Math.max(0, all.width - BESIDE_WIDTH), height: all.height };
    const fits = (a) => Math.min(a.width / windowWidth, a.height / windowHeight);
    if (fits(beside) > fits(below)) {
      classes.replace('touch-strip-below', 'touch-strip-beside');
      return beside;
    }
    this.fingersBelow = true;
    return below;
  }

  // The classroom strip above the window where the screen is wider than the
  // window's shape, below it where it is taller; the notes take a fifth of
  // the height (at least 5 lines; just those beside a finger strip, which
  // needs the room), and where the screen is tall, what the window (scaled
  // to the width) and the finger strip leave. The window gets the rest.
  placeClassroom(windowWidth, windowHeight) {
    const { strip, notes } = this.classroom;
    const room = viewportSize();
    const wide = room.width / room.height > windowWidth / windowHeight;
    // Below, the finger strip stays next to the window it works, and this
    // strip goes under both.
    const finger = this.fingers.shown && this.fingersBelow ? this.fingers.node : null;
    const under = finger ?? this.stage;
    if (wide && strip.nextElementSibling !== this.stage) this.stage.before(strip);
    if (!wide && strip.previousElementSibling !== under) under.after(strip);
    strip.classList.toggle('below', !wide);
    const bar = strip.offsetHeight - notes.offsetHeight;
    let height = finger ? 80 : Math.max(80, Math.round(room.height * 0.2));
    const fingerHeight = finger ? finger.offsetHeight : 0;
    if (!wide) height = Math.max(height, room.height - bar - fingerHeight - windowHeight * (room.width / windowWidth) - 8);
    notes.style.height = `${Math.max(0, Math.round(height))}px`;
    this.reserved = strip.offsetHeight;
  }

  // The main window scaled; the description window follows (the 'scale'
  // hook); every surface is drawn at the device pixels it covers.
  setScale(scale) {
    this.scale = scale;
    const ratio = window.devicePixelRatio || 1;
    this.form1.style.transform = `scale(${scale})`;
    // Whole CSS pixels before the scale (browsers round outline widths).
    this.form1.style.setProperty('--ring', `${Math.ceil(2 / scale)}px`);
    this.hooks.fire('scale', scale);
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
    const zoomed = !this.fixedScale && Math.abs(this.zoom - 1) > 0.005;
    this.zoomBar.bar.hidden = !zoomed;
    this.zoomBar.text.textContent = `Zoomed to ${Math.round(this.zoom * 100)} % of the fit: `;
  }

  // k device pixels to a window pixel, on every surface of both windows.
  setResolution(k) {
    this.hooks.fire('resolution', k);
  }

  // A scale set from outside, which holds until the window is fitted again.
  fixScale(scale) {
    this.fixedScale = true;
    this.setScale(scale);
  }

  fitToScreen() {
    this.zoom = 1;
    this.fixedScale = false;
    this.place();
  }

  // Tells browser zoom from a move to another screen when the pixel ratio
  // changes: zoom keeps the browser window's size in device pixels (its CSS
  // pixels grow), another screen keeps its size in CSS pixels.
  followRatio() {
    const ratio = window.devicePixelRatio, w = window.innerWidth, h = window.innerHeight;
    const last = this.view;
    this.view = { ratio, w, h };
    if (!last || last.ratio === ratio) return;
    const close = (a, b) => Math.abs(a - b) <= 2 * Math.max(ratio, last.ratio);
    if (close(w * ratio, last.w * last.ratio) && close(h * ratio, last.h * last.ratio)) this.zoom *= ratio / last.ratio;
  }

  // A change of the screen's pixel ratio (browser zoom, another screen)
  // raises no resize event of its own in every browser: a media query for
  // the present ratio tells when it stops holding.
  watchRatio() {
    const query = matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
    const changed = () => {
      query.removeEventListener('change', changed);
      this.place();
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
}
