// The page's layout, in one owner: where the window, the finger strip and
// the classroom strip go, and the window's scale. The window is scaled to
// the largest size the browser window holds beside the strips, proportions
// kept, times the browser's zoom since the fit. Each arrangement the screen
// allows is measured (the strips stacked above and below the window, the
// classroom strip beside it, the finger strip beside it, both beside it in
// one column), and the one that leaves the window largest is taken; the
// finger strip shows where the window's controls would be too small for a
// finger. The classroom strip's texts (captions, notices, figures) take a
// fixed room that the layout gives them, so that a caption of another
// length scrolls in its box and never rescales the window; whatever else
// the strip holds is measured, never assumed. In presentation, the
// classroom strip is hidden and a small button (or Escape) brings it back.
// One place() does all of it, once for each change: a resize or rotation,
// another pixel ratio, another kind of pointer, a build of the window, a
// strip whose controls changed size.
import { controlsTooSmall } from './touch_strip.js';

// Width of the finger strip beside the window, CSS px.
const FINGERS_BESIDE = 340;
// Width of the classroom strip beside the window: its share of the screen's
// width, within these bounds (CSS px); it takes any room the window leaves.
const CLASSROOM_BESIDE = { least: 300, most: 400, share: 0.3 };
// The least height of the classroom strip's texts: four lines.
const LEAST_TEXTS = 72;
// An arrangement must make the window this much larger to be taken over one
// earlier in the list (which keep the strips where a reader expects them).
const BETTER = 1.005;
// Strips narrower than this are made compact where that enlarges the window
// (the finger strip's sliders two to a row, the classroom strip's controls
// one row that scrolls across).
const NARROW = 600;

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
  // `fingers`: the finger strip (touch_strip.js: node, shown, show(), and
  // compact(on), its sliders two to a row); `classroom`: the classroom
  // strip's node (strip), its controls and its texts, which take the height
  // the layout gives them.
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
    this.reserved = 0;        // CSS px of height the classroom strip had when placed
    this.presenting = false;  // presentation: the classroom strip hidden
    this.arrangement = null;  // the arrangement of the last place (its name and parts)
    this.makeZoomBar();
    this.makePresentation();
    document.body.classList.add('laid-out');
    this.stage.after(classroom.strip);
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
    // Escape ends presentation, unless it closes the description panel (its
    // own key, heard first here in the capture phase).
    window.addEventListener('keydown', (event) => {
      if (event.key !== 'Escape' || !this.presenting) return;
      if (document.getElementById('form2')?.hidden === false) return;
      this.present(false);
    }, true);
  }

  fingerStripShown() {
    return this.fingers.shown;
  }

  // ---- Measuring ----
  // The classroom strip's height at `width` without its texts; compact:
  // its controls one row that scrolls across.
  classroomBar(width, compact) {
    const { strip, texts } = this.classroom;
    strip.classList.toggle('compact', compact);
    strip.style.width = `${width}px`;
    texts.style.height = '0px';
    return strip.offsetHeight;
  }

  fingersHeight(width, compact) {
    this.fingers.compact(compact);
    this.fingers.node.style.width = `${width}px`;
    this.fingers.node.style.height = '';
    return this.fingers.node.offsetHeight;
  }

  // The presentation's way back, measured: width and height.
  backSize() {
    return { width: this.back.offsetWidth, height: this.back.offsetHeight };
  }

  // ---- Arrangements ----
  // Each arrangement of the strips the room allows, as { name, fit (the
  // window's scale), parts }: parts says where each strip goes (a column
  // of the window, 'top' or 'bottom' of it, or 'side' beside it) and its
  // sizes. `room`: the browser window less the zoom bar; `win`: the
  // window's size at scale 1; `withFingers`: the finger strip shown.
  arrangements(room, win, withFingers) {
    const { width: W, height: H } = room;
    const fit = (w, h) => Math.min(w / win.width, h / win.height);
    const list = [];
    const presenting = this.presenting;
    const wide = W / H > win.width / win.height;
    for (const compact of [false, true]) {
      if (compact && W >= NARROW) continue;
      // The classroom strip's part at width w: its bar and least texts.
      const strip = (w) => (presenting ? { bar: this.backSize().height, texts: 0 }
        : { bar: this.classroomBar(w, compact), texts: LEAST_TEXTS });
      // 1. Stacked: the strip above (wide) or below (tall) the window, the
      // finger strip below the window.
      {
        const c = strip(W);
        const f = withFingers ? this.fingersHeight(W, compact) : 0;
        const scale = fit(W, H - c.bar - c.texts - f);
        list.push({ name: 'stacked', compact, fit: scale,
          window: { width: W }, classroom: { where: wide ? 'top' : 'bottom', width: W, bar: c.bar, texts: H - c.bar - f - win.height * scale },
          fingers: withFingers ? { where: 'bottom', width: W, height: f } : null });
      }
    }
    // 2. The classroom strip beside the window, the finger strip below it.
    const besideWidth = presenting ? this.backSize().width
      : Math.round(Math.max(CLASSROOM_BESIDE.least, Math.min(CLASSROOM_BESIDE.most, W * CLASSROOM_BESIDE.share)));
    if (W - besideWidth > 0) {
      const left = W - besideWidth;
      const f = withFingers ? this.fingersHeight(left, left < NARROW) : 0;
      const scale = fit(left, H - f);
      const width = Math.max(besideWidth, Math.floor(W - win.width * scale));
      const bar = presenting ? this.backSize().height : this.classroomBar(width, false);
      if (H - bar >= (presenting ? 0 : LEAST_TEXTS)) {
        list.push({ name: 'classroom beside', compact: false, fit: scale, window: { width: W - width },
          classroom: { where: 'side', width, bar, texts: H - bar },
          fingers: withFingers ? { where: 'bottom', width: W - width, height: f, compact: left < NARROW } : null });
      }
    }
    if (withFingers && W - FINGERS_BESIDE > 0) {
      const left = W - FINGERS_BESIDE;
      const f = this.fingersHeight(FINGERS_BESIDE, false);
      // 3. The finger strip beside the window, the classroom strip above or below it.
      for (const compact of left < NARROW ? [false, true] : [false]) {
        const bar = presenting ? this.backSize().height : this.classroomBar(left, compact);
        const texts = presenting ? 0 : LEAST_TEXTS;
        const scale = fit(left, H - bar - texts);
        list.push({ name: 'fingers beside', compact, fit: scale, window: { width: left },
          classroom: { where: wide ? 'top' : 'bottom', width: left, bar, texts: H - bar - win.height * scale },
          fingers: { where: 'side', width: FINGERS_BESIDE, height: Math.min(H, f), compact: false } });
      }
      // 4. Both beside the window, in one column: the finger strip, then the
      // classroom strip.
      const bar = presenting ? this.backSize().height : this.classroomBar(FINGERS_BESIDE, false);
      if (H - f - bar >= (presenting ? 0 : LEAST_TEXTS)) {
        list.push({ name: 'both beside', compact: false, fit: fit(left, H), window: { width: left },
          classroom: { where: 'under fingers', width: FINGERS_BESIDE, bar, texts: H - f - bar },
          fingers: { where: 'side', width: FINGERS_BESIDE, height: f, compact: false } });
      }
    }
    return list;
  }

  // The arrangement that leaves the window largest; of those within BETTER
  // of each other, the first.
  best(list) {
    let best = null;
    for (const a of list) if (a.fit > 0 && (!best || a.fit > best.fit * BETTER)) best = a;
    return best ?? list[0];
  }

  // ---- Placing ----
  // Everything placed for the browser window as it is now.
  place() {
    this.followRatio();
    if (!this.fingers.node.isConnected) this.stage.after(this.fingers.node);
    const win = { width: this.form1.offsetWidth, height: this.form1.offsetHeight };
    const zoomed = !this.fixedScale && Math.abs(this.zoom - 1) > 0.005;
    this.zoomBar.bar.hidden = !zoomed;
    this.zoomBar.text.textContent = `Zoomed to ${Math.round(this.zoom * 100)} % of the fit: `;
    const view = viewportSize();
    const top = this.zoomBar.bar.hidden ? 0 : this.zoomBar.bar.offsetHeight;
    const room = { width: view.width, height: Math.max(0, view.height - top) };
    this.classroom.strip.hidden = this.presenting;
    this.back.hidden = !this.presenting;
    // The finger strip where the window, placed without it, would have
    // controls too small for the pointer.
    const coarse = window.matchMedia?.('(pointer: coarse)').matches ?? false;
    this.fingers.show(false);
    let arrangement = this.best(this.arrangements(room, win, false));
    if (controlsTooSmall(arrangement.fit, coarse)) {
      this.fingers.show(true);
      arrangement = this.best(this.arrangements(room, win, true));
    }
    this.arrangement = arrangement;
    const scale = this.fixedScale ? this.scale : (arrangement.fit > 0 ? arrangement.fit * this.zoom : 1);
    this.setScale(scale);
    this.position(arrangement, top, room.width);
  }

  // The parts at their places for the window as it is scaled now (larger
  // than its room when zoomed: what follows it moves on, and the page
  // scrolls).
  position(a, top, roomWidth) {
    const ratio = window.devicePixelRatio || 1;
    const snap = (v) => Math.round(v * ratio) / ratio;
    const stageWidth = this.stage.offsetWidth, stageHeight = this.stage.offsetHeight;
    const { strip, texts } = this.classroom;
    const put = (node, x, y, width, height) => {
      node.style.left = `${snap(x)}px`;
      node.style.top = `${snap(y)}px`;
      if (width !== undefined) node.style.width = `${width}px`;
      if (height !== undefined) node.style.height = `${height}px`;
    };
    const c = a.classroom, f = a.fingers;
    const shown = this.presenting ? this.back : strip;
    if (!this.presenting) {
      strip.classList.toggle('compact', a.compact);
      strip.classList.toggle('beside', c.where === 'side' || c.where === 'under fingers');
      texts.style.height = `${Math.max(LEAST_TEXTS, Math.floor(c.texts))}px`;
    }
    if (f) {
      this.fingers.compact(f.compact ?? a.compact);
      this.fingers.node.classList.toggle('beside', f.where === 'side');
    }
    // The window's column: across the room less the strips beside it, the
    // window centred in it.
    const columnWidth = Math.max(stageWidth, a.window.width);
    const x0 = Math.max(0, (columnWidth - stageWidth) / 2);
    let y = top;
    if (c.where === 'top') {
      put(shown, 0, y, this.presenting ? undefined : c.width);
      y += shown.offsetHeight;
    }
    put(this.stage, x0, y);
    y += stageHeight;
    if (f?.where === 'bottom') {
      put(this.fingers.node, 0, y, Math.max(f.width, stageWidth));
      y += this.fingers.node.offsetHeight;
    }
    if (c.where === 'bottom') put(shown, 0, y, this.presenting ? undefined : Math.max(c.width, stageWidth));
    // Beside: right of the window's column.
    // Beside: right of the window's column, never past the room's edge
    // (where the window's whole device pixels took a fraction more).
    const side = snap(Math.max(columnWidth, x0 + stageWidth));
    const sideWidth = (width) => Math.max(0, Math.min(width, Math.floor(roomWidth - side)));
    let sideY = top;
    if (f?.where === 'side') {
      put(this.fingers.node, side, sideY, sideWidth(f.width), f.height);
      sideY += f.height;
    }
    if (c.where === 'side' || c.where === 'under fingers') put(shown, side, sideY, this.presenting ? undefined : sideWidth(c.width));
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
    // The stage on whole device pixels, so that the surfaces' pixels fall
    // on the screen's; rounded up, so that the scaled window lies wholly
    // inside it and nothing placed after the stage overlaps its last row
    // (the epsilon keeps an exact fit from growing by a pixel through
    // rounding error).
    const whole = (v) => Math.ceil(v * ratio - 1e-6) / ratio;
    this.stage.style.width = `${whole(this.form1.offsetWidth * scale)}px`;
    this.stage.style.height = `${whole(this.form1.offsetHeight * scale)}px`;
    this.setResolution(scale * ratio);
  }

  // k device pixels to a window pixel, on every surface of both windows.
  setResolution(k) {
    this.hooks.fire('resolution', k);
  }

  // A scale set from outside, which holds until the window is fitted again.
  fixScale(scale) {
    this.fixedScale = true;
    this.scale = scale;
    this.place();
  }

  fitToScreen() {
    this.zoom = 1;
    this.fixedScale = false;
    this.place();
  }

  // Presentation on or off: the classroom strip hidden, the window as large
  // as the screen allows; its button (and Escape) bring the strip back.
  present(on) {
    if (on === this.presenting) return;
    const focused = on ? this.presentButton : this.back;
    this.presenting = on;
    this.place();
    if (document.activeElement === focused || document.activeElement === document.body) {
      (on ? this.back : this.presentButton).focus({ preventScroll: true });
    }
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

  // The Present button at the end of the classroom strip's controls (in the
  // row of the files, which has room, so that it takes no row of its own
  // from the figures), and the way back that stands in for the strip while
  // presenting.
  makePresentation() {
    this.presentButton = document.createElement('button');
    this.presentButton.type = 'button';
    this.presentButton.className = 'present';
    this.presentButton.textContent = 'Present';
    this.presentButton.title = 'The window as large as the screen allows, this strip hidden (Escape brings it back)';
    this.presentButton.addEventListener('click', () => this.present(true));
    (this.classroom.controls.querySelector('[aria-label="Files"]') ?? this.classroom.controls).append(this.presentButton);
    this.back = document.createElement('button');
    this.back.type = 'button';
    this.back.id = 'present-back';
    this.back.hidden = true;
    this.back.textContent = 'Show the classroom strip (Esc)';
    this.back.addEventListener('click', () => this.present(false));
    this.stage.after(this.back);
  }
}
