// The browser page's entry points into the model, exported from the
// WebAssembly module. The page calls them; nothing here knows the page.
//
// Start-up, the 250 ms tick and the operator's actions run the same code as
// the window: InitialiseSimulation and RunTick of tick/, the slider and
// button rules of the headless panel. After each call the page reads what
// changed: the panel's display (page_panel.h) and each picture's commands
// (batch_canvas.h). Texts come back through one buffer: a pointer from
// tw_text() and the length the call returns; texts go in through memory the
// page takes with malloc.
//
// The run itself is the live run of lab/live_run.h, as the runner and the
// desktop hold it: every operator action is recorded as a scenario event at
// the tick it applies before, and the step figures and each tick's CSV row
// are kept, so that the page gives the run's scenario, CSV, step figures,
// step test and picture as tarnwick-trace gives them for that scenario.
// This file only exports it. An exercise's live goals, its verdict and its
// hand-in come from the checker of lab/exercise.h, as tarnwick-trace
// --check gives them for the handed-in file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/number_text.h"
#include "lab/compare.h"
#include "lab/csv_row.h"
#include "lab/exercise.h"
#include "lab/identify.h"
#include "lab/live_run.h"
#include "lab/run_plot.h"
#include "lab/loop_analysis.h"
#include "lab/loop_picture.h"
#include "lab/loop_tests.h"
#include "lab/scenario.h"
#include "lab/step_summary.h"
#include "lab/svg_canvas.h"
#include "lab/trace_run.h"
#include "rows/layout.h"
#include "rows/panel_rules.h"
#include "tick/tick.h"
#include "web/batch_canvas.h"
#include "web/page_panel.h"
#include "web/window_json.h"

// Exported from the module by name; in the native build (its tests) plain
// C functions.
#if defined(__wasm__)
#define TW_EXPORT(name) extern "C" __attribute__((export_name(#name)))
#else
#define TW_EXPORT(name) extern "C"
#endif

