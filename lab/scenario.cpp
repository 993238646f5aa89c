// Scenario parser. Strict: every line is checked before any tick runs, so a
// bad file produces one clear message and no output.
#include "lab/scenario.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <limits>

#include "lab/lab_text.h"
#include "lab/step_summary.h"

namespace tarnwick {
namespace {

// The three faceplate sliders in index order. The static_assert below holds each role's control to
// the slider of that index, so an event's index 0..2 picks its role here.
constexpr ControlRole kFaceplateRoles[3] = {ControlRole::Outlet, ControlRole::Output,
                                            ControlRole::SetPoint};
// Identity, so that the one-role entries of the table read as such.
constexpr ControlRole Only(ControlRole role) { return role; }

// One entry per event word, in EventKind order: its word, kind, act, whether it takes a slider
// index, whether it takes a position, and the control or controls it acts on. After the tick and
// word, the index comes first, then the position.
constexpr EventSyntax kEvents[] = {
    {"slider", EventKind::Slider, EventAct::Change, true, true,
     {kFaceplateRoles[0], kFaceplateRoles[1], kFaceplateRoles[2]}},
    {"drag", EventKind::Drag, EventAct::Drag, true, true,
     {kFaceplateRoles[0], kFaceplateRoles[1], kFaceplateRoles[2]}},
    {"release", EventKind::Release, EventAct::Release, true, false,
     {kFaceplateRoles[0], kFaceplateRoles[1], kFaceplateRoles[2]}},
    {"gain", EventKind::Gain, EventAct::Change, false, true, {Only(ControlRole::Gain)}},
    {"integral", EventKind::Integral, EventAct::Change, false, true, {Only(ControlRole::Integral)}},
    {"derivative", EventKind::Derivative, EventAct::Change, false, true, {Only(ControlRole::Derivative)}},
    {"auto", EventKind::Auto, EventAct::Click, false, false, {Only(ControlRole::Auto)}},
    {"manual", EventKind::Manual, EventAct::Click, false, false, {Only(ControlRole::Manual)}},
};
// The table is in EventKind's order, and every control it names has the
// kind its act needs.
static_assert([] {
  // Checked at compile time: SyntaxOf indexes this table by kind, button controls go exactly with
  // clicks, each indexed entry's member i is the faceplate slider of index i, and drag and release
  // act only on sliders.
  for (int i = 0; i < static_cast<int>(std::size(kEvents)); ++i) {
    const EventSyntax& e = kEvents[i];
    if (static_cast<int>(e.kind) != i) return false;
    for (int member = 0; member < (e.indexed ? 3 : 1); ++member) {
      const ControlSpec& c = Control(e.roles[member]);
      const bool button = c.kind == ControlKind::Button;
      if (button != (e.act == EventAct::Click)) return false;
      if (e.indexed && (c.kind != ControlKind::FaceplateSlider || c.index != member)) return false;
      if ((e.act == EventAct::Drag || e.act == EventAct::Release) && !e.indexed) return false;
    }
  }
  return true;
}());

// Whitespace-separated fields before a '#', which starts a comment that
// runs to the end of the line wherever it stands ("5 auto#now").
constexpr const char* kSpaces = " \t\n\v\f\r";

// Splits on the whitespace set above, dropping empty fields: "  5  auto#now" gives "5" and "auto".
// A line with no '#' is taken whole.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  const std::string body = line.substr(0, line.find('#'));
  for (std::size_t at = body.find_first_not_of(kSpaces); at != std::string::npos;) {
    // The last field runs to the body's end, where find_first_of gives npos.
    const std::size_t end = std::min(body.find_first_of(kSpaces, at), body.size());
    fields.push_back(body.substr(at, end - at));
    at = body.find_first_not_of(kSpaces, end);
  }
  return fields;
}

// The text of a line after its first `skip` fields, before any comment,
// without the spaces around it (empty when there is none).
std::string RestOfLine(const std::string& line, int skip) {
  // Each pass skips the spaces before a field and then the field itself; running out of fields
  // leaves at at the body's end, which gives empty. Example: "exercise  Level  loop # x" with skip
  // 1 gives "Level  loop", inner spaces kept.
  const std::string body = line.substr(0, line.find('#'));
  std::size_t at = 0;
  for (int i = 0; i < skip; ++i) {
    at = body.find_first_not_of(kSpaces, at);
    at = std::min(body.find_first_of(kSpaces, at), body.size());
  }
  const std::size_t first = body.find_first_not_of(kSpaces, at);
  if (first == std::string::npos) return {};
  const std::size_t last = body.find_last_not_of(kSpaces);
  return body.substr(first, last + 1 - first);
}

// Reads one line without its '\n' into `line`, at most `longest` bytes of
// it: a longer line is not read on (so an endless one costs no memory) and
// gives Line::TooLong. A read error sets the stream's badbit and ends.
enum class Line { Read, End, TooLong };
// Reads straight from the stream buffer, byte by byte, so no line is held in memory longer than
// longest.
Line ReadLine(std::istream& in, std::string& line, std::size_t longest) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  for (;;) {
    int c;
#if defined(__cpp_exceptions)
    try {
      c = buffer->sbumpc();
    } catch (const std::ios_base::failure&) {
      // The file cannot be read (a folder, an I/O error): errno says why.
      in.setstate(std::ios::badbit);
      return Line::End;
    }
#else
    c = buffer->sbumpc();  // a build without exceptions reads memory only
#endif
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      // A last line without '\n' still counts as read; only nothing left gives End.
      return line.empty() ? Line::End : Line::Read;
    }
    if (c == '\n') return Line::Read;
    // Tested before the append, so a line of exactly longest bytes is accepted and only one byte
    // more refuses it, the same limit that ParseScenarioText and Feed apply.
    if (line.size() == longest) return Line::TooLong;
    line.push_back(static_cast<char>(c));
  }
}

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr std::size_t kLongestLine = 64 * 1024;

}  // namespace

