// The test hook (not shown to users): window.tarnwickTest plays operator
// events through the page's own controls and ticks, and returns the trace
// tool's CSV; it can stop the timer and set the scale, so that a test can
// take the window's picture at a given tick, and it records when the clock's
// ticks came. The tests, the benchmark and the picture tools use it, so its
// members and what they do stay as they are.

export function installTestHook(page) {
  // Tick times (performance.now(), ms) while `recording`.
  const tickTimes = [];
  let recording = false;
  page.hooks.on('tick', () => {
    if (recording) tickTimes.push(performance.now());
  });
  window.tarnwickTest = {
    page,
    record(on) {
      recording = on;
      if (on) tickTimes.length = 0;
      return performance.now();
    },
    tickTimes: () => tickTimes.slice(),
    // Holds the page's only thread for `ms`, as a stalled tab would be.
    stall(ms) {
      const end = performance.now() + ms;
      while (performance.now() < end) { /* busy */ }
      return performance.now();
    },
    ticks: () => page.ticks,
    stop: () => page.stop(),
    run: () => page.run(),
    setScale: (scale) => page.layout.fixScale(scale),
    // Starts afresh and plays `events` ({tick, kind, args}) for `ticks` ticks.
    play(events, ticks) {
      page.stop();
      page.description.close();
      page.form1.replaceChildren();
      page.ticks = 0;
      page.lastDisplay = null;
      page.build();
      const rows = [page.model.csvHeader(), '\n'];
      let next = 0;
      for (let tick = 1; tick <= ticks; ++tick) {
        while (next < events.length && events[next].tick === tick) page.apply(events[next++]);
        page.tick();
        rows.push(page.model.csvRow());
      }
      return rows.join('');
    },
  };
}