namespace tarnwick::web {
namespace {

// The page's run: the state (large: the trend history), its panel and the
// three picture areas, and the live run over them that acts, records,
// ticks and keeps the rows and the figures.
struct Page {
  SimulationState state;
  PagePanel panel{state, Form1WindowLayout()};
  BatchCanvas trend{kTrendPictureWidth, kTrendPictureHeight};
  BatchCanvas pumpChart{kPumpChartPictureWidth, kPumpChartPictureHeight};
  BatchCanvas valveChart{kValveChartPictureWidth, kValveChartPictureHeight};
  LiveRun run{state, panel, Pictures{trend, pumpChart, valveChart}};
  ControllerSettings identified{};  // the last step test's settings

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
// The run before the last start, to compare the new one with.
struct EarlierRun {
  Scenario scenario;
  std::int64_t ticks = 0;
};
std::optional<EarlierRun> g_earlier;
std::vector<char> g_text;
Scenario g_loaded;  // the last scenario file the page opened

int SetText(const std::string& text) {
  g_text.assign(text.begin(), text.end());
  return static_cast<int>(g_text.size());
}

std::int16_t Index(int index) { return static_cast<std::int16_t>(index < 0 ? 0 : index > 2 ? 2 : index); }
std::int16_t Position(int position) { return static_cast<std::int16_t>(position); }

// A text the page wrote into memory it took with malloc.
std::string TextAt(const char* text, int length) {
  return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace
}  // namespace tarnwick::web

using namespace tarnwick;
using namespace tarnwick::web;

// The display's parts lie one after another, without padding; the window
// JSON gives the page their offsets.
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
  if (g_page && g_page->run.Ticks() > 0) g_earlier = EarlierRun{g_page->run.RunSoFar(), g_page->run.Ticks()};
  g_page.reset();  // the old run's memory goes before the new one's is taken
  g_page = std::make_unique<Page>();
  return g_page->run.Start();
}

// One tick: the model, its indicators, the trend and the charts.
TW_EXPORT(tw_tick) void tw_tick() { g_page->run.Tick(); }

// Operator actions, as the window's controls make them. An event of the
// scenario vocabulary (its code is its place in the window JSON's
// "events"), a faceplate member and a position where it takes them:
TW_EXPORT(tw_act) int tw_act(int code, int index, int position) {
  if (code < 0 || code >= static_cast<int>(EventVocabulary().size())) return 0;
  return g_page->run.Act(
      {.kind = static_cast<EventKind>(code), .index = Index(index), .position = Position(position)});
}
// The same by name: a completed change of the faceplate slider VScroll1(i)
// (arrow, track, key, wheel):
TW_EXPORT(tw_change_slider) void tw_change_slider(int index, int position) {
  g_page->run.Act({.kind = EventKind::Slider, .index = Index(index), .position = Position(position)});
}
// The thumb held at `position` (no change handling until the release):
TW_EXPORT(tw_drag_slider) void tw_drag_slider(int index, int position) {
  g_page->run.Act({.kind = EventKind::Drag, .index = Index(index), .position = Position(position)});
}
TW_EXPORT(tw_release_slider) void tw_release_slider(int index) {
  g_page->run.Act({.kind = EventKind::Release, .index = Index(index)});
}
// A completed change of tuning slider 0..2 (gain, integral, derivative).
TW_EXPORT(tw_change_tuning) void tw_change_tuning(int slider, int position) {
  constexpr EventKind kKinds[] = {EventKind::Gain, EventKind::Integral, EventKind::Derivative};
  g_page->run.Act({.kind = kKinds[Index(slider)], .position = Position(position)});
}
TW_EXPORT(tw_click_auto) void tw_click_auto() { g_page->run.Act({.kind = EventKind::Auto}); }
TW_EXPORT(tw_click_manual) void tw_click_manual() { g_page->run.Act({.kind = EventKind::Manual}); }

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
  g_text.clear();
  g_page->run.AppendLastRow(g_text);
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

// ---- The lab on the run ----

// A caption shown for the step of the coming tick (a lesson's "say" line):
// kept in the run's scenario and heading the step's figures.
TW_EXPORT(tw_say) void tw_say(const char* text, int length) { g_page->run.Say(TextAt(text, length)); }

// The run's CSV: the header and every tick's row, as tarnwick-trace writes
// them for the run's scenario.
TW_EXPORT(tw_csv) const char* tw_csv() { return g_page->run.Csv().data(); }
TW_EXPORT(tw_csv_size) int tw_csv_size() { return static_cast<int>(g_page->run.Csv().size()); }

// The run's scenario file: every action and caption up to the last tick,
// `comment` (UTF-8) heading it.
TW_EXPORT(tw_scenario_text) int tw_scenario_text(const char* comment, int length) {
  return SetText(g_page->run.ScenarioFile(TextAt(comment, length)));
}

// Step figures: the blocks closed so far, each as --summary prints it, and
// the open block as it would close now (0: none).
TW_EXPORT(tw_summary_count) int tw_summary_count() {
  return static_cast<int>(g_page->run.Summary()->Blocks().size());
}
TW_EXPORT(tw_summary_block) int tw_summary_block(int index) {
  const std::vector<StepFigures>& blocks = g_page->run.Summary()->Blocks();
  if (index < 0 || static_cast<std::size_t>(index) >= blocks.size()) return SetText({});
  return SetText(BlockText(blocks[static_cast<std::size_t>(index)]));
}
TW_EXPORT(tw_summary_open) int tw_summary_open() {
  StepFigures open;
  return SetText(g_page->run.Summary()->OpenBlock(open) ? BlockText(open) : std::string());
}
// The tick at which block `index` (or, past the closed ones, the open
// block) begins; 0 if there is none.
TW_EXPORT(tw_summary_first_tick) double tw_summary_first_tick(int index) {
  const std::vector<StepFigures>& blocks = g_page->run.Summary()->Blocks();
  if (index >= 0 && static_cast<std::size_t>(index) < blocks.size()) {
    return static_cast<double>(blocks[static_cast<std::size_t>(index)].firstTick);
  }
  StepFigures open;
  return g_page->run.Summary()->OpenBlock(open) ? static_cast<double>(open.firstTick) : 0;
}

// The step test of tarnwick-trace --identify --at LEVEL SCENARIO, SCENARIO
// the run so far under the file name `name`, LEVEL the set point's
// position / 10. Returns the length of the report, or of the error with a
// negative sign. The settings it found: tw_identified(0..2), slider positions.
TW_EXPORT(tw_identify) int tw_identify(int setPointPosition, const char* name, int length) {
  OperatingPoint point;
  point.level = setPointPosition / 10.0;
  Identification result;
  std::string report;
  const std::string error = IdentifyAfterRun(g_page->run.RunSoFar(), g_page->run.Ticks(),
                                             TextAt(name, length), point, result, report);
  if (!error.empty()) return -SetText(error);
  g_page->identified = result.settings;
  return SetText(report);
}
// The set points a step test can be made at, in %: 0 the lowest, 1 the
// highest (lab/identify.h; the runner's --at takes the same).
TW_EXPORT(tw_step_test_level) double tw_step_test_level(int which) {
  return which == 0 ? kLowestTestLevel : kHighestTestLevel;
}
TW_EXPORT(tw_identified) int tw_identified(int setting) {
  const ControllerSettings& s = g_page->identified;
  return setting == 0 ? s.gainPosition : setting == 1 ? s.integralPosition : s.derivativePosition;
}

// The trend and the charts at the last tick as one SVG document, drawn as
// tarnwick-trace --svg --at draws them for the run's scenario named `name`.
TW_EXPORT(tw_picture_svg) int tw_picture_svg(const char* name, int length) {
  return SetText(PicturesAfterRun(g_page->run.RunSoFar(), g_page->run.Ticks(), TextAt(name, length)));
}

// The whole run so far as tarnwick-trace --plot draws it for the run's
// scenario named `name`, over ticks [from, to] (put within the run; 0 for
// `to`: the last tick). Returns 0 before the run has two ticks.
TW_EXPORT(tw_run_plot_svg) int tw_run_plot_svg(double from, double to, const char* name, int length) {
  const std::int64_t ticks = g_page->run.Ticks();
  if (ticks < 2) return 0;
  const auto first = std::clamp<std::int64_t>(static_cast<std::int64_t>(from), 1, ticks - 1);
  const auto last = to <= 0 ? ticks : std::clamp<std::int64_t>(static_cast<std::int64_t>(to), first + 1, ticks);
  return SetText(RunPlotAfterRun(g_page->run.RunSoFar(), ticks, first, last, TextAt(name, length)));
}

// Whether a run came before this one (a restart, a lesson chosen).
TW_EXPORT(tw_has_earlier_run) int tw_has_earlier_run() { return g_earlier.has_value(); }

// The earlier run beside this one, as tarnwick-trace --compare gives them
// for their scenarios: the figures side by side (`svg` 0) or the levels
// overlaid over the longer run (`svg` 1). `names` is the earlier run's
// name, a line end, then this run's. Returns 0 without an earlier run.
TW_EXPORT(tw_compare) int tw_compare(int svg, const char* names, int length) {
  if (!g_earlier || g_page->run.Ticks() < 1) return 0;
  const std::string both = TextAt(names, length);
  const std::size_t end = std::min(both.size(), both.find('\n'));
  const Scenario now = g_page->run.RunSoFar();
  const std::vector<ComparedScenario> scenarios = {
      {both.substr(0, end), &g_earlier->scenario, g_earlier->ticks},
      {end < both.size() ? both.substr(end + 1) : std::string(), &now, g_page->run.Ticks()}};
  const std::int64_t longest = std::max(g_earlier->ticks, g_page->run.Ticks());
  std::vector<LevelTrace> traces;
  const std::vector<CompareRun> runs =
      RunCompared(scenarios, 0.5, svg ? &traces : nullptr, 1, std::max<std::int64_t>(2, longest));
  return SetText(svg ? CompareSvg(runs, traces, 1, std::max<std::int64_t>(2, longest)) : CompareText(runs));
}

// The loop analysis where the run stands: the state after its last tick,
// with the settings as they are now (a tuning slider moved while the clock
// stands counts at once). The text of tarnwick-trace --margins for the
// run's scenario named `name`, once no change is pending.
TW_EXPORT(tw_margins) int tw_margins(const char* name, int length) {
  return SetText(MarginsText(AnalyseLoop(g_page->state, g_page->run.Ticks()), TextAt(name, length)));
}
// The same as tarnwick-trace --margins=csv gives it: every figure as the
// double it is, to hold the WebAssembly build to the native one.
TW_EXPORT(tw_margins_csv) int tw_margins_csv() {
  return SetText(MarginsCsv(AnalyseLoop(g_page->state, g_page->run.Ticks())));
}
// Its Bode and Nyquist plots as tarnwick-trace --margins --svg draws them,
// without the sine tests (a dozen runs of minutes of plant time each).
TW_EXPORT(tw_margins_svg) int tw_margins_svg(const char* name, int length) {
  return SetText(LoopSvg(AnalyseLoop(g_page->state, g_page->run.Ticks()), {}, TextAt(name, length)));
}

// tarnwick-trace --load-test STEP NAME, STEP `stepTenths` / 10 points, and
// --relay --amplitude A NAME, A `amplitudeTenths` / 10 %, each on the run
// so far (a copy: the run itself goes on untouched) named `name`. The
// length of the text, or of the error with a negative sign.
TW_EXPORT(tw_load_test) int tw_load_test(int stepTenths, const char* name, int length) {
  LoadTestResult result;
  const std::string error = LoadTest(g_page->run.RunSoFar(), g_page->run.Ticks(), stepTenths, 0.5, result);
  if (!error.empty()) return -SetText(error);
  return SetText(LoadTestText(result, TextAt(name, length)));
}
TW_EXPORT(tw_relay_test) int tw_relay_test(int amplitudeTenths, const char* name, int length) {
  RelayTestResult result;
  const std::string error = RelayTest(g_page->run.RunSoFar(), g_page->run.Ticks(), amplitudeTenths, result);
  if (!error.empty()) return -SetText(error);
  return SetText(RelayTestText(result, TextAt(name, length)));
}

// A scenario parsed as tarnwick-trace parses it and checked as it plays
// one: a tick count, no event or caption after the last tick. The error
// comes back as the text "LINE: message" (" message" for the missing tick
// count, which belongs to no line), its length negated.
namespace {
std::unique_ptr<ScenarioReader> g_reader;
// `error` from the parser; at the end of the text (`whole`) the length
// check too.
int ParseResult(const ParseError& error, bool whole) {
  std::int64_t ticks = 0;
  const ParseError wrong = error.message.empty() && whole ? PlayedLength(g_loaded, std::nullopt, ticks) : error;
  if (wrong.message.empty()) return 0;
  g_loaded = Scenario{};
  return -SetText((wrong.line > 0 ? std::to_string(wrong.line) + ":" : std::string()) + " " + wrong.message);
}
}  // namespace

// A whole text (a lesson). Returns 0 or the error.
TW_EXPORT(tw_parse_scenario) int tw_parse_scenario(const char* text, int length) {
  g_reader.reset();
  g_loaded = Scenario{};
  return ParseResult(
      ParseScenarioText(std::string_view(text, length > 0 ? static_cast<std::size_t>(length) : 0), g_loaded), true);
}
// A file in pieces, its bytes as they are (so that a line and a column are
// counted as the runner counts them): begin, each piece, end. A piece
// returns 0, or the error once a line was bad; the end returns 0 or the
// error (a bad line's again).
TW_EXPORT(tw_parse_begin) void tw_parse_begin() {
  g_loaded = Scenario{};
  g_reader = std::make_unique<ScenarioReader>(g_loaded);
}
TW_EXPORT(tw_parse_piece) int tw_parse_piece(const char* bytes, int length) {
  if (!g_reader) return 0;
  if (g_reader->Feed(std::string_view(bytes, length > 0 ? static_cast<std::size_t>(length) : 0))) return 0;
  return ParseResult(g_reader->error(), false);
}
TW_EXPORT(tw_parse_end) int tw_parse_end() {
  if (!g_reader) return 0;
  const ParseError error = g_reader->Finish();
  g_reader.reset();
  return ParseResult(error, true);
}
TW_EXPORT(tw_loaded_ticks) double tw_loaded_ticks() {
  return g_loaded.ticks ? static_cast<double>(*g_loaded.ticks) : -1;
}
TW_EXPORT(tw_loaded_event_count) int tw_loaded_event_count() {
  return static_cast<int>(g_loaded.events.size());
}
// Field 0 the tick, 1 the kind, 2 the slider index, 3 the position.
TW_EXPORT(tw_loaded_event) double tw_loaded_event(int index, int field) {
  if (index < 0 || static_cast<std::size_t>(index) >= g_loaded.events.size()) return 0;
  const ScenarioEvent& e = g_loaded.events[static_cast<std::size_t>(index)];
  switch (field) {
    case 0: return static_cast<double>(e.tick);
    case 1: return static_cast<double>(static_cast<int>(e.kind));
    case 2: return e.index;
    default: return e.position;
  }
}
TW_EXPORT(tw_loaded_caption_count) int tw_loaded_caption_count() {
  return static_cast<int>(g_loaded.captions.size());
}
TW_EXPORT(tw_loaded_caption_tick) double tw_loaded_caption_tick(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= g_loaded.captions.size()) return 0;
  return static_cast<double>(g_loaded.captions[static_cast<std::size_t>(index)].tick);
}
TW_EXPORT(tw_loaded_caption_text) int tw_loaded_caption_text(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= g_loaded.captions.size()) return SetText({});
  return SetText(g_loaded.captions[static_cast<std::size_t>(index)].text);
}

