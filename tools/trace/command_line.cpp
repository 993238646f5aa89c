// The tool's command line: parsing it into a command, the errors and their
// exit statuses, the outputs, and reading a scenario.
#include "tools/trace/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>
#include <utility>

#include "lab/compare.h"

namespace tarnwick::trace {
namespace {

// The folder the lessons (or the exercises) are installed in, relative to
// this program: <prefix>/bin/../share/tarnwick/lessons, and the same beside
// a build's bin/.
std::string LibraryFolder(Library library) {
  // readlink writes no terminating null, so one byte is kept spare and the returned length, not a
  // terminator, bounds the string below.
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  // On failure (-1) or an empty result the folder is the empty string; ReadScenario still builds
  // its candidates and its hint from it.
  if (length <= 0) return {};
  std::string path(self, static_cast<std::size_t>(length));
  // The path keeps everything up to and including the last slash, so "/opt/t/bin/tarnwick-trace"
  // becomes "/opt/t/bin/" before the relative part is appended.
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  const std::filesystem::path folder =
      path.substr(0, slash + 1) +
      (library == Library::Lessons ? TARNWICK_LESSONS_FROM_BIN : TARNWICK_EXERCISES_FROM_BIN);
  // lexically_normal folds "." and ".." segments textually, without touching the file system, so
  // the folder shown in messages has no "bin/..".
  return folder.lexically_normal().string();
}

}  // namespace

// Each builder pairs a message with its kind; ExitStatus later turns the kind into the prefix, the
// --help pointer and the exit status.
Error UsageError(std::string message) { return {Failure::Usage, std::move(message)}; }
Error InputError(std::string message) { return {Failure::Input, std::move(message)}; }
Error OutputError(std::string message) { return {Failure::Output, std::move(message)}; }

// Usage and input errors exit with 2, output errors with 1; only usage errors point to --help,
// e.g. "tarnwick-trace: --sweep needs a value (see tarnwick-trace --help)".
int ExitStatus(const Error& error) {
  std::string line = "tarnwick-trace: " + error.message;
  if (error.kind == Failure::Usage) line += " (see tarnwick-trace --help)";
  line += "\n";
  // The whole message goes out in one fwrite of the built line.
  std::fwrite(line.data(), 1, line.size(), stderr);
  return error.kind == Failure::Output ? 1 : 2;
}

Outcome FinishOutput() {
  // fflush pushes out what is still buffered so a late write error appears here; ferror also
  // catches earlier writes that already set the stream's error flag.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    return OutputError(std::string("writing the output failed: ") + std::strerror(errno));
  }
  return {};
}

// Standard output is never closed here, only a file this object opened itself.
OutputFile::~OutputFile() {
  if (file_ && file_ != stdout) std::fclose(file_);
}

Outcome OutputFile::Open(const std::string& path) {
  path_ = path;
  // "-" selects standard output; any other name is created, or truncated if it exists, in binary
  // mode.
  file_ = path == "-" ? stdout : std::fopen(path.c_str(), "wb");
  if (!file_) {
    return OutputError(Printable(path, SIZE_MAX) + ": cannot create: " + std::strerror(errno));
  }
  return {};
}

Outcome OutputFile::Write(const std::string& text) {
  // The handle is taken out, leaving file_ null, so the destructor does not close again the file
  // that is closed below.
  std::FILE* const file = std::exchange(file_, nullptr);
  const bool written =
      std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
  // fclose can report buffered data that failed to reach the file; standard output counts as
  // closed without being closed.
  const bool closed = file == stdout || std::fclose(file) == 0;
  if (!written || !closed) {
    return OutputError(Printable(path_, SIZE_MAX) + ": writing failed: " + std::strerror(errno));
  }
  return {};
}

