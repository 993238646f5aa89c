// The clock's worker (web/page/clock-worker.js) under node, on a clock of
// the test's own (its timers fire when the test says, its time is the
// test's): beats keep to the interval's slots from the start, and slots
// missed while the worker was held are skipped, never made up in a burst;
// a beat waits until the page has handled the one before. No wall time is
// measured: the time is the test's.
//
//   node clock_worker_test.mjs PAGE_DIR
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';

const [pageDir] = process.argv.slice(2);
if (!pageDir) throw new Error('usage: clock_worker_test.mjs PAGE_DIR');
const source = fs.readFileSync(path.join(pageDir, 'clock-worker.js'), 'utf8');

// The worker in a context of its own: its timers and time the test's, the
// page's answer to each beat (its `done`) given at once unless `busy`.
function startWorker() {
  const timers = [];
  const beats = [];
  let now = 0, id = 0;
  const page = { busy: false };
  const context = {
    performance: { now: () => now },
    setTimeout: (fn, ms) => { timers.push({ id: ++id, due: now + Math.max(0, ms), fn }); return id; },
    clearTimeout: (t) => { const i = timers.findIndex((x) => x.id === t); if (i >= 0) timers.splice(i, 1); },
    postMessage: (run) => {
      beats.push(now);
      if (!page.busy) context.onmessage({ data: { done: run } });
    },
  };
  vm.createContext(context);
  vm.runInContext(source, context);
  const next = () => timers.reduce((a, b) => (!a || b.due < a.due ? b : a), null);
  return {
    beats, page,
    send: (message) => context.onmessage({ data: message }),
    // Time runs on to `t`, each timer firing at its time.
    runTo(t) {
      for (let timer = next(); timer && timer.due <= t; timer = next()) {
        timers.splice(timers.indexOf(timer), 1);
        now = timer.due;
        timer.fn();
      }
      now = t;
    },
    // The worker held for `ms`: time goes on, its timers fire only after.
    hold(ms) {
      now += ms;
      for (let timer = next(); timer && timer.due <= now; timer = next()) {
        timers.splice(timers.indexOf(timer), 1);
        timer.fn();
      }
    },
    get now() { return now; },
  };
}

test('one beat per slot of 31.25 ms, on the slots from the start', () => {
  const w = startWorker();
  w.send({ interval: 31.25, run: 1 });
  w.runTo(1000);
  // Slots at 31.25 k ms: k = 1 .. 32 within a second.
  assert.deepEqual(w.beats, Array.from({ length: 32 }, (_, k) => 31.25 * (k + 1)));
});

test('slots missed while the worker was held are skipped, not made up in a burst', () => {
  const w = startWorker();
  w.send({ interval: 31.25, run: 1 });
  w.runTo(100);  // beats at 31.25, 62.5, 93.75
  const held = w.now;
  w.hold(1000);  // 32 slots pass unseen
  const after = w.now;
  w.runTo(after + 100);
  const late = w.beats.filter((t) => t > held);
  // One beat when the hold ends, then one at each later slot of the start's
  // grid within the 100 ms: those at 31.25 k ms after `after`.
  const slots = [];
  for (let k = Math.ceil(after / 31.25 + 1e-9); 31.25 * k <= after + 100; ++k) slots.push(31.25 * k);
  assert.deepEqual(late, [after, ...slots]);
});

test('a beat waits until the page has handled the one before', () => {
  const w = startWorker();
  w.page.busy = true;
  w.send({ interval: 31.25, run: 1 });
  w.runTo(500);
  assert.equal(w.beats.length, 1, 'beats sent while the page had not handled the first');
  w.send({ done: 1 });
  w.runTo(531.25);
  assert.equal(w.beats.length, 2);
});
