// The model in WebAssembly, as the page and the tests use it: start-up, the
// tick, the operator's actions, and what the tick shows (readout texts,
// moving labels, switched lines, picture commands). The module imports
// nothing of the system; should a build ever import a WASI call, a stub
// that fails loudly stands in for it.

const decoder = new TextDecoder('latin1');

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
  const text = (length) => decoder.decode(new Uint8Array(x.memory.buffer, x.tw_text(), length));
  const windows = JSON.parse(text(x.tw_window_json()));
  // Where each part of the display structure (web/page_panel.h) lies, in
  // bytes, and how many of each: the module's own account of it.
  const layout = windows.display;
  if (x.tw_display_size() !== layout.size) {
    throw new Error(`display layout mismatch: module ${x.tw_display_size()}, its window tables ${layout.size}`);
  }
  const model = {
    exports: x,
    windows,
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
    // 0..2 the tuning sliders by their number, 3 a faceplate slider.
    spokenValue: (reading, position) => x.tw_spoken_value(reading, position),
    spokenText: (reading, position) => text(x.tw_spoken_text(reading, position)),
    // What the panel shows now.
    display() {
      const base = x.tw_display();
      const bytes8 = new Uint8Array(x.memory.buffer, base, layout.size);
      const view = new DataView(x.memory.buffer, base, layout.size);
      const string = (start, capacity) => {
        let end = start;
        while (end < start + capacity && bytes8[end] !== 0) ++end;
        return decoder.decode(bytes8.subarray(start, end));
      };
      const readouts = [];
      for (let i = 0; i < layout.readoutCount; ++i) {
        readouts.push(string(layout.readouts + i * layout.textCapacity, layout.textCapacity));
      }
      // Doubles and 32-bit integers, little-endian as WebAssembly's memory.
      const top = [], height = [], lineVisible = [];
      for (let i = 0; i < layout.movingCount; ++i) {
        top.push(view.getFloat64(layout.top + 8 * i, true));
        height.push(view.getFloat64(layout.height + 8 * i, true));
      }
      for (let i = 0; i < layout.switchedLineCount; ++i) lineVisible.push(view.getInt32(layout.lineVisible + 4 * i, true) !== 0);
      return {
        readouts, top, height, lineVisible,
        autoMode: view.getInt32(layout.autoMode, true) !== 0,
        // The mode box: its word and colours (0x00BBGGRR), by the window's rule.
        mode: {
          text: string(layout.modeText, layout.modeTextCapacity),
          colour: view.getUint32(layout.modeColour, true),
          background: view.getUint32(layout.modeBackground, true),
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