std::span<const EventSyntax> EventVocabulary() { return kEvents; }

// Valid for every kind because the table's order is asserted above.
const EventSyntax& SyntaxOf(EventKind kind) { return kEvents[static_cast<int>(kind)]; }

// The event words in table order, comma-separated, for messages; "say" is handled apart, and the
// caller names it.
std::string EventWords() {
  std::string words;
  for (const EventSyntax& syntax : kEvents) {
    if (!words.empty()) words += ", ";
    words += syntax.name;
  }
  return words;
}

// Printable ASCII is copied and every other byte becomes \x and two uppercase hex digits (a tab
// gives \x09). At most longest bytes are shown, then "..." if the text was longer.
std::string Printable(const std::string& text, std::size_t longest) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < longest; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      out.push_back(static_cast<char>(byte));
    } else {
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    }
  }
  if (text.size() > longest) out += "...";
  return out;
}

// The parser keeps events in non-decreasing tick order, so the first past ticks is also the
// earliest; -1 when there is none.
std::int64_t FirstEventAfter(const Scenario& scenario, std::int64_t ticks) {
  for (std::size_t i = 0; i < scenario.events.size(); ++i) {
    if (scenario.events[i].tick > ticks) return static_cast<std::int64_t>(i);
  }
  return -1;
}

std::int64_t FirstCaptionAfter(const Scenario& scenario, std::int64_t ticks) {
  for (std::size_t i = 0; i < scenario.captions.size(); ++i) {
    if (scenario.captions[i].tick > ticks) return static_cast<std::int64_t>(i);
  }
  return -1;
}

