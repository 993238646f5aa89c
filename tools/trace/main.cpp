// tarnwick-trace: runs the tank and controller model headless, far faster
// than real time, and writes one CSV row per tick, or a summary of each
// step for a person, and the window's pictures at one tick as SVG.
//
// Exit status: 0 on success, 1 if an output could not be written, 2 for
// bad usage or a bad scenario (one line on standard error, nothing on
// standard output).
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scenario.h"
#include "tools/trace/compare.h"
#include "tools/trace/identify.h"
#include "tools/trace/simc.h"
#include "tools/trace/sweep.h"
#include "trace_run.h"

namespace {

using tarnwick::trace::Printable;

constexpr const char* kUsage =
    "usage: tarnwick-trace [OPTION]... [SCENARIO]\n"
    "Runs the Tarnwick tank and PID controller model without a window, 0.25 s of plant time\n"
    "per tick, and writes one CSV row per tick to standard output.\n"
    "\n"
    "  --ticks N       run N ticks (else the scenario's \"ticks N\" line)\n"
    "  --summary[=csv] instead of the CSV, the step figures per operator change: level\n"
    "                  before and at the end, step, rise time, peak, overshoot and\n"
    "                  undershoot in % of the step or the largest deviation, settling\n"
    "                  time in a band around the set point, IAE, output range; =csv:\n"
    "                  one CSV row per change, one column per figure\n"
    "  --band B        with --summary (or --compare, --sweep): half width of that band in %\n"
    "                  of level (default 0.5)\n"
    "  --svg FILE      also write the trend and the two charts as the window shows them,\n"
    "                  as SVG (\"-\": to standard output, instead of the CSV)\n"
    "  --at TICK       the tick the pictures show (default the last)\n"
    "  -h, --help      this text\n"
    "  --version       the version\n"
    "\n"
    "Tuning lab (each replaces the CSV):\n"
    "  --compare FILE FILE...\n"
    "                  run each scenario; print their step figures side by side, a column\n"
    "                  per scenario (with --summary=csv: a CSV row per scenario and block,\n"
    "                  the scenario's name first); with --svg OUT also one picture of every\n"
    "                  run's level and set point on the trend's scale and grid, a legend\n"
    "                  naming each file, over the ticks --from T (default 1) --to T\n"
    "                  (default the last)\n"
    "  --sweep NAME=FROM:TO:STEP\n"
    "                  (once or twice) run SCENARIO once per grid point with the tuning set\n"
    "                  at tick 1 in the sliders' units, on their 0.1 steps: gain 0..10,\n"
    "                  integral 0.1..50 s (50 = Off), derivative 0..10 s; the scenario's own\n"
    "                  events for a swept setting are dropped (a note on standard error\n"
    "                  says so); prints a CSV row per point, the first NAME varying slowest,\n"
    "                  with the figures of one block; runs on every core, progress on\n"
    "                  standard error after a second\n"
    "  --block N       the block a sweep reports: 0 the start, then one per change\n"
    "                  (default the last)\n"
    "  --svg OUT       with two sweeps: a heat map over the two settings, the best run\n"
    "                  marked, runs that overflow or empty the tank shown apart\n"
    "  --by MEASURE    the heat map's colour: iae (default), settling or overshoot\n"
    "  --identify      open-loop step test on the plant: with the outlet at 30 % (or where\n"
    "                  SCENARIO, if given, leaves it), AUTO (gain 6, integral 5 s) holds the\n"
    "                  level at --at LEVEL % (default 50) for 1200 s, MANUAL keeps that\n"
    "                  output, 10 s later the output steps by --step PERCENT (default 5);\n"
    "                  fits a first-order lag with dead time and an integrator with dead\n"
    "                  time to the measured value, then gives SIMC's settings for the\n"
    "                  better fit (tauc --tauc SECONDS, default the dead time) and the\n"
    "                  figures of a +10 % set-point step with them\n"
    "  --simc \"k=K tau=T theta=D [tau2=T2] [tauc=C]\" | \"integrating k=K theta=D [tauc=C]\"\n"
    "                  SIMC's settings for a model given in % and seconds (k in %/% for a\n"
    "                  lag, %/s per % for an integrator)\n"
    "                  Both print SIMC's series form Kc (1 + 1/(tauI s)) (1 + tauD s), then\n"
    "                  this controller's: gain Kc (1 + tauD/tauI), integral time tauI / Kc\n"
    "                  (the I term is the integral of the error over T_I, without the\n"
    "                  gain), derivative time Kc tauD (on the measured value), and a line\n"
    "                  \"settings: gain G, integral I s, derivative D s\" on the sliders'\n"
    "                  0.1 steps (half to even), clamped to their ranges (and said so)\n"
    "\n"
    "SCENARIO lists operator events, one per line (\"-\" or none: standard input); a name\n"
    "that is not a file is looked up among the lessons in " TARNWICK_LESSONS_HINT ":\n"
    "  ticks N                  tick count, if --ticks is not given\n"
    "  TICK slider I POS        completed change of faceplate slider I to POS (0..1000 =\n"
    "                           0..100 %): 0 outlet valve, 1 manual output, 2 set point\n"
    "  TICK drag I POS          thumb of slider I held at POS\n"
    "  TICK release I           end of the drag\n"
    "  TICK gain POS            gain slider 0..100: gain = POS / 10 (0..10)\n"
    "  TICK integral POS        integral slider 0..500: integral time = POS / 10 s\n"
    "                           (0.1..49.9 s; 0 gives 0.1 s), 500 = Off\n"
    "  TICK derivative POS      derivative slider 0..100: derivative time = POS / 10 s\n"
    "                           (0..10 s)\n"
    "  TICK auto | TICK manual  controller mode buttons\n"
    "  # comment                wherever it stands, to the end of the line\n"
    "An event applies after tick TICK-1 and before tick TICK, at (TICK-1) x 0.25 s; TICK\n"
    "never decreases and lies within the run.\n"
    "\n"
    "Exit status: 0 success; 1 an output could not be written; 2 bad usage or a bad\n"
    "scenario (one line on standard error, nothing on standard output).\n";

// A usage error: one line, and where to read more.
int UsageError(const std::string& message) {
  const std::string line = "tarnwick-trace: " + message + " (see tarnwick-trace --help)\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return 2;
}

// Any other error; `status` 1 for output trouble, 2 for bad input.
int Fail(const std::string& message, int status = 2) {
  const std::string line = "tarnwick-trace: " + message + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return status;
}

// The folder the lessons are installed in, relative to this program:
// <prefix>/bin/../share/tarnwick/lessons, and the same beside a build's bin/.
std::string LessonsFolder() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  std::string path(self, static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  const std::filesystem::path folder = path.substr(0, slash + 1) + TARNWICK_LESSONS_FROM_BIN;
  return folder.lexically_normal().string();
}

// An option that takes a value, given as "--name VALUE" or "--name=VALUE",
// at most once.
struct ValueOption {
  const char* name;
  std::optional<std::string> value;
};

// A decimal number within [low, high], or an error text.
std::string ParseNumber(const std::string& text, double low, double high, double& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      !(value >= low && value <= high)) {
    char range[64];
    std::snprintf(range, sizeof range, "%g to %g", low, high);
    return "\"" + tarnwick::trace::Printable(text) + "\" is not a number from " + range;
  }
  return {};
}

