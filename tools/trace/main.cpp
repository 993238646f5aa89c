// tarnwick-trace: runs the tank and controller model headless, far faster
// than real time, and writes one CSV row per tick, or a summary of each
// step for a person, and the window's pictures at one tick as SVG.
//
// Exit status: 0 on success, 1 if an output could not be written, 2 for
// bad usage or a bad scenario (one line on standard error, nothing on
// standard output).
#include <unistd.h>

#include <cerrno>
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

#include "scenario.h"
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
    "  --band B        with --summary: half width of that band in % of level (default 0.5)\n"
    "  --svg FILE      also write the trend and the two charts as the window shows them,\n"
    "                  as SVG (\"-\": to standard output, instead of the CSV)\n"
    "  --at TICK       the tick the pictures show (default the last)\n"
    "  -h, --help      this text\n"
    "  --version       the version\n"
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

int Run(int argc, char** argv) {
  using namespace tarnwick::trace;
  ValueOption ticksOption{"--ticks", {}}, bandOption{"--band", {}}, svgOption{"--svg", {}},
      atOption{"--at", {}};
  ValueOption* const valueOptions[] = {&ticksOption, &bandOption, &svgOption, &atOption};
  bool summary = false;
  bool summaryCsv = false;
  std::optional<std::string> path;
  bool optionsEnded = false;

  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
      if (path) return UsageError("only one scenario may be given");
      path = std::string(arg);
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

  // The scenario: a file, standard input, or one of the lessons by name.
  const bool fromStdin = !path || *path == "-";
  std::string name = fromStdin ? "<stdin>" : *path;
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

  Scenario scenario;
  ParseError error;
  errno = 0;
  if (!ParseScenario(in, scenario, error)) {
    return Fail(shownName + ":" + std::to_string(error.line) + ": " + error.message);
  }
  if (in.bad()) {
    const std::string reason = errno ? std::string(": ") + std::strerror(errno) : "";
    return Fail(shownName + ": cannot read" + reason);
  }
  if (!ticksOption.value) {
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