Outcome ReadScenario(const std::optional<std::string>& path, bool ticksGiven, Scenario& scenario,
                     std::int64_t& ticks, std::string& name, Library library) {
  // No path, or "-", reads standard input, and messages name it "<stdin>".
  const bool fromStdin = !path || *path == "-";
  name = fromStdin ? "<stdin>" : *path;
  std::ifstream file;
  if (!fromStdin) {
    file.open(name);
    // errno is saved right after the first open, so the message gives why the name as given
    // failed, not why a library candidate failed.
    const int openError = errno;
    std::string lessonHint;
    // Only a bare name without a slash is looked up in the installed library; a path with a slash
    // must open as given.
    if (!file && name.find('/') == std::string::npos) {
      const std::string folder = LibraryFolder(library);
      lessonHint = std::string(library == Library::Lessons ? " (nor a lesson in " : " (nor an exercise in ") +
                   Printable(folder, SIZE_MAX) + ")";
      // The name is tried as given inside the folder, then with ".txt" added; the first that opens
      // becomes the name later messages show.
      for (const std::string& candidate : {folder + "/" + name, folder + "/" + name + ".txt"}) {
        // Resets the stream's state flags left by the failed open before each try.
        file.clear();
        file.open(candidate);
        if (file) {
          name = candidate;
          break;
        }
      }
    }
    // lessonHint is non-empty only when the library was searched, so the message tells where else
    // the tool looked.
    if (!file) {
      return InputError(Printable(name, SIZE_MAX) + ": cannot open: " + std::strerror(openError) +
                  lessonHint);
    }
  }
  std::istream& in = fromStdin ? std::cin : file;
  const std::string shownName = Printable(name, SIZE_MAX);

  // errno is cleared so that a reason is printed below only if something set it while the scenario
  // was read.
  errno = 0;
  // An empty message means the parse succeeded; otherwise the error's line gives "name:line:
  // message".
  if (const ParseError error = ParseScenario(in, scenario); !error.message.empty()) {
    return InputError(shownName + ":" + std::to_string(error.line) + ": " + error.message);
  }
  // bad() marks a failed read of the stream, as distinct from text that did not parse.
  if (in.bad()) {
    const std::string reason = errno ? std::string(": ") + std::strerror(errno) : "";
    return InputError(shownName + ": cannot read" + reason);
  }
  // As the browser page refuses a file it opens; the runner also takes the
  // tick count from --ticks, and says so.
  const std::optional<std::int64_t> given = ticksGiven ? std::optional<std::int64_t>(ticks) : std::nullopt;
  // The tick count from --ticks is passed only when it was on the command line; PlayedLength then
  // writes the count to play into ticks.
  if (const ParseError error = PlayedLength(scenario, given, ticks); !error.message.empty()) {
    if (error.line == 0) return InputError(shownName + ": " + error.message + " (or --ticks N)");
    return InputError(shownName + ":" + std::to_string(error.line) + ": " + error.message);
  }

  return {};
}

