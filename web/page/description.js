// The description window: the second window of the rows, shown as a movable
// panel over the page, scaled as the main window is (the layout's 'scale'
// hook) and drawn at the device pixels it covers (its 'resolution' hook).
// Opened by the main window's DETAIL DESCRIPTION button, a click on the
// window's bare grey or the finger strip's button; closed by its own
// button or Escape, which unload it.
import { buildWindow } from './widgets.js';
import { lastPointerType } from './pointer.js';

export class DescriptionWindow {
  // `page`: its windows, its main window (form1) and the controls by role.
  constructor(page) {
    this.page = page;
    this.scale = 1;       // the main window's, which this one follows
    this.built = null;    // the built window while it is open
    this.opener = null;   // the control that takes the focus back on closing
    page.hooks.on('scale', (scale) => this.setScale(scale));
    page.hooks.on('resolution', (k) => this.setResolution(k));
  }

  // Its key, added once at the start.
  listen() {
    // Escape closes it wherever the focus is, unless a control took the
    // key for itself (a held slider thumb goes back).
    document.addEventListener('keydown', (event) => {
      if (event.key === 'Escape' && !event.defaultPrevented) this.close();
    });
  }

  // `opener`: the control that asked for it, which takes the focus back
  // when it closes (the DETAIL DESCRIPTION button where none had the focus).
  open(opener = document.activeElement) {
    let panel = document.getElementById('form2');
    if (panel) {
      // Shown again: in view and in front, its text and edits kept.
      panel.hidden = false;
      this.keepInView(panel);
      this.raise(panel);
      return;
    }
    const page = this.page, form1 = page.form1;
    const button = page.control('description');
    this.opener = opener && opener !== document.body && form1.contains(opener) ? opener : button;
    const layout = page.windows.form2;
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
    this.built = built;
    // The window's one text box holds the description; its one button closes it.
    const only = (kind) => built.nodes.get(layout.elements.find((e) => e.kind === kind).name);
    const text = only('TextBox');
    text.value = page.windows.description.join('\r\n');
    text.maxLength = text.value.length + 1024;  // as the desktop's: its text and 1,024 characters more
    only('Button').addEventListener('click', () => this.close());  // closing unloads it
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
    const scale = this.scale;
    panel.style.transform = `scale(${scale})`;
    const r = form1.getBoundingClientRect();
    panel.style.left = `${Math.max(0, Math.round(r.left + 40 * scale))}px`;
    panel.style.top = `${Math.max(0, Math.round(r.top + 40 * scale))}px`;
    this.keepInView(panel);
    this.raise(panel);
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
  close() {
    const panel = document.getElementById('form2');
    if (!panel) return;
    const hadFocus = panel.contains(document.activeElement) || document.activeElement === document.body;
    panel.remove();
    this.built = null;
    if (hadFocus && this.opener?.isConnected) this.opener.focus();
  }

  // Gone with the run it described (a restart): no focus to give back.
  remove() {
    document.getElementById('form2')?.remove();
    this.built = null;
  }

  // Scaled with the main window, and kept within reach.
  setScale(scale) {
    this.scale = scale;
    const panel = document.getElementById('form2');
    if (panel) {
      panel.style.transform = `scale(${scale})`;
      this.keepInView(panel);
    }
  }

  // k device pixels to a window pixel on every surface of the open window.
  setResolution(k) {
    if (!this.built) return;
    for (const c of this.built.containers.values()) if (c.k !== k) c.setResolution(k);
    for (const bar of this.built.scrollBars.values()) if (bar.k !== k) bar.setResolution(k);
    for (const c of this.built.containers.values()) if (c.dirty) c.paint();
  }

  // Above everything else on the page.
  raise(panel) {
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