// --simc and --identify: tuning rules for a model given or found by a step
// test on the plant.
int ReadScenario(const std::optional<std::string>& path, bool ticksGiven,
                 tarnwick::trace::Scenario& scenario, std::int64_t& ticks, std::string& name);

// Keeps the outlet valve's opening as a run leaves it.
class OutletAtEnd : public tarnwick::trace::TickObserver {
 public:
  void AfterTick(std::int64_t, const tarnwick::SimulationState& s) override {
    opening = s.OutletValvePosition;
  }
  float opening = 30;
};

int TuningRules(const ValueOption& simc, bool identify, const ValueOption& at,
                const ValueOption& step, const ValueOption& tauc,
                std::initializer_list<const ValueOption*> others, bool summary,
                const std::optional<std::string>& path) {
  using namespace tarnwick::trace;
  if (simc.value && identify) return UsageError("--simc and --identify exclude each other");
  const char* mode = identify ? "--identify" : "--simc";
  for (const ValueOption* other : others) {
    if (other->value) return UsageError(std::string(other->name) + " does not go with " + mode);
  }
  if (summary) return UsageError(std::string("--summary does not go with ") + mode);
  if (path && simc.value) return UsageError("a scenario does not go with --simc");
  std::string report;
  if (simc.value) {
    for (const ValueOption* other : {&at, &step, &tauc}) {
      if (other->value) return UsageError(std::string(other->name) + " needs --identify");
    }
    ProcessModel model;
    if (std::string error = ParseModel(*simc.value, model); !error.empty()) {
      return UsageError("--simc: " + error);
    }
    report = SimcReport(model);
  } else {
    OperatingPoint point;
    if (at.value) {
      if (auto e = ParseNumber(*at.value, 1, 99, point.level); !e.empty()) {
        return UsageError("--at: " + e + " (a level in %)");
      }
    }
    if (step.value) {
      if (auto e = ParseNumber(*step.value, -50, 50, point.step); !e.empty() || point.step == 0) {
        return UsageError("--step: " + (e.empty() ? "the step must not be 0" : e) +
                          " (an output step in %)");
      }
    }
    if (tauc.value) {
      if (auto e = ParseNumber(*tauc.value, 0, 1e6, point.tauc); !e.empty()) {
        return UsageError("--tauc: " + e + " (seconds)");
      }
    }
    // With a scenario, the test runs at the outlet opening the scenario
    // leaves.
    std::string base;
    if (path) {
      if (path->empty()) return UsageError("the scenario's file name is empty");
      Scenario scenario;
      std::int64_t ticks = 0;
      if (const int status = ReadScenario(path, false, scenario, ticks, base)) return status;
      OutletAtEnd outlet;
      RunTrace(scenario, ticks, TraceOutputs{.observer = &outlet});
      point.outletPosition = static_cast<std::int16_t>(std::nearbyint(outlet.opening * 10.0));
      base = "outlet valve as " + Printable(base.substr(base.rfind('/') + 1), 60) +
             " leaves it: " + std::to_string(point.outletPosition / 10) + "." +
             std::to_string(point.outletPosition % 10) + " %\n";
    }
    Identification result;
    if (std::string error = Identify(point, result); !error.empty()) return Fail(error);
    report = base + IdentifyReport(point, result);
  }
  std::fwrite(report.data(), 1, report.size(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    return Fail(std::string("writing the output failed: ") + std::strerror(errno), 1);
  }
  return 0;
}

// Reads a scenario: a file, standard input (no path or "-"), or one of the
// lessons by name. On success returns 0 with `name` the file read and
// `ticks` the scenario's tick count unless `ticksGiven`; else reports the
// error and returns the exit status.
int ReadScenario(const std::optional<std::string>& path, bool ticksGiven,
                 tarnwick::trace::Scenario& scenario, std::int64_t& ticks, std::string& name) {
  using namespace tarnwick::trace;
  const bool fromStdin = !path || *path == "-";
  name = fromStdin ? "<stdin>" : *path;
  std::ifstream file;
  if (!fromStdin) {
    file.open(name);
    const int openError = errno;
    std::string lessonHint;
    if (!file && name.find('/') == std::string::npos) {
      const std::string folder = LessonsFolder();
      lessonHint = " (nor a lesson in " + Printable(folder, SIZE_MAX) + ")";
      for (const std::string& candidate : {folder + "/" + name, folder + "/" + name + ".txt"}) {
        file.clear();
        file.open(candidate);
        if (file) {
          name = candidate;
          break;
        }
      }
    }
    if (!file) {
      return Fail(Printable(name, SIZE_MAX) + ": cannot open: " + std::strerror(openError) +
                  lessonHint);
    }
  }
  std::istream& in = fromStdin ? std::cin : file;
  const std::string shownName = Printable(name, SIZE_MAX);

  ParseError error;
  errno = 0;
  if (!ParseScenario(in, scenario, error)) {
    return Fail(shownName + ":" + std::to_string(error.line) + ": " + error.message);
  }
  if (in.bad()) {
    const std::string reason = errno ? std::string(": ") + std::strerror(errno) : "";
    return Fail(shownName + ": cannot read" + reason);
  }
  if (!ticksGiven) {
    if (!scenario.ticks) {
      return Fail(shownName + ": no tick count: give --ticks N or a line \"ticks N\"");
    }
    ticks = *scenario.ticks;
  }
  if (const std::int64_t late = FirstEventAfter(scenario, ticks); late >= 0) {
    const ScenarioEvent& event = scenario.events[static_cast<std::size_t>(late)];
    return Fail(shownName + ":" + std::to_string(event.line) + ": tick " +
                std::to_string(event.tick) + " lies after the last tick, " +
                std::to_string(ticks) + ": the event would never happen");
  }

  return 0;
}

// The options that --compare and --sweep share with a plain run, or add.
struct LabOptions {
  const ValueOption &ticks, &band, &svg, &block, &by, &from, &to;
};

// Writes `text` to a file ("-": standard output). Returns the exit status.
int WriteFile(const std::string& path, const std::string& text) {
  if (path == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    return Fail(Printable(path, SIZE_MAX) + ": cannot create: " + std::strerror(errno), 1);
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (std::fclose(file) != 0 || !written) {
    return Fail(Printable(path, SIZE_MAX) + ": writing failed: " + std::strerror(errno), 1);
  }
  return 0;
}

int FinishOutput() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    return Fail(std::string("writing the output failed: ") + std::strerror(errno), 1);
  }
  return 0;
}