// Returns empty on success and writes value only then, so a failed parse leaves value as it was.
std::string ParseInteger(const std::string& text, std::int64_t low, std::int64_t high,
                         std::int64_t& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars takes a minus but no plus sign.
  if (end - begin > 1 && *begin == '+' && begin[1] >= '0' && begin[1] <= '9') ++begin;
  std::int64_t parsed = 0;
  auto [ptr, ec] = std::from_chars(begin, end, parsed);
  // ptr != end refuses trailing text such as "12a". A number too large consumes all its digits, so
  // it reaches the range message, as does a value below low, such as -5 for a tick.
  if (ec == std::errc::invalid_argument || ptr != end) {
    std::string message = "\"";
    message += Printable(text);
    message += "\" is not an integer";
    return message;
  }
  if (ec == std::errc::result_out_of_range || parsed < low || parsed > high) {
    std::string message = Printable(text);
    message += " is out of range ";
    message += std::to_string(low);
    message += "..";
    message += std::to_string(high);
    return message;
  }
  value = parsed;
  return {};
}

namespace {

// The controls a lock may name, for messages.
std::string LockWords() {
  // Every control but the description, by role name in table order.
  std::string words;
  for (const ControlSpec& control : kControls) {
    if (control.role == ControlRole::Description) continue;
    if (!words.empty()) words += ", ";
    words += control.roleName;
  }
  return words;
}

// The parser's state between lines: every line is checked as it comes, so
// the stream and the text forms share it.
class LineParser {
 public:
  // Holds a reference: the scenario must outlive the parser, and it is filled line by line as each
  // line is accepted.
  explicit LineParser(Scenario& scenario) : scenario_(scenario) {}

  // Parses line number `number` (without its line end). Returns false and
  // fills `error` on a bad line.
  bool Line(std::int64_t number, std::string& line, ParseError& error);
  // After the last line: what needs the whole file (a goal's tick is one
  // of the file's event ticks).
  bool Finish(ParseError& error);

 private:
  bool Goal(std::int64_t number, const std::vector<std::string>& fields, ParseError& error);

  Scenario& scenario_;
  // Event ticks start at 1, so the first event line may name any tick.
  std::int64_t lastTick_ = 1;
  // Whether each faceplate slider, by index 0..2, is between a drag and its release.
  bool dragging_[3] = {};
};

// line is edited in place (byte order mark, trailing CR) before it is split.
bool LineParser::Line(std::int64_t number, std::string& line, ParseError& error) {
  constexpr std::int64_t kMaxTick = std::numeric_limits<std::int64_t>::max();
  auto fail = [&](std::string message) {
    error = {number, std::move(message)};
    return false;
  };
  // The byte order mark is dropped from the first line only; one on a later line stays in its
  // text.
  if (number == 1 && line.starts_with(kByteOrderMark)) line.erase(0, 3);
  // A file saved as UTF-16 (an editor's "Unicode") begins with its byte
  // order mark; every other byte of its text is then NUL.
  if (number == 1 && (line.starts_with("\xFF\xFE") || line.starts_with("\xFE\xFF"))) {
    return fail("UTF-16 text (it begins with a UTF-16 byte order mark): save the scenario as UTF-8 "
                "or plain ASCII text");
  }
  // A single trailing CR is dropped so CR LF files parse; any other CR is refused.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (const std::size_t cr = line.find('\r'); cr != std::string::npos) {
    return fail("carriage return at column " + std::to_string(cr + 1) +
                " inside the line: the lines seem to end in CR alone; end them with LF "
                "(or CR LF)");
  }
  if (const std::size_t nul = line.find('\0'); nul != std::string::npos) {
    return fail("NUL byte at column " + std::to_string(nul + 1) +
                ": not a text file (a scenario is a text file)");
  }
  const std::vector<std::string> fields = SplitFields(line);
  // Blank and comment-only lines are accepted and add nothing.
  if (fields.empty()) return true;

