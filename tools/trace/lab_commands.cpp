// The tuning lab's commands on the command line.
#include "tools/trace/lab_commands.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "lab/compare.h"
#include "lab/identify.h"
#include "lab/simc.h"
#include "lab/sweep.h"
#include "lab/trace_run.h"

namespace tarnwick::trace {
namespace {

// A decimal number within [low, high], or an error text.
std::string ParseNumber(const std::string& text, double low, double high, double& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      !(value >= low && value <= high)) {
    char range[64];
    std::snprintf(range, sizeof range, "%g to %g", low, high);
    std::string message = "\"";
    message += Printable(text);
    message += "\" is not a number from ";
    return message + range;
  }
  return {};
}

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
    if (auto message = ParseInteger(*o.ticks.value, 0, INT64_MAX, ticks);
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

}  // namespace

int TuningRules(const ValueOption& simc, bool identify, const ValueOption& at,
                const ValueOption& step, const ValueOption& tauc,
                std::initializer_list<const ValueOption*> others, bool summary,
                const std::optional<std::string>& path) {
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
      if (auto e = ParseNumber(*at.value, kLowestTestLevel, kHighestTestLevel, point.level);
          !e.empty()) {
        return UsageError("--at: " + e +
                          " (a level in %: the step test needs room to record the response "
                          "before the level comes within 5 % of the top or the bottom, and the "
                          "set-point step of 10 % after it room to overshoot)");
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
    Identification result;
    if (path) {
      if (path->empty()) return UsageError("the scenario's file name is empty");
      Scenario scenario;
      std::int64_t ticks = 0;
      std::string name;
      if (const int status = ReadScenario(path, false, scenario, ticks, name)) return status;
      if (std::string error = IdentifyAfterRun(scenario, ticks, name, point, result, report);
          !error.empty()) {
        return Fail(error);
      }
    } else {
      if (std::string error = Identify(point, result); !error.empty()) return Fail(error);
      report = IdentifyReport(point, result);
    }
  }
  std::fwrite(report.data(), 1, report.size(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    return Fail(std::string("writing the output failed: ") + std::strerror(errno), 1);
  }
  return 0;
}

// --compare FILE FILE...: the runs' figures side by side, and their levels
// in one picture.
int Compare(const std::vector<std::string>& paths, bool summary, bool summaryCsv,
            const LabOptions& o) {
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
  if (o.svg.value && paths.size() > static_cast<std::size_t>(kCompareMostRuns)) {
    return UsageError("--svg draws at most " + std::to_string(kCompareMostRuns) +
                      " runs in one picture, one colour each; compare fewer");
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
  // A picture spans at least two ticks, or it has nothing to draw.
  if (o.svg.value && from >= longest) {
    return UsageError("--from: tick " + std::to_string(from) +
                      " leaves nothing to draw: the longest run ends at tick " +
                      std::to_string(longest));
  }
  if (o.to.value) {
    if (auto m = ParseInteger(*o.to.value, from + 1, std::max(from + 1, longest), to); !m.empty()) {
      return UsageError("--to: tick " + m + " (after --from, up to the last tick)");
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
  if (std::string error = PrepareSweep(plan); !error.empty()) {
    return Fail((o.block.value ? "--block " + Printable(*o.block.value) : std::string("--sweep")) +
                ": " + error);
  }
  if (measure == SweepMeasure::Overshoot && !plan.baseBlock.setPointStep) {
    return Fail("--by overshoot: block " + std::to_string(plan.block) + " (" +
                Printable(plan.baseBlock.change, 60) +
                ") is not a set-point step; overshoot does not apply (try iae or settling)");
  }
  // Say where the settings take effect and which of the base's own events
  // they replace.
  const std::vector<ScenarioEvent> dropped = DroppedEvents(plan);
  char at[64];
  std::snprintf(at, sizeof at, "tick %lld (%.2f s)", static_cast<long long>(plan.changeTick),
                static_cast<double>(plan.changeTick - 1) * 0.25);
  std::string note = "tarnwick-trace: note: every run follows the scenario to block " +
                     std::to_string(plan.block) + " and takes the swept settings at its start, " +
                     at;
  if (!dropped.empty()) {
    std::string lines;
    for (const ScenarioEvent& event : dropped) {
      lines += (lines.empty() ? "" : ", ") + std::to_string(event.line);
    }
    note += "; " + std::to_string(dropped.size()) + " event" + (dropped.size() == 1 ? "" : "s") +
            " of the scenario that " + (dropped.size() == 1 ? "sets" : "set") +
            " them from then on " + (dropped.size() == 1 ? "is" : "are") + " dropped (line" +
            (dropped.size() == 1 ? " " : "s ") + lines + ")";
  }
  std::fputs((note + "\n").c_str(), stderr);

  // Progress on standard error once the sweep has taken a second.
  const auto start = std::chrono::steady_clock::now();
  const bool terminal = isatty(STDERR_FILENO) == 1;
  auto lastShown = start;
  bool shown = false;
  auto progress = [&](std::size_t done, std::size_t total, double share) {
    const auto now = std::chrono::steady_clock::now();
    if (now - start < std::chrono::seconds(1)) return;
    if (!terminal && now - lastShown < std::chrono::seconds(5) && shown) return;
    lastShown = now;
    shown = true;
    std::fprintf(stderr, "%starnwick-trace: sweep: %zu of %zu runs, %.0f %% of their ticks%s",
                 terminal ? "\r" : "", done, total, share * 100, terminal ? "" : "\n");
    std::fflush(stderr);
  };
  const std::vector<SweepPoint> points = RunSweep(plan, 0, progress);
  if (shown && terminal) std::fputs("\n", stderr);
  if (o.svg.value) {
    std::string title = "Sweep of " + Printable(name.substr(name.rfind('/') + 1), 60) + ", ";
    title += "block " + std::to_string(plan.block);
    // The block's time and the scenario's change there: what a reader
    // needs to know which step the colours measure.
    char when[48];
    std::snprintf(when, sizeof when, " at %.2f s", plan.baseBlock.StartSeconds());
    title += when;
    title += ": " + Printable(plan.baseBlock.change, 60);
    if (const int status = WriteFile(*o.svg.value, SweepHeatMap(plan, points, measure, title))) {
      return status;
    }
  }
  const std::string csv = SweepCsv(plan, points);
  std::fwrite(csv.data(), 1, csv.size(), stdout);
  return FinishOutput();
}

}  // namespace tarnwick::trace
