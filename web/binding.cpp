// The browser page's entry points into the model, exported from the
// WebAssembly module. The page calls them; nothing here knows the page.
//
// Start-up, the 250 ms tick and the operator's actions run the same code as
// the window: InitialiseSimulation and RunTick of tick/, the slider and
// button rules of the headless panel. After each call the page reads what
// changed: the panel's display (page_panel.h) and each picture's commands
// (batch_canvas.h). Texts come back through one buffer: a pointer from
// tw_text() and the length the call returns.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "lab/csv_row.h"
#include "rows/layout.h"
#include "rows/panel_rules.h"
#include "tick/tick.h"
#include "web/batch_canvas.h"
#include "web/page_panel.h"
#include "web/window_json.h"

#define TW_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace tarnwick::web {
namespace {

// The page's model: the state (large: the trend history), its panel and the
// three picture areas.
struct Page {
  SimulationState state;
  PagePanel panel{state, Form1WindowLayout()};
  BatchCanvas trend{kTrendPictureWidth, kTrendPictureHeight};
  BatchCanvas pumpChart{kPumpChartPictureWidth, kPumpChartPictureHeight};
  BatchCanvas valveChart{kValveChartPictureWidth, kValveChartPictureHeight};
  TickResult last{};
  std::int64_t ticks = 0;

  Pictures pictures() { return Pictures{trend, pumpChart, valveChart}; }
  BatchCanvas* canvas(int picture) {
    switch (picture) {
      case 0: return &trend;
      case 1: return &pumpChart;
      case 2: return &valveChart;
    }
    return nullptr;
  }
};

std::unique_ptr<Page> g_page;
std::vector<char> g_text;

int SetText(const std::string& text) {
  g_text.assign(text.begin(), text.end());
  return static_cast<int>(g_text.size());
}

std::int16_t Index(int index) { return static_cast<std::int16_t>(index < 0 ? 0 : index > 2 ? 2 : index); }

}  // namespace
}  // namespace tarnwick::web

using namespace tarnwick;
using namespace tarnwick::web;

// The page's display at fixed offsets: the page checks these against its own.
static_assert(offsetof(PageDisplay, readouts) == 0);
static_assert(offsetof(PageDisplay, top) == kReadoutCount * kNumberTextCapacity);
static_assert(offsetof(PageDisplay, height) == offsetof(PageDisplay, top) + 8 * kMovingCount);
static_assert(offsetof(PageDisplay, lineVisible) == offsetof(PageDisplay, height) + 8 * kMovingCount);
static_assert(offsetof(PageDisplay, autoMode) == offsetof(PageDisplay, lineVisible) + 4 * kSwitchedLineCount);
static_assert(offsetof(PageDisplay, modeText) == offsetof(PageDisplay, autoMode) + 4);
static_assert(offsetof(PageDisplay, modeColour) == offsetof(PageDisplay, modeText) + 8);
static_assert(offsetof(PageDisplay, modeBackground) == offsetof(PageDisplay, modeColour) + 4);

// Texts: the buffer the last text call filled.
TW_EXPORT(tw_text) const char* tw_text() { return g_text.data(); }

// The windows' rows and drawings as JSON (window_json.h).
TW_EXPORT(tw_window_json) int tw_window_json() { return SetText(WindowJson()); }

// A fresh simulation, as the window's load step makes it. Returns the tick
// interval in ms that start-up asked for.
TW_EXPORT(tw_start) int tw_start() {
  g_page = std::make_unique<Page>();
  InitialiseSimulation(g_page->state, g_page->panel, g_page->pictures());
  return g_page->panel.TimerInterval();
}

// One tick: the model, its indicators, the trend and the charts.
TW_EXPORT(tw_tick) void tw_tick() {
  g_page->last = RunTick(g_page->state, g_page->panel, g_page->pictures());
  ++g_page->ticks;
}