namespace {

// An option that takes a value, given as "--name VALUE" or "--name=VALUE",
// at most once.
struct ValueOption {
  // The full name with its dashes, matched exactly or followed by "=".
  const char* name;
  // Empty until the option is given, so a second giving can be detected.
  std::optional<std::string> value;
};

// The arguments as given, before they make a command.
struct Arguments {
  ValueOption ticks{"--ticks", {}}, band{"--band", {}}, svg{"--svg", {}}, at{"--at", {}};
  ValueOption simc{"--simc", {}}, step{"--step", {}}, tauc{"--tauc", {}};
  ValueOption block{"--block", {}}, by{"--by", {}}, from{"--from", {}}, to{"--to", {}};
  ValueOption plot{"--plot", {}};
  ValueOption amplitude{"--amplitude", {}}, outlets{"--outlets", {}};
  // Holds at most two entries; the third --sweep is refused on reading.
  std::vector<std::string> sweeps;  // --sweep, once or twice
  std::vector<std::string> paths;   // scenarios
  bool compare = false;
  bool check = false;
  bool checkCsv = false;
  bool summary = false;
  bool summaryCsv = false;
  bool identify = false;
  bool margins = false;
  bool marginsCsv = false;
  // Set means --load-test was given; it holds the step text, which is parsed later.
  std::optional<std::string> loadTest;  // --load-test's STEP
  bool loadTestCsv = false;
  bool relay = false;
  bool relayCsv = false;
  bool help = false;
  bool version = false;
};

// Reads the arguments in order; --help and --version end the reading.
Outcome ReadArguments(int argc, char** argv, Arguments& a) {
  // Every option that takes a value must be in this table, or the last branch below reports it as
  // unknown.
  ValueOption* const valueOptions[] = {&a.ticks, &a.band, &a.svg,   &a.at,   &a.simc, &a.step,
                                       &a.tauc,  &a.block, &a.by,   &a.from, &a.to,
                                       &a.plot,  &a.amplitude, &a.outlets};
  // After "--" every argument is a scenario, even one starting with "-".
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A lone "-" names standard input and counts as a scenario, like any argument not starting
    // with "-".
    if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
      a.paths.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      // Returning at once means later arguments are not read, so "--help --bogus" still gives
      // help.
      a.help = true;
      return {};
    } else if (arg == "--version") {
      a.version = true;
      return {};
    } else if (arg == "--compare") {
      if (a.compare) return UsageError("--compare is given twice");
      a.compare = true;
    } else if (arg == "--sweep" || arg.starts_with("--sweep=")) {
      // "--sweep" takes the next argument; "--sweep=TEXT" takes what follows the 8 characters of
      // "--sweep=", so "--sweep=" gives empty text for ParseSweep to judge.
      if (arg == "--sweep" && i + 1 >= argc) return UsageError("--sweep needs a value");
      if (a.sweeps.size() == 2) return UsageError("--sweep is given more than twice");
      a.sweeps.emplace_back(arg == "--sweep" ? std::string(argv[++i]) : std::string(arg.substr(8)));
    } else if (arg == "--identify") {
      if (a.identify) return UsageError("--identify is given twice");
      a.identify = true;
    } else if (arg == "--margins" || arg.starts_with("--margins=")) {
      if (a.margins) return UsageError("--margins is given twice");
      a.margins = true;
      // sizeof counts the terminating null, so it is 10 and skips the "="; "--margins=csv" gives
      // "csv", while bare "--margins" is clamped by min to an empty form.
      const std::string_view form = arg.substr(std::min(arg.size(), sizeof "--margins"));
      // A length above 9 means an "=" part was given, so "--margins=" with nothing after it is
      // refused, while bare "--margins" means text.
      if (arg.size() > 9 && form != "csv" && form != "text") {
        return UsageError("--margins=" + Printable(std::string(form)) + ": the form is text or csv");
      }
      // Every accepted form other than csv means text.
      a.marginsCsv = form == "csv";
    } else if (arg == "--check" || arg.starts_with("--check=")) {
      if (a.check) return UsageError("--check is given twice");
      a.check = true;
      const std::string_view form = arg.substr(std::min(arg.size(), sizeof "--check"));
      if (arg.size() > 7 && form != "csv" && form != "text") {
        return UsageError("--check=" + Printable(std::string(form)) + ": the form is text or csv");
      }
      a.checkCsv = form == "csv";
    } else if (arg == "--load-test" || arg.starts_with("--load-test=")) {
      // The optional step doubles as the "given" flag; the form is checked before the step is
      // taken.
      if (a.loadTest) return UsageError("--load-test is given twice");
      const std::string_view form = arg.substr(std::min(arg.size(), sizeof "--load-test"));
      if (arg.size() > 11 && form != "csv" && form != "text") {
        return UsageError("--load-test=" + Printable(std::string(form)) + ": the form is text or csv");
      }
      // STEP follows, a negative one too.
      if (i + 1 >= argc) return UsageError("--load-test needs a step (percentage points)");
      // The next argument is taken as the step whatever it looks like, so "--load-test -5" reads
      // -5 as the step, not as an option.
      a.loadTest = argv[++i];
      a.loadTestCsv = form == "csv";
    } else if (arg == "--relay" || arg.starts_with("--relay=")) {
      if (a.relay) return UsageError("--relay is given twice");
      a.relay = true;
      const std::string_view form = arg.substr(std::min(arg.size(), sizeof "--relay"));
      if (arg.size() > 7 && form != "csv" && form != "text") {
        return UsageError("--relay=" + Printable(std::string(form)) + ": the form is text or csv");
      }
      a.relayCsv = form == "csv";
    } else if (arg == "--summary" || arg.starts_with("--summary=")) {
      if (a.summary) return UsageError("--summary is given twice");
      a.summary = true;
      const std::string_view form = arg.substr(std::min(arg.size(), sizeof "--summary"));
      if (arg.size() > 9 && form != "csv" && form != "text") {
        return UsageError("--summary=" + Printable(std::string(form)) + ": the form is text or csv");
      }
      a.summaryCsv = form == "csv";
    } else {
      ValueOption* option = nullptr;
      std::optional<std::string> value;
      // Every name is tried: an exact match takes the next argument, "name=value" takes the rest;
      // the "=" test keeps "--atx" from matching "--at".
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
      // No value option matched the argument either.
      if (!option) return UsageError("unknown option " + Printable(std::string(arg), SIZE_MAX));
      // A value already stored means the option was given before, in either form.
      if (option->value) return UsageError(std::string(option->name) + " is given twice");
      option->value = std::move(value);
    }
  }
  return {};
}