// --ticks and --band as a plain run reads them; 0 or a usage error status.
int CommonOptions(const LabOptions& o, std::int64_t& ticks, double& band) {
  if (o.ticks.value) {
    if (auto message = tarnwick::trace::ParseInteger(*o.ticks.value, 0, INT64_MAX, ticks);
        !message.empty()) {
      return UsageError("--ticks: " + message);
    }
  }
  if (o.band.value) {
    const std::string& text = *o.band.value;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), band);
    if (ec != std::errc() || end != text.data() + text.size() || !(band > 0 && band <= 100)) {
      return UsageError("--band: \"" + Printable(text) +
                        "\" is not a width in % above 0, up to 100");
    }
  }
  if (o.svg.value && o.svg.value->empty()) return UsageError("--svg: the file name is empty");
  return 0;
}

// --compare FILE FILE...: the runs' figures side by side, and their levels
// in one picture.
int Compare(const std::vector<std::string>& paths, bool summary, bool summaryCsv,
            const LabOptions& o) {
  using namespace tarnwick::trace;
  if (paths.size() < 2) return UsageError("--compare needs two scenarios or more");
  if (o.block.value || o.by.value) {
    return UsageError(std::string(o.block.value ? "--block" : "--by") + " needs --sweep");
  }
  if (!o.svg.value && (o.from.value || o.to.value)) {
    return UsageError(std::string(o.from.value ? "--from" : "--to") + " needs --svg");
  }
  if (o.svg.value && *o.svg.value == "-") {
    return UsageError("--svg - and the comparison would both write to standard output");
  }
  (void)summary;  // --summary picks the form (=csv); the figures are always printed
  std::int64_t givenTicks = 0;
  double band = 0.5;
  if (const int status = CommonOptions(o, givenTicks, band)) return status;
  for (const std::string& path : paths) {
    if (path == "-" && std::count(paths.begin(), paths.end(), "-") > 1) {
      return UsageError("standard input can be read once only");
    }
    if (path.empty()) return UsageError("a scenario's file name is empty");
  }

  std::vector<Scenario> scenarios(paths.size());
  std::vector<std::int64_t> ticks(paths.size(), givenTicks);
  std::vector<CompareRun> runs(paths.size());
  std::int64_t longest = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (const int status =
            ReadScenario(paths[i], o.ticks.value.has_value(), scenarios[i], ticks[i], runs[i].name)) {
      return status;
    }
    // Names go to a terminal: control bytes shown as \xNN.
    runs[i].name = paths[i] == "-" ? "<stdin>" : Printable(paths[i], SIZE_MAX);
    longest = std::max(longest, ticks[i]);
  }
  std::int64_t from = 1, to = longest;
  if (o.from.value) {
    if (auto m = ParseInteger(*o.from.value, 1, std::max<std::int64_t>(1, longest), from); !m.empty()) {
      return UsageError("--from: tick " + m + " (the runs' ticks)");
    }
  }
  if (o.to.value) {
    if (auto m = ParseInteger(*o.to.value, from, std::max(from, longest), to); !m.empty()) {
      return UsageError("--to: tick " + m + " (from --from to the last tick)");
    }
  }
  std::vector<LevelTrace> traces;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    StepSummary steps(band);
    if (o.svg.value) traces.emplace_back(from, to, kCompareColumns);
    RunTrace(scenarios[i], ticks[i],
             TraceOutputs{.summary = &steps, .observer = o.svg.value ? &traces.back() : nullptr});
    runs[i].blocks = steps.Blocks();
  }
  if (o.svg.value) {
    if (const int status = WriteFile(*o.svg.value, CompareSvg(runs, traces, from, to))) {
      return status;
    }
  }
  const std::string text = summaryCsv ? CompareCsv(runs) : CompareText(runs);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return FinishOutput();
}

