// The page's hooks: what happens on the page, announced by name to whoever
// listens (the classroom strip, the finger strip, the layout, the
// description window, the test hook). Each hook is fired in one place, as
// uPlot fires its plugins' hooks through one `fire`; no part of the page
// wraps another's methods to hear of it.
//
// The hooks, who fires each, and what a listener is given:
export const PAGE_HOOKS = [
  'build',       // page.js: the window built afresh (its elements are new), then shown once
  'run',         // page.js: the clock started
  'stop',        // page.js: the clock stopped
  'beforeTick',  // page.js: a tick of the clock is due (before the model ticks)
  'tick',        // page.js: after each tick of the clock (the model ticked, the window drawn)
  'action',      // page.js: an operator event applied to the model, as a scenario event {tick, kind, args}
  'display',     // page.js: the window shows what the model shows now (the display)
  'restart',     // page.js: the run started afresh (the state of opening), after its build
  'held',        // page.js: the browser held the page; ms the plant stood still
  'scale',       // layout.js: the window's new scale (CSS px to a window pixel)
  'resolution',  // layout.js: device pixels to a window pixel for every surface (k)
  'room',        // classroom.js: a strip beside the window may have changed its size
  'play',        // classroom.js: a lesson, a file or an exercise begins to play ({label, source, task, ...}); null: free play
  'refused',     // page.js: an act on a locked control refused (the control's role)
];

export class Hooks {
  constructor(names = PAGE_HOOKS) {
    this.listeners = new Map(names.map((name) => [name, []]));
  }

  // Calls `listener` each time `name` fires, after those added before it.
  on(name, listener) {
    this.of(name).push(listener);
  }

  fire(name, ...args) {
    for (const listener of this.of(name)) listener(...args);
  }

  // A hook must be declared: a misspelt name fails at once, not silently.
  of(name) {
    const listeners = this.listeners.get(name);
    if (!listeners) throw new Error(`the page has no hook "${name}"`);
    return listeners;
  }
}
