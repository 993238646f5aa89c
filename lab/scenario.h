// Scenario files of tarnwick-trace: operator events applied between ticks.
//
//   # comment
//   ticks 2400            (may stand in for --ticks)
//   40 auto               (applied after tick 39, before tick 40)
//   40 gain 60  # note    (a comment may follow an event)
//   41 slider 2 600       (a completed change of VScroll1(2))
//   50 drag 2 700         (thumb held at 700)
//   52 release 2
//   60 gain 35 / integral 120 / derivative 10 / manual
//   241 say Press AUTO: the transfer is bumpless.
//                         (a caption for the step that begins at that tick:
//                         the model and the CSV ignore it; --summary heads
//                         the step's block with it, the page shows it)
//
// A '#' starts a comment wherever it stands. Lines end in LF or CR LF; a
// CR inside a line (a file with CR-only line ends) is an error that says
// so. A UTF-8 byte-order mark at the very start is skipped (some editors
// write one). A NUL byte anywhere is an error: the file is not text. A line
// longer than 64 KiB is an error, found without reading it all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

enum class EventKind { Slider, Drag, Release, Gain, Integral, Derivative, Auto, Manual };

struct ScenarioEvent {
  std::int64_t tick;          // applied after tick - 1, before tick
  std::int64_t line = 0;      // 1-based line of the scenario, for messages
  EventKind kind;
  std::int16_t index = 0;     // VScroll1 member for slider, drag, release
  std::int16_t position = 0;  // new position
};

// A "TICK say TEXT" line: TEXT is the rest of the line before any '#',
// without the spaces around it.
struct ScenarioCaption {
  std::int64_t tick;
  std::int64_t line = 0;
  std::string text;
};

struct Scenario {
  std::optional<std::int64_t> ticks;  // from a "ticks N" line
  std::vector<ScenarioEvent> events;  // in file order, ticks never decreasing
  std::vector<ScenarioCaption> captions;  // in file order, ticks never decreasing
};

struct ParseError {
  std::int64_t line = 0;  // 1-based line of the scenario; 0 for a command-line error
  std::string message;
};

// Parses a whole scenario. Returns false and fills `error` on the first bad
// line; nothing has been run at that point.
bool ParseScenario(std::istream& in, Scenario& scenario, ParseError& error);
// The same for a scenario held in memory (the browser page's files).
bool ParseScenarioText(std::string_view text, Scenario& scenario, ParseError& error);

// The scenario as a file: `comment` (each line made a comment, if not
// empty), "ticks N", then every event and caption up to tick `ticks`, a
// tick's events before its captions. Parsed again it gives the same events
// and captions.
std::string ScenarioText(const Scenario& scenario, std::int64_t ticks,
                         const std::string& comment = {});

// The index of the first event whose tick lies after the last tick of a run
// of `ticks` ticks (such an event would never be applied), or -1.
std::int64_t FirstEventAfter(const Scenario& scenario, std::int64_t ticks);
// The same for the captions.
std::int64_t FirstCaptionAfter(const Scenario& scenario, std::int64_t ticks);

// Text from the input made safe to echo on a terminal: printable ASCII is
// kept, every other byte (control characters, escape sequences, NUL, bytes
// of 0x80 and up) is written as \xNN, and a text longer than `longest`
// bytes is cut there and followed by "...".
std::string Printable(const std::string& text, std::size_t longest = 40);

// Parses a decimal integer (optional sign) into [low, high]. Returns an
// error text ("not an integer", "out of range") or an empty string.
std::string ParseInteger(const std::string& text, std::int64_t low, std::int64_t high,
                         std::int64_t& value);

}  // namespace tarnwick
