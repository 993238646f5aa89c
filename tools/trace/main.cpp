// tarnwick-trace: runs the tank and controller model headless, far faster
// than real time, and writes one CSV row per tick, or a summary of each
// step for a person, and the window's pictures at one tick as SVG.
//
// Exit status: 0 on success, 1 if an output could not be written, 2 for
// bad usage or a bad scenario (one line on standard error, nothing on
// standard output).

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "lab/run_plot.h"
#include "lab/scenario.h"
#include "lab/trace_run.h"
#include "tools/trace/command_line.h"
#include "tools/trace/lab_commands.h"

namespace {

using namespace tarnwick;
using namespace tarnwick::trace;

// The --help text. TARNWICK_EXERCISES_HINT and TARNWICK_LESSONS_HINT are macros joined into the
// literal by string concatenation at compile time, so they must expand to string literals.
constexpr const char* kUsage =
    "usage: tarnwick-trace [OPTION]... [SCENARIO]\n"
    "Runs the Tarnwick tank and PID controller model without a window, 0.25 s of plant time\n"
    "per tick, and writes one CSV row per tick to standard output.\n"
    "\n"
    "  --ticks N       run N ticks (else the scenario's \"ticks N\" line)\n"
    "  --summary[=csv] instead of the CSV, the step figures per operator change: level\n"
    "                  before and at the end, step (from the level at the change), rise\n"
    "                  time, peak, overshoot past the set point (% of the step) and past\n"
    "                  the final level (% of the level's move), undershoot, or the largest\n"
    "                  deviation, settling time in a band around the set point (% of\n"
    "                  level), IAE, output range; =csv:\n"
    "                  one CSV row per change, one column per figure (=text: the\n"
    "                  paragraphs, as without =)\n"
    "  --band B        with --summary (or --compare, --sweep, --load-test): half width of\n"
    "                  that band in % of level (default 0.5)\n"
    "  --svg FILE      also write the trend and the two charts as the window shows them,\n"
    "                  as SVG (\"-\": to standard output, instead of the CSV)\n"
    "  --at TICK       the tick the pictures show, or --margins analyses (default the\n"
    "                  last)\n"
    "  --plot FILE     also write the whole run as SVG (\"-\": to standard output, instead\n"
    "                  of the CSV): the trend's nine pens in its colours on its scale,\n"
    "                  each operator change marked and listed, over the ticks --from T\n"
    "                  (default 1) --to T (after --from; default the last)\n"
    "  -h, --help      this text\n"
    "  --version       the version\n"
    "An option's value follows it as the next argument or after an = (--ticks=1200).\n"
    "\n"
    "Tuning lab (each replaces the CSV):\n"
    "  --compare FILE FILE...\n"
    "                  run each scenario; print their step figures side by side, a column\n"
    "                  per scenario (with --summary=csv: a CSV row per scenario and block,\n"
    "                  the scenario's name first); with --svg OUT also one picture of every\n"
    "                  run's level and set point in its own colour (up to 10 runs) on the\n"
    "                  trend's scale and grid, a legend naming each file, over the ticks\n"
    "                  --from T (default 1) --to T (after --from; default the last)\n"
    "  --sweep NAME=FROM:TO:STEP\n"
    "                  (once or twice) run SCENARIO once per grid point of the tuning, in the\n"
    "                  sliders' units on their 0.1 steps: gain 0..10, integral 0.1..50 s\n"
    "                  (50 = Off), derivative 0..10 s; every run follows SCENARIO up to the\n"
    "                  block reported and takes the swept settings at its start, before the\n"
    "                  block's events (block 0: tick 1), so every run meets that change\n"
    "                  from the same state; the scenario's own events for a swept setting\n"
    "                  from then on are dropped (a note on standard error says where the\n"
    "                  settings apply and which lines go); prints a CSV row per point, the\n"
    "                  first NAME varying slowest, with the figures of that block; runs on\n"
    "                  every core, progress on standard error after a second\n"
    "  --block N       the block a sweep reports: 0 the start, then one per change\n"
    "                  (default the last)\n"
    "  --svg OUT       with two sweeps: a heat map over the two settings, the best run\n"
    "                  (of the runs that settle in the band; a tie broken by IAE, and said)\n"
    "                  marked, runs that overflow or empty the tank shown apart\n"
    "  --by MEASURE    the heat map's colour: iae (default), settling (time to settle in\n"
    "                  the band) or overshoot (past the set point, % of the step; a\n"
    "                  set-point step's block only)\n"
    "  --identify      open-loop step test on the plant: with the outlet at 30 % (or where\n"
    "                  SCENARIO, if given, leaves it), AUTO (gain 6, integral 5 s) holds the\n"
    "                  level at --at LEVEL % (10..90, default 50; to the slider's 0.1 %) for\n"
    "                  1200 s, MANUAL keeps that output, 10 s later the output steps by\n"
    "                  --step PERCENT (default 5, up at 50 % and below, down above); fits a\n"
    "                  first-order lag with dead time, an integrator with dead time and\n"
    "                  two lags with dead time to the measured value (a fit ending on its\n"
    "                  search's limit is flagged); compares the step's gain with the\n"
    "                  small-signal gain and warns where the step reached a bend of the\n"
    "                  valve's curve; refuses a record under 5 dead times; then SIMC's\n"
    "                  settings for the better of the first two fits (tauc --tauc\n"
    "                  SECONDS, default the dead time), the figures of a set-point step of\n"
    "                  +10 % (-10 % above 80 %) with them, and SIMC's PID from the two-lag\n"
    "                  fit; with --svg OUT also a picture of the record with every fit's\n"
    "                  response over it\n"
    "  --margins[=csv] the loop where SCENARIO's run leaves it (or at --at TICK): the\n"
    "                  plant's tick linearised there, the controller as coded (P on the\n"
    "                  error, I, D on the filtered measured value, analysed as in AUTO\n"
    "                  even in MANUAL, without its limits); the gain margin (the factor\n"
    "                  by which the whole controller may grow before the loop\n"
    "                  oscillates, in dB, at rad/s, with the period and the gain of that\n"
    "                  oscillation), the phase margin (deg at rad/s, and as dead time),\n"
    "                  the maximum sensitivity Ms (at rad/s) and whether the loop is\n"
    "                  stable; a margin that does not exist is inf; =csv: a header and\n"
    "                  one row; with --svg OUT also its Bode and Nyquist plots, the\n"
    "                  margins marked, with a dozen set-point sine tests run on the\n"
    "                  model drawn over the computed curves; with --outlets LIST (openings\n"
    "                  in %, comma-separated, e.g. 10,30,50,70) instead a table of the\n"
    "                  scenario's tuning at each outlet opening, each run from the\n"
    "                  scenario's end to a steady state (level and valve demand moving\n"
    "                  under 0.001 % in 60 s, 3600 s at most) and analysed there: a row\n"
    "                  per opening (outlet, level, valve demand, gain margin, phase\n"
    "                  margin, Ms, their frequencies and the oscillation period), or a\n"
    "                  note where the loop cannot hold the level there (a loop that rings\n"
    "                  there is analysed at the steady state a gentle tuning finds; =csv:\n"
    "                  the --margins columns after outlet_target, settled, held, note)\n"
    "  --load-test[=csv] STEP\n"
    "                  from where SCENARIO's run leaves the loop, the outlet valve opened\n"
    "                  by STEP percentage points (negative closes; within 0..100 %), run\n"
    "                  until the level has stayed in the band (--band) for 60 s, 2400 s at\n"
    "                  most: the peak deviation and when, IAE, when the level is back in\n"
    "                  the band for good, the output's range; =csv: outlet_before,\n"
    "                  outlet_after, settled, then --summary=csv's columns for the step\n"
    "  --relay[=csv]   relay test (Astrom-Hagglund) from where SCENARIO's run leaves the\n"
    "                  loop: MANUAL, the output at its operating value +/- --amplitude A %\n"
    "                  (default 5), high while the level is below the set point, low\n"
    "                  above, no hysteresis; once the mean of the last 4 periods and of the\n"
    "                  4 before agree within 1 % (period and amplitude; 1200 s at most):\n"
    "                  the ultimate period Tu, the level's amplitude a, the ultimate gain\n"
    "                  Ku = 4 A / (pi a), Ziegler-Nichols' and Tyreus-Luyben's PID\n"
    "                  settings in this controller's form with the margins they give;\n"
    "                  =csv: a header and one row (ultimate_gain, ultimate_period_s, ...)\n"
    "  --simc \"k=K tau=T theta=D [tau2=T2] [tauc=C]\" | \"integrating k=K theta=D [tauc=C]\"\n"
    "                  SIMC's settings for a model given in % and seconds (k in %/% for a\n"
    "                  lag, %/s per % for an integrator); theta as given, nothing added\n"
    "                  for the controller's sampling (the word measured is taken and does\n"
    "                  nothing), tauc defaults to it; a tau2 below theta is folded in by\n"
    "                  the half rule (PI) unless the word pid is given\n"
    "                  Both print SIMC's series form Kc (1 + 1/(tauI s)) (1 + tauD s), then\n"
    "                  this controller's: gain Kc (1 + tauD/tauI), integral time tauI / Kc\n"
    "                  (the I term is the integral of the error over T_I, without the\n"
    "                  gain), derivative time Kc tauD (on the measured value), and a line\n"
    "                  \"settings: gain G, integral I s, derivative D s\" on the sliders'\n"
    "                  0.1 steps (half to even), clamped to their ranges (and said so)\n"
    "\n"
    "Exercises:\n"
    "  --check[=csv] EXERCISE RUN...\n"
    "                  replay each RUN (a scenario file, as the page's Hand in or Download\n"
    "                  scenario writes it) and check it against EXERCISE (a file, or a\n"
    "                  built-in exercise by name, looked up in " TARNWICK_EXERCISES_HINT "):\n"
    "                  every event of the exercise at its tick (the student's added), no\n"
    "                  locked control used, the same tick count, then every goal on the\n"
    "                  recomputed step figures (band +/-0.5 %); prints a table, one row per\n"
    "                  run (file, name, each goal's figure, met or NOT MET, the verdict,\n"
    "                  the reason a run does not follow the exercise); =csv: the same as\n"
    "                  CSV, the figures as --summary=csv writes them, column passed yes/no;\n"
    "                  status 0 when every run was checked, passed or not\n"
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
    "  TICK say TEXT            a caption for the step at TICK (--summary heads its\n"
    "                           block with it; the model and the CSV ignore it)\n"
    "  # comment                wherever it stands, to the end of the line\n"
    "  exercise TITLE           an exercise's title (a handed-in run carries it too)\n"
    "  goal TICK COLUMN OP V    a goal on the block that starts at TICK (an event's tick):\n"
    "                           COLUMN a number column of --summary=csv, or abs(COLUMN)\n"
    "                           for its size; OP <= or >=; V a number\n"
    "  lock CONTROL             a control the student may not use: outlet, output,\n"
    "                           setpoint, gain, integral, derivative, auto, manual\n"
    "  name NAME                the student's name on a handed-in run\n"
    "An event applies after tick TICK-1 and before tick TICK, at (TICK-1) x 0.25 s; TICK\n"
    "never decreases and lies within the run.\n"
    "\n"
    "Exit status: 0 success; 1 an output could not be written or memory ran out;\n"
    "2 bad usage or a bad scenario (one line on standard error, nothing on standard output),\n"
    "a bad exercise or a run --check cannot read.\n";

// A plain run: one CSV row per tick, or the summary, and the pictures.
Outcome Execute(const RunCommand& command) {
  // ticks starts as --ticks, or 0 when it is absent. ReadScenario is told whether --ticks was
  // given and receives ticks, the scenario and the name by reference; the name is used later in
  // the pictures' captions.
  Scenario scenario;
  std::string name;
  std::int64_t ticks = command.ticks.value_or(0);
  // An Outcome tests true when it holds an error, so each `if (Outcome error = ...) return error;`
  // stops at the first failure.
  if (Outcome error = ReadScenario(command.path, command.ticks.has_value(), scenario, ticks, name)) {
    return error;
  }

  std::optional<SvgPictures> pictures;
  // By default the pictures show the last tick. --at is read only when --svg is given and must lie
  // in 0..ticks: with 2400 ticks, --at 2500 is a usage error.
  std::int64_t atTick = ticks;
  if (command.svg) {
    if (command.at) {
      if (auto message = ParseInteger(*command.at, 0, ticks, atTick); !message.empty()) {
        return UsageError("--at: tick " + message + " (the run's ticks)");
      }
    }
    // The pictures object exists only with --svg; atTick tells the run which tick to capture.
    pictures.emplace();
    pictures->atTick = atTick;
  }

  // The whole run's plot spans ticks --from (default 1) to --to (default
  // the last), at least two ticks.
  std::optional<RunPlot> plot;
  if (command.plot) {
    std::int64_t from = 1, to = ticks;
    if (command.from) {
      // The upper bound max(1, ticks) keeps the accepted range non-empty when ticks is 0, so low
      // never exceeds high.
      if (auto m = ParseInteger(*command.from, 1, std::max<std::int64_t>(1, ticks), from);
          !m.empty()) {
        return UsageError("--from: tick " + m + " (the run's ticks)");
      }
    }
    // --from must come before the last tick, so a plot spans at least two ticks. With 1200 ticks,
    // --from 1200 is refused. A one-tick run fails here even with the default --from of 1.
    if (from >= ticks) {
      return UsageError("--from: tick " + std::to_string(from) +
                        " leaves nothing to plot: the run ends at tick " + std::to_string(ticks));
    }
    if (command.to) {
      // --to must come after --from. Since from < ticks at this point, the upper bound is just
      // ticks: with --from 100 and 1200 ticks, 101..1200 are accepted.
      if (auto m = ParseInteger(*command.to, from + 1, std::max(from + 1, ticks), to); !m.empty()) {
        return UsageError("--to: tick " + m + " (after --from, up to the last tick)");
      }
    }
    plot.emplace(from, to);
  }

  // Outputs: standard output carries the CSV, the summary or a picture. The
  // pictures' files are opened before the run, so that a path that cannot be
  // written fails at once.
  const bool svgToStdout = command.svg && *command.svg == "-";
  // "-" sends a picture to standard output. That also takes standard output away from the per-tick
  // CSV (see `outputs` below).
  const bool plotToStdout = command.plot && *command.plot == "-";
  OutputFile picture, plotFile;
  if (command.svg) {
    // Both picture files are opened before the run. A bad path therefore fails before any ticks
    // are spent and before anything is written.
    if (Outcome error = picture.Open(*command.svg)) return error;
  }
  if (command.plot) {
    if (Outcome error = plotFile.Open(*command.plot)) return error;
  }
  // The summary goes out block by block as each closes, so that nothing of
  // a long run is kept; the plot keeps only where each change happened.
  std::optional<StepSummary> steps;
  std::vector<PlotMark> marks;
  // The step summary is needed both to print blocks and to collect the plot's change marks.
  // Without either, no summary is kept at all.
  if (command.summary || plot) {
    const bool print = command.summary;
    const bool csv = command.summaryCsv;
    const bool mark = plot.has_value();
    // The CSV header goes out once, before the first block's row.
    if (print && csv) std::fputs((SummaryCsvHeader() + "\n").c_str(), stdout);
    // Called once per closed block. The first block is the run's start rather than an operator
    // change, so `first` (mutable in the lambda) keeps it out of the marks. Each later block adds
    // its first tick and its change text. Blocks are written as they close, so nothing of a long
    // run piles up.
    steps.emplace(command.band, [print, csv, mark, &marks, first = true](const StepFigures& block) mutable {
      if (mark && !first) marks.push_back({block.firstTick, block.change});
      first = false;
      if (!print) return;
      const std::string text = csv ? BlockCsvRow(block) + "\n" : BlockText(block);
      std::fwrite(text.data(), 1, text.size(), stdout);
    });
  }
  // The per-tick CSV goes to standard output only when nothing else claims it. --svg out.svg keeps
  // the CSV; --svg -, --plot - or --summary replace it.
  const TraceOutputs outputs{
      .csv = command.summary || svgToStdout || plotToStdout ? nullptr : stdout,
      .summary = steps ? &*steps : nullptr,
      .pictures = pictures ? &*pictures : nullptr,
      .observer = plot ? &*plot : nullptr,
  };
  // RunTrace reports a failed write as false. errno is read straight away, before any other call
  // can change it.
  if (!RunTrace(scenario, ticks, outputs)) {
    return OutputError(std::string("writing the output failed: ") + std::strerror(errno));
  }
  // The pictures are written after the run, since the tick they show may be the last one.
  if (pictures) {
    const std::string caption = PictureCaption(name, atTick);
    if (Outcome error = picture.Write(SvgDocument(pictures->trend, pictures->pumpChart,
                                                  pictures->valveChart, caption))) {
      return error;
    }
  }
  if (plot) {
    // The plot gets the marks collected by the summary callback and the scenario's name.
    if (Outcome error = plotFile.Write(RunPlotSvg(*plot, marks, name))) return error;
  }
  // Each command in this file that writes to standard output ends through FinishOutput, and its
  // result becomes the command's outcome.
  return FinishOutput();
}

// The help text goes to standard output, not standard error, and exits through FinishOutput.
Outcome Execute(HelpCommand) {
  std::fputs(kUsage, stdout);
  return FinishOutput();
}

Outcome Execute(VersionCommand) {
  std::fputs("tarnwick-trace " TARNWICK_VERSION "\n", stdout);
  return FinishOutput();
}

// After parsing, std::visit calls the Execute overload that matches the command held. Each
// alternative of Command needs one, here or in lab_commands.h, or this line does not compile.
Outcome Run(int argc, char** argv) {
  Command command;
  if (Outcome error = ParseCommandLine(argc, argv, command)) return error;
  return std::visit([](const auto& chosen) { return Execute(chosen); }, command);
}

}  // namespace

int main(int argc, char** argv) {
  // Running out of memory (a limit set with ulimit, say) is an error like
  // any other: one line, status 1.
  Outcome error;
  // Only std::bad_alloc is caught, and it is reported like any output error. Any other exception
  // leaves main uncaught.
  try {
    error = Run(argc, argv);
  } catch (const std::bad_alloc&) {
    error = OutputError("out of memory");
  }
  // An empty Outcome means success (status 0). Otherwise ExitStatus gives the status for the error
  // it holds.
  return error ? ExitStatus(*error) : 0;
}
