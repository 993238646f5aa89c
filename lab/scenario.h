// Scenario files of tarnwick-trace: operator events applied between ticks.
//
//   # comment
//   ticks 2400            (may stand in for --ticks)
//   40 auto               (applied after tick 39, before tick 40)
//   40 gain 60  # note    (a comment may follow an event)
//   41 slider 2 600       (a completed change of the set point's slider)
//   50 drag 2 700         (thumb held at 700)
//   52 release 2
//   60 integral 120       (one event a line; several may share a tick)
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
//
// The events' words, argument counts, ranges and the controls they act on
// are one table, EventVocabulary(): the parser, the runner's help, the
// writer of scenario files and the browser page (through the window's JSON)
// all read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <span>
#include <vector>

#include "rows/controls.h"

namespace tarnwick {

// In the vocabulary's order: the page numbers events by it.
enum class EventKind { Slider, Drag, Release, Gain, Integral, Derivative, Auto, Manual };

// What an event does to its control, as the control's own input does it.
enum class EventAct : std::uint8_t {
  Change,   // a completed change of a slider to a position
  Drag,     // a faceplate thumb held at a position (no change handling yet)
  Release,  // the held thumb let go
  Click,    // a button pressed
};

// One word of the scenario files.
struct EventSyntax {
  const char* name;    // "slider"
  EventKind kind = EventKind::Slider;
  EventAct act;
  bool indexed;        // the first argument is a faceplate member 0..2
  bool positioned;     // the last argument is a slider position
  // The control acted on: the faceplate member's role for an indexed event
  // (roles[i] for member i), otherwise roles[0].
  ControlRole roles[3];

  int Arguments() const { return (indexed ? 1 : 0) + (positioned ? 1 : 0); }
  const ControlSpec& ControlFor(std::int16_t index) const {
    return Control(roles[indexed ? index : 0]);
  }
  // The largest position the control takes (0 for an event without one).
  std::int16_t High(std::int16_t index = 0) const {
    return positioned ? ControlFor(index).range->high : 0;
  }
};

// Every event word, in EventKind's order.
std::span<const EventSyntax> EventVocabulary();
const EventSyntax& SyntaxOf(EventKind kind);
// The words as a list for messages: "slider, drag, ..., manual".
std::string EventWords();

struct ScenarioEvent {
  std::int64_t tick = 0;      // applied after tick - 1, before tick
  std::int64_t line = 0;      // 1-based line of the scenario, for messages
  EventKind kind = EventKind::Slider;
  std::int16_t index = 0;     // faceplate member for slider, drag, release
  std::int16_t position = 0;  // new position
};

// A "TICK say TEXT" line: TEXT is the rest of the line before any '#',
// without the spaces around it.
struct ScenarioCaption {
  std::int64_t tick;
  std::int64_t line = 0;
  std::string text;
};

// A "goal TICK COLUMN OP VALUE" line.
struct ExerciseGoal {
  std::int64_t tick = 0;  // the block that starts at this tick
  std::int64_t line = 0;
  std::string column;     // a number column of --summary=csv
  bool absolute = false;  // abs(COLUMN): the figure's size is judged
  bool atMost = true;     // <= (else >=)
  double value = 0;
  std::string valueText;  // the value as written, for the goal's text
};

// A "lock CONTROL" line.
struct ExerciseLock {
  ControlRole role = ControlRole::Gain;
  std::int64_t line = 0;
};

struct Scenario {
  std::optional<std::int64_t> ticks;  // from a "ticks N" line
  std::vector<ScenarioEvent> events;  // in file order, ticks never decreasing
  std::vector<ScenarioCaption> captions;  // in file order, ticks never decreasing
  std::optional<std::string> exercise;    // from an "exercise TITLE" line
  std::optional<std::string> student;     // from a "name NAME" line
  std::vector<ExerciseGoal> goals;        // in file order
  std::vector<ExerciseLock> locks;        // in file order
};

// A goal as a line of its file without the word "goal":
// "961 abs(largest_deviation) <= 2".
std::string GoalText(const ExerciseGoal& goal);

// What was wrong with a scenario: the lab's functions that can refuse
// their input return what went wrong, empty when nothing did (a message
// text, or this where a line belongs to it).
struct ParseError {
  std::int64_t line = 0;  // 1-based line of the scenario; 0 for a command-line error
  std::string message;    // empty: the scenario is good
};

// Parses a whole scenario. Returns the first bad line's error (nothing has
// been run at that point), or an empty one.
ParseError ParseScenario(std::istream& in, Scenario& scenario);
// The same for a scenario held in memory (the browser page's lessons).
ParseError ParseScenarioText(std::string_view text, Scenario& scenario);

// The same parse fed piece by piece, as a file arrives in parts (the
// browser page reads a large file so, and the plant ticks in between):
// lines may be split anywhere between two pieces. The first error stops
// the reading; Finish() parses the last line and returns what went wrong,
// if anything did.
class ScenarioReader {
 public:
  explicit ScenarioReader(Scenario& scenario);
  ~ScenarioReader();
  ScenarioReader(const ScenarioReader&) = delete;
  ScenarioReader& operator=(const ScenarioReader&) = delete;

  // Returns false once a line was bad (error() says which).
  bool Feed(std::string_view bytes);
  ParseError Finish();
  const ParseError& error() const { return error_; }

 private:
  class Lines;
  std::unique_ptr<Lines> lines_;
  std::string partial_;  // the line begun in an earlier piece
  std::int64_t number_ = 0;
  ParseError error_;
  bool failed_ = false;
};

// A parsed scenario as a run plays it: `ticks` from `ticksGiven` (the
// runner's --ticks), else from the file's "ticks N"; no event or caption
// after the last tick. Returns what went wrong, line 0 for the missing
// tick count.
ParseError PlayedLength(const Scenario& scenario, std::optional<std::int64_t> ticksGiven,
                        std::int64_t& ticks);

// The scenario as a file: `comment` (each line made a comment, if not
// empty), the exercise's title, the student's name, its locks and goals if
// it has them, "ticks N", then every event and caption up to tick `ticks`,
// a tick's events before its captions. Parsed again it gives the same
// events, captions and task lines.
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