// ---- Exercises ----
namespace {
Scenario g_exercise;  // the exercise the page plays (the last one opened)

// A text as a JSON string.
std::string Json(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      (out += '\\') += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A name as a "name" line holds it: one line, no comment sign, printable.
std::string NameLine(const std::string& name) {
  std::string clean;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    clean += byte < 0x20 || c == '#' || byte == 0x7F ? ' ' : c;
  }
  const std::size_t first = clean.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return clean.substr(first, clean.find_last_not_of(' ') + 1 - first);
}
}  // namespace

// The task of the scenario parsed last, as JSON: null for a plain
// scenario, else {"title", "goals": [{"tick", "text"}], "locks": [role]}.
// An exercise is kept as the one the page checks its run against.
TW_EXPORT(tw_loaded_task) int tw_loaded_task() {
  if (!g_loaded.exercise) return SetText("null");
  g_exercise = g_loaded;
  std::string json = "{\"title\":" + Json(*g_loaded.exercise) + ",\"goals\":[";
  for (std::size_t i = 0; i < g_loaded.goals.size(); ++i) {
    const ExerciseGoal& goal = g_loaded.goals[i];
    if (i > 0) json += ',';
    json += "{\"tick\":" + std::to_string(goal.tick) + ",\"text\":" + Json(GoalText(goal)) + "}";
  }
  json += "],\"locks\":[";
  for (std::size_t i = 0; i < g_loaded.locks.size(); ++i) {
    if (i > 0) json += ',';
    json += Json(Control(g_loaded.locks[i].role).roleName);
  }
  return SetText(json + "]}");
}