// A decimal number within [low, high], or an error text.
std::string ParseNumber(const std::string& text, double low, double high, double& value) {
  // from_chars reads no leading whitespace or "+", and does not depend on the locale.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses trailing text such as "5%", and the negated range test also refuses NaN,
  // because every comparison with NaN is false.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      !(value >= low && value <= high)) {
    char range[64];
    // %g prints the bounds compactly, e.g. "0 to 1e+06" for --tauc.
    std::snprintf(range, sizeof range, "%g to %g", low, high);
    std::string message = "\"";
    message += Printable(text);
    message += "\" is not a number from ";
    return message + range;
  }
  return {};
}

// --ticks and --band, as every command that runs a scenario takes them.
Outcome ParseTicksAndBand(const Arguments& a, std::optional<std::int64_t>& ticks, double& band) {
  // ticks stays empty when --ticks is absent, so callers can tell a given count from their own
  // default.
  if (a.ticks.value) {
    std::int64_t count = 0;
    if (auto message = ParseInteger(*a.ticks.value, 0, INT64_MAX, count); !message.empty()) {
      return UsageError("--ticks: " + message);
    }
    ticks = count;
  }
  if (a.band.value) {
    const std::string& text = *a.band.value;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), band);
    // The width must lie above 0 and up to 100: "0" is refused, "100" accepted, and NaN fails the
    // negated test.
    if (ec != std::errc() || end != text.data() + text.size() || !(band > 0 && band <= 100)) {
      return UsageError("--band: \"" + Printable(text) +
                        "\" is not a width in % above 0, up to 100");
    }
  }
  return {};
}

Outcome CheckSvgName(const Arguments& a) {
  // "--svg=" gives an empty name; "-" passes here, and each caller checks it against its own use
  // of standard output.
  if (a.svg.value && a.svg.value->empty()) return UsageError("--svg: the file name is empty");
  return {};
}

// The first scenario, or none; callers check beforehand that no more than they accept were given.
std::optional<std::string> OnlyPath(const Arguments& a) {
  return a.paths.empty() ? std::nullopt : std::optional<std::string>(a.paths[0]);
}

// --compare FILE FILE...
Outcome ParseCompare(const Arguments& a, CompareCommand& c) {
  if (a.paths.size() < 2) return UsageError("--compare needs two scenarios or more");
  if (a.block.value || a.by.value) {
    return UsageError(std::string(a.block.value ? "--block" : "--by") + " needs --sweep");
  }
  // --from and --to only limit the drawn picture, so without --svg they have nothing to act on.
  if (!a.svg.value && (a.from.value || a.to.value)) {
    return UsageError(std::string(a.from.value ? "--from" : "--to") + " needs --svg");
  }
  if (a.svg.value && *a.svg.value == "-") {
    return UsageError("--svg - and the comparison would both write to standard output");
  }
  // Each run needs its own colour in the picture, so more runs than kCompareMostRuns are refused.
  if (a.svg.value && a.paths.size() > static_cast<std::size_t>(kCompareMostRuns)) {
    return UsageError("--svg draws at most " + std::to_string(kCompareMostRuns) +
                      " runs in one picture, one colour each; compare fewer");
  }
  if (Outcome error = ParseTicksAndBand(a, c.ticks, c.band)) return error;
  if (Outcome error = CheckSvgName(a)) return error;
  for (const std::string& path : a.paths) {
    // "-" may appear once, since standard input can be read only once.
    if (path == "-" && std::count(a.paths.begin(), a.paths.end(), "-") > 1) {
      return UsageError("standard input can be read once only");
    }
    if (path.empty()) return UsageError("a scenario's file name is empty");
  }
  c.paths = a.paths;
  c.summaryCsv = a.summaryCsv;  // --summary picks the form; the figures are always printed
  c.svg = a.svg.value;
  c.from = a.from.value;
  c.to = a.to.value;
  return {};
}

