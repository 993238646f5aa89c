// The page's clock in a dedicated worker: a browser slows the timers of a
// hidden tab's page (to one a second, then one a minute) but not a worker's,
// so the plant keeps its four ticks a second out of sight.
//
// Messages in: { interval, run } starts (or restarts) the beat with an
// interval in ms, run numbering the start; { stop: true } stops it; { done: run }
// says the page has handled that run's last beat. Out: one message per beat, the
// run's number (a beat of an earlier start, still on its way, is known so). A beat is sent only when the page has
// handled the one before, and the beats keep to the interval's slots from
// the start (31.25 ms stays 31.25 ms on average): a slot missed, because the
// page was busy or the worker was held, is skipped, never made up.
'use strict';
let interval = 250;
let next = 0;
let timer = null;
let waiting = false;
let run = 0;

function beat() {
  const now = performance.now();
  if (!waiting) {
    waiting = true;
    postMessage(run);
  }
  next += interval;
  if (next <= now) next += Math.ceil((now - next) / interval) * interval;
  if (next <= now) next += interval;
  timer = setTimeout(beat, next - now);
}

onmessage = (event) => {
  const message = event.data;
  if (message.done !== undefined) {
    if (message.done === run) waiting = false;
    return;
  }
  clearTimeout(timer);
  timer = null;
  if (message.stop) return;
  interval = message.interval;
  run = message.run;
  waiting = false;
  next = performance.now() + interval;
  timer = setTimeout(beat, interval);
};