// --sweep NAME=FROM:TO:STEP (once or twice) over a base scenario.
int Sweep(const std::vector<std::string>& sweeps, const std::vector<std::string>& paths,
          bool summary, const LabOptions& o) {
  using namespace tarnwick::trace;
  if (summary) return UsageError("--summary does not go with --sweep (it prints CSV)");
  if (o.from.value || o.to.value) {
    return UsageError(std::string(o.from.value ? "--from" : "--to") + " needs --compare");
  }
  if (paths.size() > 1) return UsageError("only one base scenario may be given");
  SweepPlan plan;
  for (const std::string& text : sweeps) {
    SweepAxis axis;
    if (std::string error = ParseSweep(text, axis); !error.empty()) {
      return UsageError("--sweep: " + error);
    }
    for (const SweepAxis& other : plan.axes) {
      if (other.kind == axis.kind) return UsageError("--sweep: " + axis.name + " is swept twice");
    }
    plan.axes.push_back(axis);
  }
  if (o.svg.value && plan.axes.size() != 2) return UsageError("--svg needs two --sweep");
  if (o.svg.value && *o.svg.value == "-") {
    return UsageError("--svg - and the sweep's CSV would both write to standard output");
  }
  if (o.by.value && !o.svg.value) return UsageError("--by needs --svg");
  SweepMeasure measure = SweepMeasure::Iae;
  if (o.by.value) {
    const std::string& by = *o.by.value;
    if (by == "iae") {
      measure = SweepMeasure::Iae;
    } else if (by == "settling") {
      measure = SweepMeasure::Settling;
    } else if (by == "overshoot") {
      measure = SweepMeasure::Overshoot;
    } else {
      return UsageError("--by: \"" + Printable(by) + "\" is not iae, settling or overshoot");
    }
  }
  if (o.block.value) {
    std::int64_t block = 0;
    if (auto m = ParseInteger(*o.block.value, 0, 1000000, block); !m.empty()) {
      return UsageError("--block: " + m + " (0 is the start)");
    }
    plan.block = static_cast<int>(block);
  }
  if (const int status = CommonOptions(o, plan.ticks, plan.band)) return status;
  if (!paths.empty() && paths[0].empty()) return UsageError("the scenario's file name is empty");
  const std::optional<std::string> path =
      paths.empty() ? std::nullopt : std::optional<std::string>(paths[0]);
  std::string name;
  if (const int status = ReadScenario(path, o.ticks.value.has_value(), plan.base, plan.ticks, name)) {
    return status;
  }
  // Say which of the base's own events the sweep replaces.
  const std::vector<ScenarioEvent> dropped = DroppedEvents(plan);
  if (!dropped.empty()) {
    std::string lines;
    for (const ScenarioEvent& event : dropped) {
      lines += (lines.empty() ? "" : ", ") + std::to_string(event.line);
    }
    const std::string note = "tarnwick-trace: note: the sweep sets its settings at tick 1; " +
                             std::to_string(dropped.size()) + " event" +
                             (dropped.size() == 1 ? "" : "s") + " of the scenario that set them " +
                             (dropped.size() == 1 ? "is" : "are") + " dropped (line" +
                             (dropped.size() == 1 ? " " : "s ") + lines + ")\n";
    std::fputs(note.c_str(), stderr);
  }

  // Progress on standard error once the sweep has taken a second.
  const auto start = std::chrono::steady_clock::now();
  const bool terminal = isatty(STDERR_FILENO) == 1;
  auto lastShown = start;
  bool shown = false;
  auto progress = [&](std::size_t done, std::size_t total) {
    const auto now = std::chrono::steady_clock::now();
    if (now - start < std::chrono::seconds(1)) return;
    if (!terminal && now - lastShown < std::chrono::seconds(5) && shown) return;
    lastShown = now;
    shown = true;
    std::fprintf(stderr, "%starnwick-trace: sweep: %zu of %zu runs%s", terminal ? "\r" : "",
                 done, total, terminal ? "" : "\n");
    std::fflush(stderr);
  };
  const std::vector<SweepPoint> points = RunSweep(plan, 0, progress);
  if (shown && terminal) std::fputs("\n", stderr);
  for (const SweepPoint& point : points) {
    if (!point.found) {
      return Fail("--block " + std::to_string(plan.block) + ": the runs have " +
                  std::to_string(point.blocks) + " blocks, 0 to " +
                  std::to_string(point.blocks - 1));
    }
  }
  if (o.svg.value) {
    std::string title = "Sweep of " + Printable(name.substr(name.rfind('/') + 1), 60) + ", ";
    title += plan.block >= 0 ? "block " + std::to_string(plan.block) : std::string("last block");
    if (const int status = WriteFile(*o.svg.value, SweepHeatMap(plan, points, measure, title))) {
      return status;
    }
  }
  const std::string csv = SweepCsv(plan, points);
  std::fwrite(csv.data(), 1, csv.size(), stdout);
  return FinishOutput();
}

