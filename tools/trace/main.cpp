// tarnwick-trace: runs the tank and controller model headless and writes
// one CSV row per tick, far faster than real time.
//
//   tarnwick-trace [--ticks N] [SCENARIO]
//
// SCENARIO is a file of operator events (see scenario.h); "-" or none reads
// standard input. Exit status: 0 on success, 1 if the output could not be
// written, 2 for bad usage or a bad scenario (one line on standard error,
// nothing on standard output).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "scenario.h"
#include "trace_run.h"

namespace {

constexpr const char* kUsage =
    "usage: tarnwick-trace [--ticks N] [SCENARIO]\n"
    "Runs the Tarnwick tank and PID controller model without a window and writes one CSV\n"
    "row per 0.25 s tick. SCENARIO lists operator events (\"-\" or none: standard input):\n"
    "  ticks N                  tick count, if --ticks is not given\n"
    "  TICK slider I POS        completed change of faceplate slider I (0 outlet, 1 manual\n"
    "                           output, 2 set point) to POS (0..1000)\n"
    "  TICK drag I POS          thumb of slider I held at POS\n"
    "  TICK release I           end of the drag\n"
    "  TICK gain POS            gain slider, 0..100 (gain = POS / 10)\n"
    "  TICK integral POS        integral slider, 0..500 (500 = Off)\n"
    "  TICK derivative POS      derivative slider, 0..100\n"
    "  TICK auto | TICK manual  controller mode buttons\n"
    "An event applies after tick TICK-1 and before tick TICK; TICK never decreases.\n";

int Fail(const std::string& where, const std::string& message) {
  std::fprintf(stderr, "tarnwick-trace: %s%s\n", where.c_str(), message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarnwick::trace;
  std::string ticksOption;
  bool haveTicksOption = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(arg, "--ticks") == 0) {
      if (i + 1 >= argc) return Fail("", "--ticks needs a value\n" + std::string(kUsage));
      ticksOption = argv[++i];
      haveTicksOption = true;
    } else if (std::strncmp(arg, "--ticks=", 8) == 0) {
      ticksOption = arg + 8;
      haveTicksOption = true;
    } else if (arg[0] == '-' && arg[1] != '\0') {
      return Fail("", std::string("unknown option ") + arg + "\n" + kUsage);
    } else if (path) {
      return Fail("", "only one scenario file may be given\n" + std::string(kUsage));
    } else {
      path = arg;
    }
  }

  std::int64_t ticks = 0;
  if (haveTicksOption) {
    if (auto message = ParseInteger(ticksOption, 0, INT64_MAX, ticks); !message.empty()) {
      return Fail("", "--ticks: " + message);
    }
  }

  const bool fromStdin = path == nullptr || std::strcmp(path, "-") == 0;
  const std::string name = fromStdin ? "<stdin>" : path;
  std::ifstream file;
  if (!fromStdin) {
    file.open(path);
    if (!file) return Fail("", name + ": cannot open: " + std::strerror(errno));
  }
  std::istream& in = fromStdin ? std::cin : file;

  Scenario scenario;
  ParseError error;
  if (!ParseScenario(in, scenario, error)) {
    return Fail(name + ":" + std::to_string(error.line) + ": ", error.message);
  }
  if (in.bad()) return Fail("", name + ": read error");
  if (!haveTicksOption) {
    if (!scenario.ticks) {
      return Fail("", name + ": no tick count: give --ticks N or a line \"ticks N\"");
    }
    ticks = *scenario.ticks;
  }

  if (!RunTrace(scenario, ticks, stdout)) {
    std::fprintf(stderr, "tarnwick-trace: writing the output failed: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