// --sweep NAME=FROM:TO:STEP (once or twice) over a base scenario.
Outcome ParseSweepCommand(const Arguments& a, SweepCommand& c) {
  // The sweep always prints CSV, so --summary has no form to choose.
  if (a.summary) return UsageError("--summary does not go with --sweep (it prints CSV)");
  if (a.from.value || a.to.value) {
    return UsageError(std::string(a.from.value ? "--from" : "--to") + " needs --compare");
  }
  if (a.paths.size() > 1) return UsageError("only one base scenario may be given");
  for (const std::string& text : a.sweeps) {
    SweepAxis axis;
    if (std::string error = ParseSweep(text, axis); !error.empty()) {
      return UsageError("--sweep: " + error);
    }
    // Each kind of parameter may be swept only once, even when the two --sweep texts differ.
    for (const SweepAxis& other : c.plan.axes) {
      if (other.kind == axis.kind) return UsageError("--sweep: " + axis.name + " is swept twice");
    }
    c.plan.axes.push_back(axis);
  }
  // The picture needs two axes, one for each direction.
  if (a.svg.value && c.plan.axes.size() != 2) return UsageError("--svg needs two --sweep");
  if (a.svg.value && *a.svg.value == "-") {
    return UsageError("--svg - and the sweep's CSV would both write to standard output");
  }
  if (a.by.value && !a.svg.value) return UsageError("--by needs --svg");
  // c.measure changes only when --by is given; otherwise it keeps the value SweepCommand starts
  // with.
  if (a.by.value) {
    const std::string& by = *a.by.value;
    if (by == "iae") {
      c.measure = SweepMeasure::Iae;
    } else if (by == "settling") {
      c.measure = SweepMeasure::Settling;
    } else if (by == "overshoot") {
      c.measure = SweepMeasure::Overshoot;
    } else {
      return UsageError("--by: \"" + Printable(by) + "\" is not iae, settling or overshoot");
    }
  }
  if (a.block.value) {
    std::int64_t block = 0;
    // A block number from 0 to 1000000, with 0 the first block.
    if (auto m = ParseInteger(*a.block.value, 0, 1000000, block); !m.empty()) {
      return UsageError("--block: " + m + " (0 is the start)");
    }
    c.plan.block = static_cast<int>(block);
  }
  // A sweep stores 0 when --ticks is absent, and ticksGiven keeps whether the count came from the
  // command line.
  std::optional<std::int64_t> ticks;
  if (Outcome error = ParseTicksAndBand(a, ticks, c.plan.band)) return error;
  if (Outcome error = CheckSvgName(a)) return error;
  if (!a.paths.empty() && a.paths[0].empty()) return UsageError("the scenario's file name is empty");
  c.ticksGiven = ticks.has_value();
  c.plan.ticks = ticks.value_or(0);
  c.blockText = a.block.value;
  c.svg = a.svg.value;
  c.path = OnlyPath(a);
  return {};
}

// --simc MODEL, or --identify [--at LEVEL] [--step PERCENT] [--tauc SECONDS]
// [--svg FILE] [SCENARIO].
Outcome ParseTuning(const Arguments& a, Command& command) {
  if (a.simc.value && a.identify) return UsageError("--simc and --identify exclude each other");
  const char* mode = a.identify ? "--identify" : "--simc";
  // --svg goes with --identify only; --ticks and --band go with neither mode.
  for (const ValueOption* other : {&a.ticks, &a.band, &a.svg}) {
    if (other == &a.svg && a.identify) continue;
    if (other->value) return UsageError(std::string(other->name) + " does not go with " + mode);
  }
  if (a.svg.value && *a.svg.value == "-") {
    return UsageError("--svg - and the report would both write to standard output");
  }
  if (Outcome error = CheckSvgName(a)) return error;
  if (a.summary) return UsageError(std::string("--summary does not go with ") + mode);
  const std::optional<std::string> path = OnlyPath(a);
  // --simc works from a model alone, so a scenario is refused.
  if (path && a.simc.value) return UsageError("a scenario does not go with --simc");
  if (a.simc.value) {
    for (const ValueOption* other : {&a.at, &a.step, &a.tauc}) {
      if (other->value) return UsageError(std::string(other->name) + " needs --identify");
    }
    SimcCommand simc;
    if (std::string error = ParseModel(*a.simc.value, simc.model); !error.empty()) {
      return UsageError("--simc: " + error);
    }
    command = simc;
    return {};
  }
  IdentifyCommand identify;
  OperatingPoint& point = identify.point;
  // The level must lie from kLowestTestLevel to kHighestTestLevel, for the reasons the message
  // gives.
  if (a.at.value) {
    if (auto e = ParseNumber(*a.at.value, kLowestTestLevel, kHighestTestLevel, point.level);
        !e.empty()) {
      return UsageError("--at: " + e +
                        " (a level in %: the step test needs room to record the response "
                        "before the level comes within 5 % of the top or the bottom, and the "
                        "set-point step of 10 % after it room to overshoot)");
    }
  }
  if (a.step.value) {
    // Zero is inside the range, so it is refused on its own: a step of 0 would not move the
    // output.
    if (auto e = ParseNumber(*a.step.value, -50, 50, point.step); !e.empty() || point.step == 0) {
      return UsageError("--step: " + (e.empty() ? "the step must not be 0" : e) +
                        " (an output step in %)");
    }
  }
  if (a.tauc.value) {
    if (auto e = ParseNumber(*a.tauc.value, 0, 1e6, point.tauc); !e.empty()) {
      return UsageError("--tauc: " + e + " (seconds)");
    }
  }
  if (path && path->empty()) return UsageError("the scenario's file name is empty");
  identify.path = path;
  identify.svg = a.svg.value;
  command = identify;
  return {};
}

