// The lab on the page's run, from the model module: the run's scenario, CSV,
// step figures, step test and picture, made by the same code as
// tarnwick-trace makes them for that scenario (web/binding.cpp), and
// scenario files parsed by tarnwick-trace's own parser, its events named
// and numbered by the module's table of them (model.windows.events).

const utf8 = new TextDecoder('utf-8');
const encoder = new TextEncoder();

// A file is read and parsed in pieces of this many bytes, the plant
// ticking between them.
const PIECE_BYTES = 256 * 1024;
// Events are read out of the module this many at a time between ticks.
const EVENTS_AT_ONCE = 20000;

// Lets the page's clock tick before going on.
const breathe = () => new Promise((resolve) => setTimeout(resolve, 0));

export function labOf(model) {
  const x = model.exports;
  // The text of the last text call, of `length` bytes.
  const text = (length) => utf8.decode(new Uint8Array(x.memory.buffer, x.tw_text(), Math.abs(length)));
  // Calls `f(pointer, length)` with `bytes` (or the UTF-8 of `value`) in
  // the module's memory.
  const withBytes = (bytes, f) => {
    const at = x.malloc(Math.max(1, bytes.length));
    try {
      new Uint8Array(x.memory.buffer, at, bytes.length).set(bytes);
      return f(at, bytes.length);
    } finally {
      x.free(at);
    }
  };
  const withText = (value, f) => withBytes(encoder.encode(value), f);
  // The scenario the module parsed last, read out event by event (with
  // `slowly`, in batches with the clock ticking between them).
  function loaded(slowly, cancelled = () => false) {
    const read = () => {
      const ticks = x.tw_loaded_ticks();
      const count = x.tw_loaded_event_count();
      const events = [];
      const readEvents = (end) => {
        for (let i = events.length; i < end; ++i) {
          // The arguments as the file gives them: the faceplate member for an
          // indexed event, then the position for one that takes a position.
          const syntax = model.windows.events[x.tw_loaded_event(i, 1)];
          const args = [];
          if (syntax.indexed) args.push(x.tw_loaded_event(i, 2));
          if (syntax.high > 0) args.push(x.tw_loaded_event(i, 3));
          events.push({ tick: x.tw_loaded_event(i, 0), kind: syntax.name, args });
        }
      };
      const rest = () => {
        const captions = [];
        for (let i = 0; i < x.tw_loaded_caption_count(); ++i) {
          captions.push({ tick: x.tw_loaded_caption_tick(i), text: text(x.tw_loaded_caption_text(i)) });
        }
        // An exercise's task ({title, goals: [{tick, text}], locks}), or null.
        const task = JSON.parse(text(x.tw_loaded_task()));
        return { ticks: ticks < 0 ? null : ticks, events, captions, task };
      };
      if (!slowly) {
        readEvents(count);
        return rest();
      }
      return (async () => {
        while (events.length < count) {
          readEvents(Math.min(count, events.length + EVENTS_AT_ONCE));
          await breathe();
          // Another parse (a lesson chosen meanwhile) has replaced the file's.
          if (cancelled()) return null;
        }
        return rest();
      })();
    };
    return read();
  }
  return {
    // A caption shown for the step of the coming tick.
    say: (caption) => withText(caption, (at, n) => x.tw_say(at, n)),
    csv: () => utf8.decode(new Uint8Array(x.memory.buffer, x.tw_csv(), x.tw_csv_size())),
    scenario: (comment) => text(withText(comment, (at, n) => x.tw_scenario_text(at, n))),
    // Step figures: the closed blocks' texts, and the open one's as it
    // would close now ('' for none).
    blockCount: () => x.tw_summary_count(),
    block: (i) => text(x.tw_summary_block(i)),
    openBlock: () => text(x.tw_summary_open()),
    blockFirstTick: (i) => x.tw_summary_first_tick(i),
    // The step test at the set point's position, on the run so far named
    // `name`: { ok, text, settings: [gain, integral, derivative] positions }.
    identify(setPointPosition, name) {
      const n = withText(name, (at, length) => x.tw_identify(setPointPosition, at, length));
      const report = text(n);
      if (n < 0) return { ok: false, text: report };
      return { ok: true, text: report, settings: [0, 1, 2].map((i) => x.tw_identified(i)) };
    },
    picture: (name) => text(withText(name, (at, n) => x.tw_picture_svg(at, n))),
    // The run so far checked against the exercise opened last, as
    // tarnwick-trace --check checks its hand-in (`ended`: every goal
    // judged): { goals: [{judged, met, figure}], passed, reason, verdict }.
    exerciseCheck: (ended) => JSON.parse(text(x.tw_exercise_check(ended ? 1 : 0))),
    // The hand-in file: the run with the exercise's title and the name.
    handIn: (name, comment) => withText(name, (at, n) => withText(comment, (at2, n2) => text(x.tw_hand_in(at, n, at2, n2)))),
    // The run so far over ticks [from, to] (0, 0: all of it) as
    // tarnwick-trace --plot draws it for the scenario named `name`.
    runPlot: (from, to, name) => text(withText(name, (at, n) => x.tw_run_plot_svg(from, to, at, n))),
    // The run before the last restart, kept by the module, beside this one
    // as --compare gives them (`svg`: the picture, else the figures);
    // `names`: the run before's name, a line end, this run's.
    hasEarlierRun: () => x.tw_has_earlier_run() === 1,
    compare: (svg, names) => text(withText(names, (at, n) => x.tw_compare(svg ? 1 : 0, at, n))),
    // The step test's set points, in % (the runner's --at takes the same):
    // { lowest, highest }.
    stepTestLevels: { lowest: x.tw_step_test_level(0), highest: x.tw_step_test_level(1) },
    // A scenario's text (a lesson): { ticks, events: [{tick, kind, args}],
    // captions: [{tick, text}] } or { error: 'LINE: message' } (': message'
    // where no line is to blame), refused as the runner refuses it.
    parse(fileText) {
      const status = withText(fileText, (at, n) => x.tw_parse_scenario(at, n));
      if (status < 0) return { error: text(status) };
      return loaded(false);
    },
    // The same for a file (a Blob), its bytes as they are, read and parsed
    // piece by piece with the clock ticking between; `progress(bytesRead)`
    // after each piece. Resolves to null once `cancelled()` says so.
    async parseFile(file, { progress = () => {}, cancelled = () => false } = {}) {
      x.tw_parse_begin();
      for (let at = 0; at < file.size; at += PIECE_BYTES) {
        const bytes = new Uint8Array(await file.slice(at, at + PIECE_BYTES).arrayBuffer());
        if (cancelled()) return null;
        if (withBytes(bytes, (p, n) => x.tw_parse_piece(p, n)) < 0) break;
        progress(Math.min(file.size, at + PIECE_BYTES));
      }
      const status = x.tw_parse_end();
      if (status < 0) return { error: text(status) };
      return loaded(true, cancelled);
    },
  };
}
