// Scenario files of tarnwick-trace: operator events applied between ticks.
//
//   # comment
//   ticks 2400            (may stand in for --ticks)
//   40 auto               (applied after tick 39, before tick 40)
//   41 slider 2 600       (a completed change of VScroll1(2))
//   50 drag 2 700         (thumb held at 700)
//   52 release 2
//   60 gain 35 / integral 120 / derivative 10 / manual
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::trace {

enum class EventKind { Slider, Drag, Release, Gain, Integral, Derivative, Auto, Manual };

struct ScenarioEvent {
  std::int64_t tick;          // applied after tick - 1, before tick
  EventKind kind;
  std::int16_t index = 0;     // VScroll1 member for slider, drag, release
  std::int16_t position = 0;  // new position
};

struct Scenario {
  std::optional<std::int64_t> ticks;  // from a "ticks N" line
  std::vector<ScenarioEvent> events;  // in file order, ticks never decreasing
};

struct ParseError {
  int line = 0;  // 1-based line of the scenario; 0 for a command-line error
  std::string message;
};

// Parses a whole scenario. Returns false and fills `error` on the first bad
// line; nothing has been run at that point.
bool ParseScenario(std::istream& in, Scenario& scenario, ParseError& error);

// Parses a decimal integer (optional sign) into [low, high]. Returns an
// error text ("not an integer", "out of range") or an empty string.
std::string ParseInteger(const std::string& text, std::int64_t low, std::int64_t high,
                         std::int64_t& value);

}  // namespace tarnwick::trace