  if (fields[0] == "ticks") {
    if (fields.size() != 2) return fail("\"ticks\" takes one argument, the tick count");
    // Presence, not value: a second "ticks" line is refused even after "ticks 0".
    if (scenario_.ticks) return fail("the tick count is given twice");
    std::int64_t count = 0;
    if (auto message = ParseInteger(fields[1], 0, kMaxTick, count); !message.empty()) {
      return fail("tick count " + message);
    }
    scenario_.ticks = count;
    return true;
  }
  if (fields[0] == "exercise" || fields[0] == "name") {
    const bool title = fields[0] == "exercise";
    // Both header lines take the rest of the line as their text, inner spaces kept, and each may
    // appear once.
    std::optional<std::string>& text = title ? scenario_.exercise : scenario_.student;
    if (text) return fail(std::string(title ? "the exercise's title" : "the name") + " is given twice");
    std::string rest = RestOfLine(line, 1);
    if (rest.empty()) {
      return fail(title ? "\"exercise\" needs a title" : "\"name\" needs the student's name");
    }
    text = std::move(rest);
    return true;
  }
  if (fields[0] == "lock") {
    if (fields.size() != 2) return fail("\"lock\" takes one argument, the control");
    const ControlSpec* control = ControlByRoleName(fields[1]);
    if (!control || control->role == ControlRole::Description) {
      return fail("unknown control \"" + Printable(fields[1]) + "\" (" + LockWords() + ")");
    }
    for (const ExerciseLock& lock : scenario_.locks) {
      if (lock.role == control->role) return fail("\"" + fields[1] + "\" is locked twice");
    }
    // The line is kept so that Finish can point at it.
    scenario_.locks.push_back({.role = control->role, .line = number});
    return true;
  }
  // Goal lines carry a tick but are not events: they take no part in the tick order.
  if (fields[0] == "goal") return Goal(number, fields, error);

  ScenarioEvent event{};
  event.line = number;
  if (auto message = ParseInteger(fields[0], 1, kMaxTick, event.tick); !message.empty()) {
    return fail("tick " + message);
  }
  // Equal ticks are allowed, so several events may act before the same tick; captions share this
  // order.
  if (event.tick < lastTick_) {
    return fail("tick " + Printable(fields[0]) + " comes before tick " +
                std::to_string(lastTick_) +
                " of an earlier line");
  }
  if (fields.size() < 2) return fail("event missing after tick " + Printable(fields[0]));

  if (fields[1] == "say") {
    // The caption is the rest of the line: after the word "say", before
    // any comment, without the spaces around it.
    const std::string body = line.substr(0, line.find('#'));
    // The first field is found at its first occurrence, which is the field itself since only
    // spaces precede it, then the word say after it. Unlike the fields, the caption keeps its
    // inner spacing.
    std::size_t at = body.find(fields[0]) + fields[0].size();
    at = body.find("say", at) + 3;
    const std::size_t first = body.find_first_not_of(kSpaces, at);
    const std::size_t last = body.find_last_not_of(kSpaces);
    if (first == std::string::npos) return fail("\"say\" needs a text, the step's caption");
    scenario_.captions.push_back(
        {.tick = event.tick, .line = number, .text = body.substr(first, last + 1 - first)});
    lastTick_ = event.tick;
    return true;
  }

  const EventSyntax* syntax = nullptr;
  // Event names are distinct, so at most one candidate matches.
  for (const EventSyntax& candidate : kEvents) {
    if (fields[1] == candidate.name) syntax = &candidate;
  }
  if (!syntax) {
    return fail("unknown event \"" + Printable(fields[1]) + "\" (" + EventWords() + ", say)");
  }
  const int given = static_cast<int>(fields.size()) - 2;
  // The count is checked before any field is parsed, so an index or position is never read past
  // the end of fields.
  if (given != syntax->Arguments()) {
    return fail("\"" + Printable(fields[1]) + "\" takes " + std::to_string(syntax->Arguments()) +
                (syntax->Arguments() == 1 ? " argument" : " arguments") + ", got " +
                std::to_string(given));
  }
  event.kind = syntax->kind;
  std::size_t next = 2;
  if (syntax->indexed) {
    std::int64_t index = 0;
    // The range 0..2 keeps dragging_ and the role lookup in bounds.
    if (auto message = ParseInteger(fields[next++], 0, 2, index); !message.empty()) {
      return fail("slider index " + message);
    }
    event.index = static_cast<std::int16_t>(index);
  }
  if (syntax->positioned) {
    std::int64_t position = 0;
    const ControlSpec& control = syntax->ControlFor(event.index);
    // The position's bounds come from the control the event acts on, so each slider is held to its
    // own range.
    if (auto message = ParseInteger(fields[next], control.range->low, control.range->high, position);
        !message.empty()) {
      return fail("position " + message);
    }
    event.position = static_cast<std::int16_t>(position);
  }

