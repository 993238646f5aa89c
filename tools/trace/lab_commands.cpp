// The tuning lab's commands on the command line.
#include "tools/trace/lab_commands.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>

#include "lab/compare.h"
#include "lab/exercise.h"
#include "lab/identify.h"
#include "lab/identify_picture.h"
#include "lab/loop_analysis.h"
#include "lab/loop_picture.h"
#include "lab/loop_tests.h"
#include "lab/simc.h"
#include "lab/sweep.h"
#include "lab/trace_run.h"

namespace tarnwick::trace {
namespace {

Outcome Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  return FinishOutput();
}

}  // namespace

// --simc MODEL: SIMC's settings for a model given by hand.
Outcome Execute(const SimcCommand& command) { return Print(SimcReport(command.model)); }

// What the runner adds to a step test that had no room for its step: the
// option that chooses another.
static std::string StepHint(const Identification& result) {
  return result.test.stepRoom ? "; try a smaller step or one the other way (--step)" : "";
}

// --identify: a step test, the models fitted to it and SIMC's settings. With
// a scenario, the test runs at the outlet opening the scenario leaves; with
// --svg, the record and the fits' responses as a picture.
Outcome Execute(const IdentifyCommand& command) {
  OperatingPoint point = command.point;
  Identification result;
  std::string report;
  if (command.path) {
    Scenario scenario;
    std::int64_t ticks = 0;
    std::string name;
    if (Outcome error = ReadScenario(command.path, false, scenario, ticks, name)) return error;
    if (std::string error = IdentifyAfterRun(scenario, ticks, name, point, result, report);
        !error.empty()) {
      return InputError(error + StepHint(result));
    }
  } else {
    if (std::string error = Identify(point, result); !error.empty()) {
      return InputError(error + StepHint(result));
    }
    report = IdentifyReport(point, result);
  }
  // The picture goes out first: if it cannot be written, no figures.
  if (command.svg) {
    OutputFile picture;
    if (Outcome error = picture.Open(*command.svg)) return error;
    if (Outcome error = picture.Write(IdentifySvg(point, result))) return error;
  }
  return Print(report);
}

// --margins: the loop linearised where the scenario's run leaves it (or at
// tick --at), and its margins; with --svg its Bode and Nyquist plots, with
// sine tests on the model over them.
Outcome Execute(const MarginsCommand& command) {
  Scenario scenario;
  std::int64_t ticks = command.ticks.value_or(0);
  std::string name;
  if (Outcome error = ReadScenario(command.path, command.ticks.has_value(), scenario, ticks, name)) {
    return error;
  }
  if (!command.outlets.empty()) {
    const std::vector<OperatingPointRow> rows = OperatingPoints(scenario, ticks, command.outlets);
    return Print(command.csv ? OperatingPointsCsv(rows) : OperatingPointsText(rows, name));
  }
  std::int64_t at = ticks;
  if (command.at) {
    if (auto message = ParseInteger(*command.at, 1, std::max<std::int64_t>(1, ticks), at);
        !message.empty()) {
      return UsageError("--at: tick " + message + " (the run's ticks)");
    }
  }
  LoopAnalysis analysis;
  if (std::string error = AnalyseAfterRun(scenario, at, analysis); !error.empty()) {
    return InputError(Printable(name, SIZE_MAX) + ": " + error);
  }
  // The picture goes out first: if it cannot be written, no figures.
  if (command.svg) {
    OutputFile picture;
    if (Outcome error = picture.Open(*command.svg)) return error;
    if (Outcome error = picture.Write(LoopSvg(analysis, SineTests(scenario, at, analysis), name))) {
      return error;
    }
  }
  return Print(command.csv ? MarginsCsv(analysis) : MarginsText(analysis, name));
}

// --load-test STEP: the outlet stepped where the scenario's run leaves the
// loop, and the figures of the controller's answer.
Outcome Execute(const LoadTestCommand& command) {
  Scenario scenario;
  std::int64_t ticks = command.ticks.value_or(0);
  std::string name;
  if (Outcome error = ReadScenario(command.path, command.ticks.has_value(), scenario, ticks, name)) {
    return error;
  }
  LoadTestResult result;
  if (std::string error = LoadTest(scenario, ticks, command.stepTenths, command.band, result);
      !error.empty()) {
    return InputError("--load-test: " + error);
  }
  return Print(command.csv ? LoadTestCsv(result) : LoadTestText(result, name));
}

// --relay: the relay test where the scenario's run leaves the loop.
Outcome Execute(const RelayCommand& command) {
  Scenario scenario;
  std::int64_t ticks = command.ticks.value_or(0);
  std::string name;
  if (Outcome error = ReadScenario(command.path, command.ticks.has_value(), scenario, ticks, name)) {
    return error;
  }
  RelayTestResult result;
  if (std::string error = RelayTest(scenario, ticks, command.amplitudeTenths, result); !error.empty()) {
    // The runner's own hint: the option that asks for less.
    const bool range = error.find("beyond 0..100 %") != std::string::npos;
    return InputError("--relay: " + error + (range ? " (try a smaller --amplitude)" : ""));
  }
  return Print(command.csv ? RelayTestCsv(result) : RelayTestText(result, name));
}