// The run so far checked against the exercise, as --check checks a
// handed-in run (`ended`: the run is over, every goal judged), as JSON:
// {"goals": [{"judged", "met", "figure"}], "passed", "reason", "verdict"},
// each figure as the runner's table shows it.
TW_EXPORT(tw_exercise_check) int tw_exercise_check(int ended) {
  const Scenario run = g_page->run.RunSoFar();
  const std::int64_t ticks = g_exercise.ticks.value_or(0);
  const ExerciseCheck check =
      CheckRunSoFar(g_exercise, ticks, run, g_page->run.Ticks(), ended != 0);
  std::string json = "{\"goals\":[";
  for (std::size_t i = 0; i < check.goals.size(); ++i) {
    const GoalResult& g = check.goals[i];
    if (i > 0) json += ',';
    json += std::string("{\"judged\":") + (g.judged ? "true" : "false") +
            ",\"met\":" + (g.met ? "true" : "false") +
            ",\"figure\":" + Json(GoalFigureText(g_exercise.goals[i], g)) + "}";
  }
  json += std::string("],\"passed\":") + (check.passed ? "true" : "false") +
          ",\"reason\":" + Json(check.reason) + ",\"verdict\":" +
          Json(VerdictText(g_exercise, check)) + "}";
  return SetText(json);
}

// The hand-in: the run as a scenario file up to the exercise's last tick,
// with the exercise's title and, when given, the student's `name` (UTF-8),
// `comment` heading it.
TW_EXPORT(tw_hand_in) int tw_hand_in(const char* name, int nameLength, const char* comment,
                                     int commentLength) {
  Scenario run = g_page->run.RunSoFar();
  const std::int64_t ticks = std::min(g_page->run.Ticks(), g_exercise.ticks.value_or(0));
  run.exercise = g_exercise.exercise;
  if (std::string student = NameLine(TextAt(name, nameLength)); !student.empty()) {
    run.student = std::move(student);
  }
  return SetText(ScenarioText(run, ticks, TextAt(comment, commentLength)));
}