  // Drags are checked here too, so that the run itself cannot go wrong.
  if (event.kind == EventKind::Drag) dragging_[event.index] = true;
  if (event.kind == EventKind::Release) {
    if (!dragging_[event.index]) {
      return fail("release of slider " + fields[2] + ", which is not being dragged");
    }
    dragging_[event.index] = false;
  }
  if (event.kind == EventKind::Slider && dragging_[event.index]) {
    return fail("slider " + fields[2] + " is being dragged; release it first");
  }

  lastTick_ = event.tick;
  scenario_.events.push_back(event);
  return true;
}

// Example: "goal 40 abs(iae) <= 2.5" gives tick 40, column iae, absolute, at most 2.5.
bool LineParser::Goal(std::int64_t number, const std::vector<std::string>& fields,
                      ParseError& error) {
  auto fail = [&](std::string message) {
    error = {number, std::move(message)};
    return false;
  };
  if (fields.size() != 5) {
    return fail("\"goal\" takes four arguments (goal TICK COLUMN <= VALUE), got " +
                std::to_string(fields.size() - 1));
  }
  ExerciseGoal goal;
  goal.line = number;
  if (auto message = ParseInteger(fields[1], 1, std::numeric_limits<std::int64_t>::max(), goal.tick);
      !message.empty()) {
    return fail("goal's tick " + message);
  }
  std::string column = fields[2];
  // The size test keeps "abs()" whole, so it fails the column check rather than naming an empty
  // column.
  if (column.starts_with("abs(") && column.ends_with(")") && column.size() > 5) {
    goal.absolute = true;
    column = column.substr(4, column.size() - 5);
  }
  if (!IsSummaryNumberColumn(column)) {
    return fail("\"" + Printable(column) +
                "\" is not a number column of the step figures (--summary=csv), such as "
                "overshoot_pct_of_step, settling_time_s, iae, largest_deviation");
  }
  goal.column = column;
  if (fields[3] != "<=" && fields[3] != ">=") {
    return fail("\"" + Printable(fields[3]) + "\" is not <= or >=");
  }
  goal.atMost = fields[3] == "<=";
  const std::string& value = fields[4];
  const auto [end, ec] = ReadDouble(value.data(), value.data() + value.size(), goal.value);
  // The whole field must be read and the value finite: "2.5x", inf and nan are refused.
  if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(goal.value)) {
    return fail("goal's value \"" + Printable(value) + "\" is not a number");
  }
  // The value is kept as written so that GoalText gives back the same text.
  goal.valueText = value;
  scenario_.goals.push_back(std::move(goal));
  return true;
}

// Checks that need the whole file, run after its last line.
bool LineParser::Finish(ParseError& error) {
  for (const ExerciseGoal& goal : scenario_.goals) {
    // Only events count, not captions: a goal at a tick that has only a caption is refused.
    const bool atEvent = std::any_of(scenario_.events.begin(), scenario_.events.end(),
                                     [&](const ScenarioEvent& e) { return e.tick == goal.tick; });
    if (!atEvent) {
      error = {goal.line, "goal's tick " + std::to_string(goal.tick) +
                              " is not a tick of one of the file's events (a goal judges the "
                              "step an event starts)"};
      return false;
    }
  }
  if (!scenario_.exercise && (!scenario_.goals.empty() || !scenario_.locks.empty())) {
    // The error names the first goal's line if there are goals, else the first lock's line.
    const std::int64_t line = !scenario_.goals.empty() ? scenario_.goals[0].line
                                                      : scenario_.locks[0].line;
    error = {line, "a goal or a lock belongs to an exercise: give it a line \"exercise TITLE\""};
    return false;
  }
  return true;
}

