// The model in WebAssembly, as the page and the tests use it: start-up, the
// tick, the operator's actions, and what the tick shows (readout texts,
// moving labels, switched lines, picture commands). The module imports
// nothing of the system; should a build ever import a WASI call, a stub
// that fails loudly stands in for it.

const decoder = new TextDecoder('latin1');

// Offsets of the display structure (web/page_panel.h), checked against the
// module's own size of it.
const READOUT_COUNT = 21;
const TEXT_CAPACITY = 32;
const MOVING_COUNT = 10;
const SWITCHED_LINE_COUNT = 7;
const TOP_OFFSET = READOUT_COUNT * TEXT_CAPACITY;
const HEIGHT_OFFSET = TOP_OFFSET + 8 * MOVING_COUNT;
const LINES_OFFSET = HEIGHT_OFFSET + 8 * MOVING_COUNT;
const AUTO_OFFSET = LINES_OFFSET + 4 * SWITCHED_LINE_COUNT;
const MODE_TEXT_OFFSET = AUTO_OFFSET + 4;
const MODE_TEXT_CAPACITY = 8;
const MODE_COLOUR_OFFSET = MODE_TEXT_OFFSET + MODE_TEXT_CAPACITY;
const MODE_BACKGROUND_OFFSET = MODE_COLOUR_OFFSET + 4;
const DISPLAY_SIZE = MODE_BACKGROUND_OFFSET + 4;

function stubImports(module) {
  const imports = {};
  for (const { module: name, name: field, kind } of WebAssembly.Module.imports(module)) {
    if (kind !== 'function') continue;
    imports[name] ??= {};
    imports[name][field] = () => {
      throw new Error(`the model called ${name}.${field}, which the page does not provide`);
    };
  }
  return imports;
}

export async function loadModel(bytes) {
  const module = await WebAssembly.compile(bytes);
  const instance = await WebAssembly.instantiate(module, stubImports(module));
  const x = instance.exports;
  x._initialize?.();
  if (x.tw_display_size() !== DISPLAY_SIZE) {
    throw new Error(`display layout mismatch: module ${x.tw_display_size()}, page ${DISPLAY_SIZE}`);
  }
  const text = (length) => decoder.decode(new Uint8Array(x.memory.buffer, x.tw_text(), length));
  const model = {
    exports: x,
    windows: JSON.parse(text(x.tw_window_json())),
    // Returns the tick interval start-up asked for, in ms.
    start: () => x.tw_start(),
    tick: () => x.tw_tick(),
    changeSlider: (index, position) => x.tw_change_slider(index, position),
    dragSlider: (index, position) => x.tw_drag_slider(index, position),
    releaseSlider: (index) => x.tw_release_slider(index),
    changeTuning: (slider, position) => x.tw_change_tuning(slider, position),
    clickAuto: () => x.tw_click_auto(),
    clickManual: () => x.tw_click_manual(),
    sliderPosition: (index) => x.tw_slider_position(index),
    tuningPosition: (slider) => x.tw_tuning_position(slider),
    dragging: (index) => x.tw_dragging(index) !== 0,
    csvHeader: () => text(x.tw_csv_header()),
    csvRow: () => text(x.tw_csv_row()),
    formatFloat: (v) => text(x.tw_format_float(v)),
    formatDouble: (v) => text(x.tw_format_double(v)),
    // A slider as a screen reader hears it, by the window's rule: reading
    // 0..2 the tuning sliders HScroll1..3, 3 a faceplate slider.
    spokenValue: (reading, position) => x.tw_spoken_value(reading, position),
    spokenText: (reading, position) => text(x.tw_spoken_text(reading, position)),
    // What the panel shows now.
    display() {
      const base = x.tw_display();
      const bytes8 = new Uint8Array(x.memory.buffer, base, DISPLAY_SIZE);
      const view = new DataView(x.memory.buffer, base, DISPLAY_SIZE);
      const string = (start, capacity) => {
        let end = start;
        while (end < start + capacity && bytes8[end] !== 0) ++end;
        return decoder.decode(bytes8.subarray(start, end));
      };
      const readouts = [];
      for (let i = 0; i < READOUT_COUNT; ++i) readouts.push(string(i * TEXT_CAPACITY, TEXT_CAPACITY));
      const top = [], height = [], lineVisible = [];
      for (let i = 0; i < MOVING_COUNT; ++i) {
        top.push(view.getFloat64(TOP_OFFSET + 8 * i, true));
        height.push(view.getFloat64(HEIGHT_OFFSET + 8 * i, true));
      }
      for (let i = 0; i < SWITCHED_LINE_COUNT; ++i) lineVisible.push(view.getInt32(LINES_OFFSET + 4 * i, true) !== 0);
      return {
        readouts, top, height, lineVisible,
        autoMode: view.getInt32(AUTO_OFFSET, true) !== 0,
        // The mode box: its word and colours (0x00BBGGRR), by the window's rule.
        mode: {
          text: string(MODE_TEXT_OFFSET, MODE_TEXT_CAPACITY),
          colour: view.getUint32(MODE_COLOUR_OFFSET, true),
          background: view.getUint32(MODE_BACKGROUND_OFFSET, true),
        },
      };
    },
    // Picture 0 (trend), 1 (pump chart), 2 (valve chart): the commands drawn
    // since the last reset, as a view of the module's memory, valid until
    // the next call into the model (a copy of a full trend redraw would cost
    // as much as drawing it).
    commands(picture) {
      return new Float32Array(x.memory.buffer, x.tw_commands(picture), x.tw_command_count(picture));
    },
    resetCommands: (picture) => x.tw_reset_commands(picture),
  };
  return model;
}