// A percentage in the sliders' 0.1 steps within [low, high], as tenths.
std::string ParseTenths(const std::string& text, double low, double high, int& tenths) {
  double value = 0;
  if (std::string error = ParseNumber(text, low, high, value); !error.empty()) return error;
  // E.g. "12.3" gives 122.99999999999999 or 123.00000000000001, which rounds to 123 tenths.
  const double steps = std::nearbyint(value * 10);
  // The tolerance absorbs binary rounding, but "12.34" lies 0.4 from 123 and is refused.
  if (std::abs(value * 10 - steps) > 1e-6) {
    return "\"" + Printable(text) + "\" is not on the sliders' 0.1 % steps";
  }
  tenths = static_cast<int>(steps);
  return {};
}

// --load-test[=csv] STEP [--ticks N] [--band B] [SCENARIO].
Outcome ParseLoadTest(const Arguments& a, LoadTestCommand& c) {
  for (const ValueOption* other : {&a.svg, &a.at, &a.step, &a.tauc, &a.amplitude, &a.outlets}) {
    if (other->value) return UsageError(std::string(other->name) + " does not go with --load-test");
  }
  if (a.summary) return UsageError("--summary does not go with --load-test (=csv gives its columns)");
  // The step is parsed as tenths from -100 to 100, so "-12.5" gives -125; 0 is refused since it
  // would not move the outlet.
  if (auto e = ParseTenths(*a.loadTest, -100, 100, c.stepTenths); !e.empty() || c.stepTenths == 0) {
    return UsageError("--load-test: " + (e.empty() ? "the step must not be 0" : e) +
                      " (the outlet's step in percentage points, negative closes)");
  }
  if (Outcome error = ParseTicksAndBand(a, c.ticks, c.band)) return error;
  c.path = OnlyPath(a);
  if (c.path && c.path->empty()) return UsageError("the scenario's file name is empty");
  c.csv = a.loadTestCsv;
  return {};
}

// --relay[=csv] [--amplitude A] [--ticks N] [SCENARIO].
Outcome ParseRelay(const Arguments& a, RelayCommand& c) {
  for (const ValueOption* other : {&a.svg, &a.at, &a.step, &a.tauc, &a.band, &a.outlets}) {
    if (other->value) return UsageError(std::string(other->name) + " does not go with --relay");
  }
  if (a.summary) return UsageError("--summary does not go with --relay");
  if (a.amplitude.value) {
    if (auto e = ParseTenths(*a.amplitude.value, 0.1, 50, c.amplitudeTenths); !e.empty()) {
      return UsageError("--amplitude: " + e + " (the relay's swing of the output in %)");
    }
  }
  double band = 0.5;
  // --band was refused above, so only --ticks is read here.
  if (Outcome error = ParseTicksAndBand(a, c.ticks, band)) return error;
  c.path = OnlyPath(a);
  if (c.path && c.path->empty()) return UsageError("the scenario's file name is empty");
  c.csv = a.relayCsv;
  return {};
}

// --outlets LIST: outlet openings in %, comma-separated.
Outcome ParseOutlets(const std::string& text, std::vector<std::int16_t>& outlets) {
  // E.g. "10,25.5" gives 100 and 255 tenths; an empty item, as in "10,,20" or a trailing comma,
  // fails ParseNumber.
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = text.find(',', from);
    const std::string item = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    int tenths = 0;
    if (auto e = ParseTenths(item, 0, 100, tenths); !e.empty()) {
      return UsageError("--outlets: " + e + " (outlet openings in %, separated by commas)");
    }
    // Checked before the push, so 20 openings are taken and the 21st is refused.
    if (outlets.size() == 20) return UsageError("--outlets: at most 20 openings");
    outlets.push_back(static_cast<std::int16_t>(tenths));
    if (comma == std::string::npos) return {};
    from = comma + 1;
  }
}