std::string TooLong() {
  // Gives 64 KiB with kLongestLine as set above.
  return "line longer than " + std::to_string(kLongestLine / 1024) +
         " KiB; a scenario is a text file of short lines";
}

}  // namespace

// Stops at the first bad line; the scenario then holds what the lines before it added.
ParseError ParseScenario(std::istream& in, Scenario& scenario) {
  LineParser parser(scenario);
  ParseError error;
  std::string line;
  // 64 bits: a generated scenario may well have more than 2^31 lines.
  std::int64_t number = 0;
  for (;;) {
    const Line read = ReadLine(in, line, kLongestLine);
    if (read == Line::End) break;
    ++number;
    // The line is counted first, so the message names the over-long line.
    if (read == Line::TooLong) return {number, TooLong()};
    if (!parser.Line(number, line, error)) return error;
  }
  if (!parser.Finish(error)) return error;
  return {};
}

ParseError ParseScenarioText(std::string_view text, Scenario& scenario) {
  LineParser parser(scenario);
  ParseError error;
  std::string line;
  std::int64_t number = 0;
  while (!text.empty()) {
    // A last line without '\n' runs to the text's end; a final '\n' leaves nothing behind, so no
    // extra empty line is parsed.
    const std::size_t end = std::min(text.find('\n'), text.size());
    ++number;
    // The same limit as ReadLine: more than kLongestLine bytes before the line end.
    if (end > kLongestLine) return {number, TooLong()};
    line.assign(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!parser.Line(number, line, error)) return error;
  }
  if (!parser.Finish(error)) return error;
  return {};
}

// A goal line without its leading word: tick 40, absolute iae, at most, "2.5" gives "40 abs(iae)
// <= 2.5".
std::string GoalText(const ExerciseGoal& goal) {
  std::string text = std::to_string(goal.tick) + " ";
  text += goal.absolute ? "abs(" + goal.column + ")" : goal.column;
  text += goal.atMost ? " <= " : " >= ";
  return text + goal.valueText;
}

// Writes the scenario cut at ticks, in the syntax the parser reads: comment, header lines, locks,
// goals, the tick count, then captions and events in tick order.
std::string ScenarioText(const Scenario& scenario, std::int64_t ticks,
                         const std::string& comment) {
  std::string text;
  // Each line of comment becomes a "# " line; a trailing newline in comment adds no empty line,
  // and an empty comment writes none.
  for (std::size_t from = 0; from < comment.size();) {
    const std::size_t end = std::min(comment.find('\n', from), comment.size());
    text += "# ";
    text.append(comment, from, end - from);
    text += '\n';
    from = end + 1;
  }
  if (scenario.exercise) text += "exercise " + *scenario.exercise + "\n";
  if (scenario.student) text += "name " + *scenario.student + "\n";
  for (const ExerciseLock& lock : scenario.locks) {
    text += "lock ";
    text += Control(lock.role).roleName;
    text += '\n';
  }
  for (const ExerciseGoal& goal : scenario.goals) text += "goal " + GoalText(goal) + "\n";
  // The ticks passed in replace the scenario's own count.
  text += "ticks ";
  text += std::to_string(ticks);
  text += '\n';
  std::size_t caption = 0;
  // Writes captions in order up to tick, resuming where the last call stopped; captions past the
  // played length are never written.
  auto captionsUpTo = [&](std::int64_t tick) {
    for (; caption < scenario.captions.size() && scenario.captions[caption].tick <= tick;
         ++caption) {
      const ScenarioCaption& c = scenario.captions[caption];
      if (c.tick > ticks) return;
      text += std::to_string(c.tick);
      text += " say ";
      text += c.text;
      text += '\n';
    }
  };
  for (const ScenarioEvent& event : scenario.events) {
    // Events are in tick order, so the first one past ticks ends them all.
    if (event.tick > ticks) break;
    // Captions before an event's tick come first; a caption at the same tick as an event is
    // written after it, at the next event or at the end.
    captionsUpTo(event.tick - 1);
    text += std::to_string(event.tick);
    text += ' ';
    const EventSyntax& syntax = SyntaxOf(event.kind);
    text += syntax.name;
    if (syntax.indexed) (text += ' ') += std::to_string(event.index);
    if (syntax.positioned) (text += ' ') += std::to_string(event.position);
    text += "\n";
  }
  captionsUpTo(ticks);
  return text;
}

}  // namespace tarnwick

