// The page's clock: one tick per interval, 250 ms of wall time for 0.25 s
// of plant time at 1x, the interval shortened at higher speeds (31.25 ms at
// 8x), still one tick per interval. A tick that comes late (a busy machine,
// a page held by the browser) is one tick: lost time is lost, never made up
// in a burst.
//
// The beat comes from a dedicated worker (clock-worker.js, a file of the
// site), whose timers a browser does not slow in a hidden tab; where no
// worker can start (a page opened from file://, a host that forbids it), a
// timer of the page's own stands in, as the page always had. Where the
// browser holds the page anyway (a frozen tab, a sleeping laptop), the gap
// is measured and handed to `onHeld` with its length in ms, so the page can
// say how long the plant stood still.

// A gap this much longer than the interval counts as the page having been held.
const HELD_MS = 1000;

export class Clock {
  // `onTick()` runs once per beat while the clock runs.
  constructor(onTick, { workerUrl = 'clock-worker.js', onHeld = () => {} } = {}) {
    this.onTick = onTick;
    this.onHeld = onHeld;
    this.workerUrl = workerUrl;
    this.base = 250;       // ms of wall time per tick at 1x, from start-up
    this.speed = 1;
    this.running = false;
    this.worker = undefined;  // undefined: not tried yet; null: none
    this.timer = null;
    this.lastBeat = null;     // performance.now() of the last tick
    this.run = 0;             // numbers the starts, so that a beat of an earlier one is dropped
  }

  get interval() {
    return this.base / this.speed;
  }

  // 'worker' or 'timer': where the beat comes from.
  get source() {
    return this.worker ? 'worker' : 'timer';
  }

  setBase(ms) {
    this.base = ms;
    if (this.running) this.start();
  }

  setSpeed(speed) {
    this.speed = speed;
    if (this.running) this.start();
  }

  // Starts (or restarts, with the interval as it is now) from this moment:
  // the first tick comes one interval later.
  start() {
    this.running = true;
    this.lastBeat = null;
    ++this.run;
    if (this.worker === undefined) this.startWorker();
    if (this.worker) {
      this.worker.postMessage({ interval: this.interval, run: this.run });
    } else {
      this.startTimer();
    }
  }

  stop() {
    this.running = false;
    ++this.run;
    this.worker?.postMessage({ stop: true });
    clearTimeout(this.timer);
    this.timer = null;
  }

  startWorker() {
    try {
      this.worker = new Worker(this.workerUrl);
    } catch {
      this.worker = null;  // file:// and the like: the page's own timer
      return;
    }
    let beaten = false;
    this.worker.onmessage = (event) => {
      beaten = true;
      if (!this.running || event.data !== this.run) return;  // a beat of an earlier start
      this.beat();
      this.worker?.postMessage({ done: event.data });
    };
    // A worker that fails to load says so only later: the page's timer
    // takes over then.
    this.worker.onerror = (event) => {
      event.preventDefault?.();
      if (beaten) return;
      this.worker.terminate();
      this.worker = null;
      if (this.running) this.startTimer();
    };
  }

  // The page's own timer, on the same slots as the worker's.
  startTimer() {
    clearTimeout(this.timer);
    const interval = this.interval, run = this.run;
    let next = performance.now() + interval;
    const beat = () => {
      if (!this.running || run !== this.run) return;
      const now = performance.now();
      this.beat();
      next += interval;
      if (next <= now) next += Math.ceil((now - next) / interval) * interval;
      if (next <= now) next += interval;
      this.timer = setTimeout(beat, next - performance.now());
    };
    this.timer = setTimeout(beat, interval);
  }

  beat() {
    const now = performance.now();
    if (this.lastBeat !== null && now - this.lastBeat > this.interval + HELD_MS) {
      this.onHeld(now - this.lastBeat - this.interval);
    }
    this.lastBeat = now;
    this.onTick();
  }
}