// --margins[=csv] [--ticks N] [--at TICK] [--svg FILE] [SCENARIO].
Outcome ParseMargins(const Arguments& a, MarginsCommand& c) {
  if (a.simc.value || a.identify) {
    return UsageError(std::string(a.identify ? "--identify" : "--simc") + " does not go with --margins");
  }
  for (const ValueOption* other : {&a.band, &a.step, &a.tauc, &a.amplitude}) {
    if (other->value) return UsageError(std::string(other->name) + " does not go with --margins");
  }
  if (a.svg.value && *a.svg.value == "-") {
    return UsageError("--svg - and the figures would both write to standard output");
  }
  if (Outcome error = CheckSvgName(a)) return error;
  if (a.summary) return UsageError("--summary does not go with --margins");
  double band = 0.5;
  // --band was refused above, so only --ticks is read here.
  if (Outcome error = ParseTicksAndBand(a, c.ticks, band)) return error;
  c.path = OnlyPath(a);
  if (c.path && c.path->empty()) return UsageError("the scenario's file name is empty");
  c.csv = a.marginsCsv;
  c.at = a.at.value;
  c.svg = a.svg.value;
  if (a.outlets.value) {
    // --outlets is refused together with --at and --svg.
    if (a.at.value || a.svg.value) {
      return UsageError(std::string(a.at.value ? "--at" : "--svg") + " does not go with --outlets");
    }
    if (Outcome error = ParseOutlets(*a.outlets.value, c.outlets)) return error;
  }
  return {};
}

// A plain run: the CSV, --summary, --svg.
Outcome ParseRun(const Arguments& a, RunCommand& c) {
  if (Outcome error = ParseTicksAndBand(a, c.ticks, c.band)) return error;
  // --at only places something in the picture, so it needs --svg.
  if (a.at.value && !a.svg.value) return UsageError("--at needs --svg");
  // The band is used only by the summary's figures.
  if (a.band.value && !a.summary) return UsageError("--band needs --summary");
  if (Outcome error = CheckSvgName(a)) return error;
  if (a.svg.value && *a.svg.value == "-" && a.summary) {
    return UsageError("--svg - and --summary would both write to standard output");
  }
  c.path = OnlyPath(a);
  if (c.path && c.path->empty()) return UsageError("the scenario's file name is empty");
  c.summary = a.summary;
  c.summaryCsv = a.summaryCsv;
  c.svg = a.svg.value;
  c.at = a.at.value;
  if (a.plot.value) {
    if (a.plot.value->empty()) return UsageError("--plot: the file name is empty");
    // With "--plot -", standard output must not also carry the summary or an "--svg -" picture.
    if (*a.plot.value == "-" && (a.summary || (a.svg.value && *a.svg.value == "-"))) {
      return UsageError(std::string("--plot - and ") + (a.summary ? "--summary" : "--svg -") +
                        " would both write to standard output");
    }
    // Names are compared as text only, so two different spellings of one file are not caught.
    if (a.svg.value && *a.svg.value == *a.plot.value) {
      return UsageError("--plot and --svg name the same file");
    }
  }
  c.plot = a.plot.value;
  c.from = a.from.value;
  c.to = a.to.value;
  return {};
}

}  // namespace