namespace tarnwick {

// Takes LineParser's constructor as is, so the reader parses exactly as the two Parse functions
// do.
class ScenarioReader::Lines : public LineParser {
 public:
  using LineParser::LineParser;
};

ScenarioReader::ScenarioReader(Scenario& scenario) : lines_(std::make_unique<Lines>(scenario)) {}
// Defined here, where Lines is complete, as unique_ptr's deleter needs.
ScenarioReader::~ScenarioReader() = default;

// Bytes may arrive in any pieces: partial_ gathers the current line until its '\n'. After a
// failure every later call does nothing and returns false.
bool ScenarioReader::Feed(std::string_view bytes) {
  while (!failed_ && !bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::size_t taken = std::min(end, bytes.size());
    // A line longer than the parser takes is refused as soon as it is,
    // whatever pieces it came in (as ParseScenarioText counts it).
    if (partial_.size() + taken > kLongestLine) {
      // The over-long line is the one after the last complete line.
      error_ = {number_ + 1, TooLong()};
      failed_ = true;
      break;
    }
    partial_.append(bytes.substr(0, taken));
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
    ++number_;
    failed_ = !lines_->Line(number_, partial_, error_);
    partial_.clear();
  }
  return !failed_;
}

// A last line without '\n' is parsed here, then the whole-file checks run; after an earlier
// failure, that failure's error is returned instead.
ParseError ScenarioReader::Finish() {
  if (!failed_ && !partial_.empty()) {
    ++number_;
    failed_ = !lines_->Line(number_, partial_, error_);
    partial_.clear();
  }
  if (!failed_) failed_ = !lines_->Finish(error_);
  return failed_ ? error_ : ParseError{};
}

ParseError PlayedLength(const Scenario& scenario, std::optional<std::int64_t> ticksGiven,
                        std::int64_t& ticks) {
  if (!ticksGiven && !scenario.ticks) return {0, "no tick count: give a line \"ticks N\""};
  ticks = ticksGiven ? *ticksGiven : *scenario.ticks;
  // Example: 100 ticks with an event at tick 120 is refused at the event's line. Events are
  // checked before captions.
  if (const std::int64_t late = FirstEventAfter(scenario, ticks); late >= 0) {
    const ScenarioEvent& event = scenario.events[static_cast<std::size_t>(late)];
    return {event.line, "tick " + std::to_string(event.tick) + " lies after the last tick, " +
                            std::to_string(ticks) + ": the event would never happen"};
  }
  if (const std::int64_t late = FirstCaptionAfter(scenario, ticks); late >= 0) {
    const ScenarioCaption& caption = scenario.captions[static_cast<std::size_t>(late)];
    return {caption.line, "tick " + std::to_string(caption.tick) + " lies after the last tick, " +
                              std::to_string(ticks) + ": the caption would never show"};
  }
  return {};
}

}  // namespace tarnwick
