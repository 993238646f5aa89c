// The lab on the page's run, from the model module: the run's scenario, CSV,
// step figures, step test and picture, made by the same code as
// tarnwick-trace makes them for that scenario (web/binding.cpp), and
// scenario files parsed by tarnwick-trace's own parser, its events named
// and numbered by the module's table of them (model.windows.events).

const utf8 = new TextDecoder('utf-8');
const encoder = new TextEncoder();

export function labOf(model) {
  const x = model.exports;
  // The text of the last text call, of `length` bytes.
  const text = (length) => utf8.decode(new Uint8Array(x.memory.buffer, x.tw_text(), Math.abs(length)));
  // Calls `f(pointer, length)` with `value` in the module's memory.
  const withText = (value, f) => {
    const bytes = encoder.encode(value);
    const at = x.malloc(Math.max(1, bytes.length));
    try {
      new Uint8Array(x.memory.buffer, at, bytes.length).set(bytes);
      return f(at, bytes.length);
    } finally {
      x.free(at);
    }
  };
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
    // A scenario file: { ticks, events: [{tick, kind, args}], captions:
    // [{tick, text}] } or { error: 'LINE: message' }.
    parse(fileText) {
      const status = withText(fileText, (at, n) => x.tw_parse_scenario(at, n));
      if (status < 0) return { error: text(status) };
      const ticks = x.tw_loaded_ticks();
      const events = [];
      for (let i = 0; i < x.tw_loaded_event_count(); ++i) {
        // The arguments as the file gives them: the faceplate member for an
        // indexed event, then the position for one that takes a position.
        const syntax = model.windows.events[x.tw_loaded_event(i, 1)];
        const args = [];
        if (syntax.indexed) args.push(x.tw_loaded_event(i, 2));
        if (syntax.high > 0) args.push(x.tw_loaded_event(i, 3));
        events.push({ tick: x.tw_loaded_event(i, 0), kind: syntax.name, args });
      }
      const captions = [];
      for (let i = 0; i < x.tw_loaded_caption_count(); ++i) {
        captions.push({ tick: x.tw_loaded_caption_tick(i), text: text(x.tw_loaded_caption_text(i)) });
      }
      return { ticks: ticks < 0 ? null : ticks, events, captions };
    },
  };
}