// The modes are decided in order: help and version, --check, then the running-loop tests'
// conflicts, compare and sweep, the one-scenario modes, and last the plain run.
Outcome ParseCommandLine(int argc, char** argv, Command& command) {
  Arguments a;
  if (Outcome error = ReadArguments(argc, argv, a)) return error;
  if (a.help) {
    command = HelpCommand{};
    return {};
  }
  if (a.version) {
    command = VersionCommand{};
    return {};
  }

  // An exercise and the runs handed in for it: nothing else goes with it.
  if (a.check) {
    // --check refuses every other mode, and every value option just below.
    if (a.compare || !a.sweeps.empty() || a.identify || a.margins || a.summary || a.loadTest ||
        a.relay) {
      return UsageError("--check takes an exercise and runs, and no other mode");
    }
    for (const ValueOption* other : {&a.ticks, &a.band, &a.svg, &a.at, &a.simc, &a.step, &a.tauc,
                                     &a.block, &a.by, &a.from, &a.to, &a.plot, &a.amplitude,
                                     &a.outlets}) {
      if (other->value) return UsageError(std::string(other->name) + " does not go with --check");
    }
    if (a.paths.size() < 2) return UsageError("--check needs an exercise and one run or more");
    for (const std::string& path : a.paths) {
      if (path.empty()) return UsageError("a file name is empty");
    }
    // Several runs may come from files, but only one from standard input.
    if (std::count(a.paths.begin(), a.paths.end(), "-") > 1) {
      return UsageError("standard input can be read once only");
    }
    CheckCommand check;
    check.exercise = a.paths[0];
    // The first scenario is the exercise; every one after it is a run handed in for it.
    check.runs.assign(a.paths.begin() + 1, a.paths.end());
    check.csv = a.checkCsv;
    command = std::move(check);
    return {};
  }

  // The tests on a running loop, one at a time.
  const int tests = (a.margins ? 1 : 0) + (a.loadTest ? 1 : 0) + (a.relay ? 1 : 0);
  // At most one of the three tests may be chosen.
  if (tests > 1) return UsageError("--margins, --load-test and --relay exclude each other");
  if ((a.loadTest || a.relay) && (a.compare || !a.sweeps.empty() || a.identify || a.simc.value)) {
    // The message names the first conflicting mode in this order: compare, sweep, identify, simc.
    const char* other = a.compare ? "--compare" : !a.sweeps.empty() ? "--sweep" : a.identify ? "--identify" : "--simc";
    const char* test = a.loadTest ? "--load-test" : "--relay";
    return UsageError(std::string(other) + " does not go with " + test);
  }
  // --amplitude and --outlets belong to one test each and are refused with any other mode.
  if (a.amplitude.value && !a.relay) return UsageError("--amplitude needs --relay");
  if (a.outlets.value && !a.margins) return UsageError("--outlets needs --margins");

  // The lab's runs over several scenarios or tunings.
  if (a.compare || !a.sweeps.empty()) {
    // Compare and sweep are two different lab runs and cannot be combined.
    if (a.compare && !a.sweeps.empty()) return UsageError("--compare and --sweep exclude each other");
    for (const ValueOption* other : {&a.at, &a.simc, &a.step, &a.tauc, &a.plot}) {
      if (other->value) {
        return UsageError(std::string(other->name) + " does not go with " +
                          (a.compare ? "--compare" : "--sweep"));
      }
    }
    if (a.identify) return UsageError("--identify does not go with --compare or --sweep");
    if (a.margins) return UsageError("--margins does not go with --compare or --sweep");
    if (a.compare) {
      CompareCommand compare;
      if (Outcome error = ParseCompare(a, compare)) return error;
      command = std::move(compare);
    } else {
      SweepCommand sweep;
      if (Outcome error = ParseSweepCommand(a, sweep)) return error;
      command = std::move(sweep);
    }
    return {};
  }

  // The rest take one scenario at most. A plain run's --plot takes --from
  // and --to as well.
  if (a.plot.value && (a.margins || a.loadTest || a.relay || a.identify || a.simc.value)) {
    return UsageError("--plot goes with a plain run only");
  }
  for (const ValueOption* other : {&a.block, &a.by, &a.from, &a.to}) {
    // A plain run's --plot uses --from and --to, so they are let through here, leaving only
    // --block and --by to be refused.
    if (a.plot.value && (other == &a.from || other == &a.to)) continue;
    if (other->value) {
      return UsageError(std::string(other->name) + " needs " +
                        (other == &a.block || other == &a.by ? "--sweep" : "--compare or --plot"));
    }
  }
  // From here on every mode reads one scenario at most.
  if (a.paths.size() > 1) return UsageError("only one scenario may be given");
  if (a.margins) {
    MarginsCommand margins;
    if (Outcome error = ParseMargins(a, margins)) return error;
    command = std::move(margins);
    return {};
  }
  if (a.loadTest) {
    LoadTestCommand load;
    if (Outcome error = ParseLoadTest(a, load)) return error;
    command = std::move(load);
    return {};
  }
  if (a.relay) {
    RelayCommand relay;
    if (Outcome error = ParseRelay(a, relay)) return error;
    command = std::move(relay);
    return {};
  }
  // --simc and --identify are told apart inside ParseTuning.
  if (a.simc.value || a.identify) return ParseTuning(a, command);
  if (a.step.value || a.tauc.value) {
    return UsageError(std::string(a.step.value ? "--step" : "--tauc") + " needs --identify");
  }
  // With no mode chosen, the arguments describe a plain run of one scenario.
  RunCommand run;
  if (Outcome error = ParseRun(a, run)) return error;
  command = std::move(run);
  return {};
}

}  // namespace tarnwick::trace