int Run(int argc, char** argv) {
  using namespace tarnwick::trace;
  ValueOption ticksOption{"--ticks", {}}, bandOption{"--band", {}}, svgOption{"--svg", {}},
      atOption{"--at", {}};
  ValueOption simcOption{"--simc", {}}, stepOption{"--step", {}}, taucOption{"--tauc", {}};
  ValueOption blockOption{"--block", {}}, byOption{"--by", {}}, fromOption{"--from", {}},
      toOption{"--to", {}};
  ValueOption* const valueOptions[] = {&ticksOption, &bandOption,  &svgOption,  &atOption,
                                       &simcOption,  &stepOption,  &taucOption, &blockOption,
                                       &byOption,    &fromOption,  &toOption};
  std::vector<std::string> sweeps;  // --sweep, once or twice
  std::vector<std::string> paths;   // scenarios
  bool compare = false;
  bool summary = false;
  bool summaryCsv = false;
  bool identify = false;
  bool optionsEnded = false;

  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
      paths.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    } else if (arg == "--version") {
      std::fputs("tarnwick-trace " TARNWICK_VERSION "\n", stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    } else if (arg == "--compare") {
      if (compare) return UsageError("--compare is given twice");
      compare = true;
    } else if (arg == "--sweep" || arg.starts_with("--sweep=")) {
      if (arg == "--sweep" && i + 1 >= argc) return UsageError("--sweep needs a value");
      if (sweeps.size() == 2) return UsageError("--sweep is given more than twice");
      sweeps.emplace_back(arg == "--sweep" ? std::string(argv[++i]) : std::string(arg.substr(8)));
    } else if (arg == "--identify") {
      if (identify) return UsageError("--identify is given twice");
      identify = true;
    } else if (arg == "--summary" || arg.starts_with("--summary=")) {
      if (summary) return UsageError("--summary is given twice");
      summary = true;
      const std::string_view form = arg.substr(std::min(arg.size(), sizeof "--summary"));
      if (arg.size() > 9 && form != "csv" && form != "text") {
        return UsageError("--summary=" + Printable(std::string(form)) + ": the form is text or csv");
      }
      summaryCsv = form == "csv";
    } else {
      ValueOption* option = nullptr;
      std::optional<std::string> value;
      for (ValueOption* candidate : valueOptions) {
        const std::string_view name = candidate->name;
        if (arg == name) {
          option = candidate;
          if (i + 1 >= argc) return UsageError(std::string(name) + " needs a value");
          value = argv[++i];
        } else if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=') {
          option = candidate;
          value = std::string(arg.substr(name.size() + 1));
        }
      }
      if (!option) return UsageError("unknown option " + Printable(std::string(arg), SIZE_MAX));
      if (option->value) return UsageError(std::string(option->name) + " is given twice");
      option->value = std::move(value);
    }
  }

  if (compare || !sweeps.empty()) {
    if (compare && !sweeps.empty()) return UsageError("--compare and --sweep exclude each other");
    for (const ValueOption* other : {&atOption, &simcOption, &stepOption, &taucOption}) {
      if (other->value) {
        return UsageError(std::string(other->name) + " does not go with " +
                          (compare ? "--compare" : "--sweep"));
      }
    }
    if (identify) return UsageError("--identify does not go with --compare or --sweep");
    LabOptions lab{ticksOption, bandOption, svgOption, blockOption, byOption, fromOption, toOption};
    return compare ? Compare(paths, summary, summaryCsv, lab) : Sweep(sweeps, paths, summary, lab);
  }
  for (const ValueOption* other : {&blockOption, &byOption, &fromOption, &toOption}) {
    if (other->value) {
      return UsageError(std::string(other->name) + " needs " +
                        (other == &blockOption || other == &byOption ? "--sweep" : "--compare"));
    }
  }
  if (paths.size() > 1) return UsageError("only one scenario may be given");
  const std::optional<std::string> path =
      paths.empty() ? std::nullopt : std::optional<std::string>(paths[0]);

  if (simcOption.value || identify) {
    return TuningRules(simcOption, identify, atOption, stepOption, taucOption,
                       {&ticksOption, &bandOption, &svgOption}, summary, path);
  }
  if (stepOption.value || taucOption.value) {
    return UsageError(std::string(stepOption.value ? "--step" : "--tauc") + " needs --identify");
  }

  std::int64_t ticks = 0;
  if (ticksOption.value) {
    if (auto message = ParseInteger(*ticksOption.value, 0, INT64_MAX, ticks); !message.empty()) {
      return UsageError("--ticks: " + message);
    }
  }
  double band = 0.5;
  if (bandOption.value) {
    const std::string& text = *bandOption.value;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), band);
    if (ec != std::errc() || end != text.data() + text.size() || !(band > 0 && band <= 100)) {
      return UsageError("--band: \"" + Printable(text) +
                        "\" is not a width in % above 0, up to 100");
    }
  }
  if (atOption.value && !svgOption.value) return UsageError("--at needs --svg");
  if (bandOption.value && !summary) return UsageError("--band needs --summary");
  if (svgOption.value) {
    if (svgOption.value->empty()) return UsageError("--svg: the file name is empty");
    if (*svgOption.value == "-" && summary) {
      return UsageError("--svg - and --summary would both write to standard output");
    }
  }
  if (path && path->empty()) return UsageError("the scenario's file name is empty");

  Scenario scenario;
  std::string name;
  if (const int status = ReadScenario(path, ticksOption.value.has_value(), scenario, ticks, name)) {
    return status;
  }

  std::optional<SvgPictures> pictures;
  std::int64_t atTick = ticks;
  if (svgOption.value) {
    if (atOption.value) {
      if (auto message = ParseInteger(*atOption.value, 0, ticks, atTick); !message.empty()) {
        return UsageError("--at: tick " + message + " (the run's ticks)");
      }
    }
    pictures.emplace();
    pictures->atTick = atTick;
  }

  // Outputs: standard output carries the CSV, the summary or the SVG.
  const bool svgToStdout = svgOption.value && *svgOption.value == "-";
  std::FILE* svgFile = nullptr;
  if (svgOption.value && !svgToStdout) {
    svgFile = std::fopen(svgOption.value->c_str(), "wb");
    if (!svgFile) {
      return Fail(Printable(*svgOption.value, SIZE_MAX) + ": cannot create: " +
                      std::strerror(errno),
                  1);
    }
  }
  // The summary goes out block by block as each closes, so that nothing of
  // a long run is kept.
  std::optional<StepSummary> steps;
  if (summary) {
    if (summaryCsv) std::fputs((SummaryCsvHeader() + "\n").c_str(), stdout);
    steps.emplace(band, [summaryCsv](const StepFigures& block) {
      const std::string text = summaryCsv ? BlockCsvRow(block) + "\n" : BlockText(block);
      std::fwrite(text.data(), 1, text.size(), stdout);
    });
  }
  const TraceOutputs outputs{
      .csv = summary || svgToStdout ? nullptr : stdout,
      .summary = steps ? &*steps : nullptr,
      .pictures = pictures ? &*pictures : nullptr,
  };
  if (!RunTrace(scenario, ticks, outputs)) {
    if (svgFile) std::fclose(svgFile);
    return Fail(std::string("writing the output failed: ") + std::strerror(errno), 1);
  }
  if (pictures) {
    const std::string caption = "Tarnwick, " + Printable(name.substr(name.rfind('/') + 1), 60) +
                                ", at " + std::to_string(atTick / 4) + "." +
                                std::to_string(atTick % 4 * 25) + (atTick % 4 == 0 ? "0" : "") +
                                " s (tick " + std::to_string(atTick) + ")";
    const std::string svg = SvgDocument(pictures->trend, pictures->pumpChart,
                                        pictures->valveChart, caption);
    std::FILE* out = svgFile ? svgFile : stdout;
    const bool written = std::fwrite(svg.data(), 1, svg.size(), out) == svg.size() &&
                         std::fflush(out) == 0;
    const bool closed = !svgFile || std::fclose(svgFile) == 0;
    if (!written || !closed) {
      return Fail(Printable(*svgOption.value, SIZE_MAX) + ": writing failed: " +
                      std::strerror(errno),
                  1);
    }
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    return Fail(std::string("writing the output failed: ") + std::strerror(errno), 1);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Running out of memory (a limit set with ulimit, say) is an error like
  // any other: one line, status 1.
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    return Fail("out of memory", 1);
  }
}