// --compare FILE FILE...: the runs' figures side by side, and their levels
// in one picture.
Outcome Execute(const CompareCommand& command) {
  const std::vector<std::string>& paths = command.paths;
  std::vector<Scenario> scenarios(paths.size());
  std::vector<std::int64_t> ticks(paths.size(), command.ticks.value_or(0));
  std::vector<CompareRun> runs(paths.size());
  std::int64_t longest = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (Outcome error = ReadScenario(paths[i], command.ticks.has_value(), scenarios[i], ticks[i],
                                     runs[i].name)) {
      return error;
    }
    // Names go to a terminal: control bytes shown as \xNN.
    runs[i].name = paths[i] == "-" ? "<stdin>" : Printable(paths[i], SIZE_MAX);
    longest = std::max(longest, ticks[i]);
  }
  std::int64_t from = 1, to = longest;
  if (command.from) {
    if (auto m = ParseInteger(*command.from, 1, std::max<std::int64_t>(1, longest), from);
        !m.empty()) {
      return UsageError("--from: tick " + m + " (the runs' ticks)");
    }
  }
  // A picture spans at least two ticks, or it has nothing to draw.
  if (command.svg && from >= longest) {
    return UsageError("--from: tick " + std::to_string(from) +
                      " leaves nothing to draw: the longest run ends at tick " +
                      std::to_string(longest));
  }
  if (command.to) {
    if (auto m = ParseInteger(*command.to, from + 1, std::max(from + 1, longest), to); !m.empty()) {
      return UsageError("--to: tick " + m + " (after --from, up to the last tick)");
    }
  }
  std::vector<ComparedScenario> compared;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    compared.push_back({runs[i].name, &scenarios[i], ticks[i]});
  }
  std::vector<LevelTrace> traces;
  runs = RunCompared(compared, command.band, command.svg ? &traces : nullptr, from, to);
  // The picture goes out first: if it cannot be written, no figures.
  if (command.svg) {
    OutputFile picture;
    if (Outcome error = picture.Open(*command.svg)) return error;
    if (Outcome error = picture.Write(CompareSvg(runs, traces, from, to))) return error;
  }
  return Print(command.summaryCsv ? CompareCsv(runs) : CompareText(runs));
}

// --sweep NAME=FROM:TO:STEP (once or twice) over a base scenario.
Outcome Execute(const SweepCommand& command) {
  SweepPlan plan = command.plan;
  std::string name;
  if (Outcome error = ReadScenario(command.path, command.ticksGiven, plan.base, plan.ticks, name)) {
    return error;
  }
  if (std::string error = PrepareSweep(plan); !error.empty()) {
    return InputError(
        (command.blockText ? "--block " + Printable(*command.blockText) : std::string("--sweep")) +
        ": " + error);
  }
  if (command.measure == SweepMeasure::Overshoot && !plan.baseBlock.setPointStep) {
    return InputError("--by overshoot: block " + std::to_string(plan.block) + " (" +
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
  // The picture goes out first: if it cannot be written, no rows.
  if (command.svg) {
    std::string title = "Sweep of " + Printable(name.substr(name.rfind('/') + 1), 60) + ", ";
    title += "block " + std::to_string(plan.block);
    // The block's time and the scenario's change there: what a reader
    // needs to know which step the colours measure.
    char when[48];
    std::snprintf(when, sizeof when, " at %.2f s", plan.baseBlock.StartSeconds());
    title += when;
    title += ": " + Printable(plan.baseBlock.change, 60);
    OutputFile picture;
    if (Outcome error = picture.Open(*command.svg)) return error;
    if (Outcome error = picture.Write(SweepHeatMap(plan, points, command.measure, title))) {
      return error;
    }
  }
  return Print(SweepCsv(plan, points));
}

}  // namespace tarnwick::trace

namespace tarnwick::trace {

// --check EXERCISE RUN...: every run replayed and checked, one row each. A
// run that does not follow the exercise is a failed row with its reason; a
// run that cannot be read is said on standard error and leaves its row out,
// and the status is then 2, after the rest were checked.
Outcome Execute(const CheckCommand& command) {
  Scenario exercise;
  std::int64_t exerciseTicks = 0;
  std::string exerciseName;
  if (Outcome error = ReadScenario(command.exercise, false, exercise, exerciseTicks, exerciseName,
                                   Library::Exercises)) {
    return error;
  }
  if (std::string problem = ExerciseProblem(exercise); !problem.empty()) {
    return InputError(Printable(exerciseName, SIZE_MAX) + ": " + problem);
  }
  std::vector<CheckedRun> checked;
  int unreadable = 0;
  for (const std::string& path : command.runs) {
    Scenario run;
    std::int64_t ticks = 0;
    std::string name;
    // A run is a file: it is not looked up among the lessons.
    const std::optional<std::string> file =
        path == "-" || path.find('/') != std::string::npos ? path : "./" + path;
    if (Outcome error = ReadScenario(file, false, run, ticks, name)) {
      ExitStatus(*error);
      ++unreadable;
      continue;
    }
    checked.push_back({path, CheckRun(exercise, exerciseTicks, run, ticks)});
  }
  const std::string text =
      command.csv ? CheckCsv(exercise, checked) : CheckTable(exercise, checked);
  if (Outcome error = Print(text)) return error;
  if (unreadable > 0) {
    return InputError(std::to_string(unreadable) + (unreadable == 1 ? " run" : " runs") +
                      " could not be read");
  }
  return {};
}

}  // namespace tarnwick::trace