// Operator actions, as the window's controls make them. A completed change
// of the faceplate slider VScroll1(i) (arrow, track, key, wheel):
TW_EXPORT(tw_change_slider) void tw_change_slider(int index, int position) {
  g_page->panel.ChangeSlider(Index(index), static_cast<std::int16_t>(position));
}
// The thumb held at `position` (no change handling until the release):
TW_EXPORT(tw_drag_slider) void tw_drag_slider(int index, int position) {
  g_page->panel.DragSlider(Index(index), static_cast<std::int16_t>(position));
}
TW_EXPORT(tw_release_slider) void tw_release_slider(int index) { g_page->panel.ReleaseSlider(Index(index)); }
// A completed change of HScroll1..3 (slider 0..2).
TW_EXPORT(tw_change_tuning) void tw_change_tuning(int slider, int position) {
  g_page->panel.ChangeTuning(static_cast<TuningSlider>(Index(slider)), static_cast<std::int16_t>(position));
}
TW_EXPORT(tw_click_auto) void tw_click_auto() { g_page->panel.ClickAutoButton(); }
TW_EXPORT(tw_click_manual) void tw_click_manual() { g_page->panel.ClickManualButton(); }

TW_EXPORT(tw_slider_position) int tw_slider_position(int index) {
  return g_page->panel.SliderPosition(Index(index));
}
TW_EXPORT(tw_tuning_position) int tw_tuning_position(int slider) {
  return g_page->panel.TuningPosition(static_cast<TuningSlider>(Index(slider)));
}
TW_EXPORT(tw_dragging) int tw_dragging(int index) { return g_page->panel.Dragging(Index(index)); }

// What the panel shows (page_panel.h), and its size in bytes.
TW_EXPORT(tw_display) const PageDisplay* tw_display() { return &g_page->panel.Display(); }
TW_EXPORT(tw_display_size) int tw_display_size() { return sizeof(PageDisplay); }

// Picture 0 (trend), 1 (pump chart), 2 (valve chart): its commands since
// the last reset (batch_canvas.h).
TW_EXPORT(tw_commands) const float* tw_commands(int picture) { return g_page->canvas(picture)->Commands(); }
TW_EXPORT(tw_command_count) int tw_command_count(int picture) {
  return g_page->canvas(picture)->CommandCount();
}
TW_EXPORT(tw_reset_commands) void tw_reset_commands(int picture) { g_page->canvas(picture)->Reset(); }

// The trace tool's CSV header, and the row of the last tick (with its line end).
TW_EXPORT(tw_csv_header) int tw_csv_header() { return SetText(kCsvHeader); }
TW_EXPORT(tw_csv_row) int tw_csv_row() {
  const std::int16_t sliders[3] = {g_page->panel.SliderPosition(0), g_page->panel.SliderPosition(1),
                                   g_page->panel.SliderPosition(2)};
  g_text.clear();
  AppendCsvRow(g_text, g_page->ticks, g_page->state, g_page->last, sliders);
  return static_cast<int>(g_text.size());
}

// The readouts' number text of a 32-bit or a 64-bit value.
TW_EXPORT(tw_format_float) int tw_format_float(float value) { return SetText(NumberText(value)); }
TW_EXPORT(tw_format_double) int tw_format_double(double value) { return SetText(NumberText(value)); }

// A slider as a screen reader hears it (rows/panel_rules.h): reading 0..2
// the tuning sliders HScroll1..3, 3 a faceplate slider VScroll1(i).
namespace {
SliderReading ReadingFor(int reading) {
  return reading >= 0 && reading < 3 ? ReadingOf(static_cast<TuningSlider>(reading)) : SliderReading::Faceplate;
}
}  // namespace
TW_EXPORT(tw_spoken_value) double tw_spoken_value(int reading, int position) {
  return SpokenValue(ReadingFor(reading), position);
}
TW_EXPORT(tw_spoken_text) int tw_spoken_text(int reading, int position) {
  char text[kNumberTextCapacity];
  const std::size_t length = SpokenText(ReadingFor(reading), position, text);
  return SetText(std::string(text, length));
}
