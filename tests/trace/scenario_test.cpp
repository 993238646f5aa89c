// tarnwick-trace: the scenario parser's errors, and the tool end to end.
#include "lab/scenario.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/trace/tool_run.h"
#include "tick/headless_panel.h"
#include "tick/tick.h"

namespace tarnwick::trace {
namespace {

TEST(Scenario, ParsesEventsTicksAndComments) {
  std::istringstream in(
      "# a step test\n\nticks 100#count\n  5 slider 2 600\n5 auto#now\r\n9 drag 1 30\n10 release 1\n"
      "12 gain 35\n12 integral 500\n13 derivative 0\n20 manual\n");
  Scenario scenario;
  ParseError error;
  error = ParseScenario(in, scenario);
  ASSERT_EQ(error.message, "") << error.message;
  ASSERT_EQ(scenario.ticks, 100);
  ASSERT_EQ(scenario.events.size(), 8u);
  EXPECT_EQ(scenario.events[0].kind, EventKind::Slider);
  EXPECT_EQ(scenario.events[0].index, 2);
  EXPECT_EQ(scenario.events[0].position, 600);
  EXPECT_EQ(scenario.events[1].kind, EventKind::Auto);
  EXPECT_EQ(scenario.events[5].kind, EventKind::Integral);
  EXPECT_EQ(scenario.events[5].position, 500);
}

// A caption is the rest of its line, before a comment, without the spaces
// around it; it is no event, and the text form reads back the same.
TEST(Scenario, CaptionsAndTheTextForm) {
  const std::string text =
      "ticks 50\n1 say   Open the outlet: 30 %.  # a comment\n1 slider 0 300\n"
      "5 drag 2 600\n5 say two  words\n6 release 2\n6 say again\n7 gain 60\n7 auto\n";
  std::istringstream in(text);
  Scenario scenario;
  ParseError error;
  error = ParseScenario(in, scenario);
  ASSERT_EQ(error.message, "") << error.message;
  ASSERT_EQ(scenario.events.size(), 5u);
  ASSERT_EQ(scenario.captions.size(), 3u);
  EXPECT_EQ(scenario.captions[0].text, "Open the outlet: 30 %.");
  EXPECT_EQ(scenario.captions[0].line, 2);
  EXPECT_EQ(scenario.captions[1].text, "two  words");
  EXPECT_EQ(scenario.captions[2].tick, 6);

  // Written out (a tick's events before its captions) and read again, from
  // memory this time: the same events and captions, the last event cut off
  // by a shorter run.
  const std::string written = ScenarioText(scenario, 6, "a run\nof the page");
  EXPECT_EQ(written,
            "# a run\n# of the page\nticks 6\n1 slider 0 300\n1 say Open the outlet: 30 %.\n"
            "5 drag 2 600\n5 say two  words\n6 release 2\n6 say again\n");
  Scenario again;
  error = ParseScenarioText(written, again);
  ASSERT_EQ(error.message, "") << error.message;
  EXPECT_EQ(again.ticks, 6);
  ASSERT_EQ(again.events.size(), 3u);
  ASSERT_EQ(again.captions.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(again.events[i].tick, scenario.events[i].tick);
    EXPECT_EQ(again.events[i].kind, scenario.events[i].kind);
    EXPECT_EQ(again.events[i].index, scenario.events[i].index);
    EXPECT_EQ(again.events[i].position, scenario.events[i].position);
    EXPECT_EQ(again.captions[i].text, scenario.captions[i].text);
    EXPECT_EQ(again.captions[i].tick, scenario.captions[i].tick);
  }
}

// A comment starts at the first '#' and runs to the end of the line, so a
// comment may hold '#' itself (and everything after the first is ignored).
TEST(Scenario, CommentStartsAtTheFirstHash) {
  std::istringstream in("ticks 10 # ten # ticks\n3 slider 2 #600 # set point\n4 auto #1 #2 #3\n");
  Scenario scenario;
  ParseError error;
  error = ParseScenario(in, scenario);
  ASSERT_NE(error.message, "");  // "3 slider 2" lacks its position
  EXPECT_EQ(error.line, 2);
  std::istringstream good("ticks 10 # ten # ticks\n4 auto #1 #2 #3\n5 gain 30# a # b\n");
  Scenario parsed;
  error = ParseScenario(good, parsed);
  ASSERT_EQ(error.message, "") << error.line << ": " << error.message;
  EXPECT_EQ(parsed.ticks, 10);
  ASSERT_EQ(parsed.events.size(), 2u);
  EXPECT_EQ(parsed.events[1].position, 30);
}

TEST(Scenario, BadLines) {
  const struct {
    std::string text;
    int line;
    const char* message;
  } cases[] = {
      {"5 open\n", 1, "unknown event \"open\""},
      {"5 slider 2\n", 1, "\"slider\" takes 2 arguments, got 1"},
      {"5 auto now\n", 1, "\"auto\" takes 0 arguments, got 1"},
      {"5 gain\n", 1, "\"gain\" takes 1 argument, got 0"},
      {"5 gain 2.5\n", 1, "position \"2.5\" is not an integer"},
      {"five auto\n", 1, "tick \"five\" is not an integer"},
      {"0 auto\n", 1, "tick 0 is out of range"},
      {"5 slider 3 10\n", 1, "slider index 3 is out of range 0..2"},
      {"5 slider 1 1001\n", 1, "position 1001 is out of range 0..1000"},
      {"5 integral 501\n", 1, "position 501 is out of range 0..500"},
      {"5 derivative -1\n", 1, "position -1 is out of range 0..100"},
      {"5 gain 99999999999999999999\n", 1, "position 99999999999999999999 is out of range"},
      {"# ok\n7 auto\n6 manual\n", 3, "tick 6 comes before tick 7"},
      {"ticks\n", 1, "\"ticks\" takes one argument"},
      {"ticks -3\n", 1, "tick count -3 is out of range"},
      {"ticks 5\nticks 6\n", 2, "the tick count is given twice"},
      {"5 release 0\n", 1, "release of slider 0, which is not being dragged"},
      {"5 drag 0 10\n6 slider 0 20\n", 2, "slider 0 is being dragged"},
      {"5\n", 1, "event missing after tick 5"},
      {"5 say  # nothing to say\n", 1, "\"say\" needs a text"},
      {"7 auto\n6 say late\n", 2, "tick 6 comes before tick 7"},
      // CR-only line ends make the whole file one line: say so.
      {"ticks 5\r3 auto\r", 1, "carriage return at column 8 inside the line: the lines seem to "
                               "end in CR alone"},
      {"ticks 5\n" + std::string(64 * 1024 + 1, '1') + "\n", 2, "line longer than 64 KiB"},
  };
  for (const auto& c : cases) {
    // From a stream (the runner) and from memory (the browser page) alike.
    std::istringstream in(c.text);
    Scenario scenario, fromText;
    ParseError error, textError;
    error = ParseScenario(in, scenario);
    EXPECT_NE(error.message, "") << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_NE(error.message.find(c.message), std::string::npos)
        << c.text << " gave: " << error.message;
    textError = ParseScenarioText(c.text, fromText);
    EXPECT_NE(textError.message, "") << c.text;
    EXPECT_EQ(textError.line, error.line) << c.text;
    EXPECT_EQ(textError.message, error.message) << c.text;
  }
}

// A scenario fed in pieces, split at every place (inside a line, at its
// end, inside a CR LF), parses as the whole text does: the same events,
// captions and tick count, or the same error on the same line.
TEST(Scenario, PiecesParseAsTheWholeText) {
  const std::string texts[] = {
      "# comment\r\nticks 40\r\n1 slider 0 500\n1 say Half open.\n10 drag 2 600\n14 release 2\n20 auto",
      "ticks 9\n5 auto\n6 slider 1 2000\n",
      std::string("ticks 9\n5 au\0to\n", 16),
      "\xEF\xBB\xBFticks 3\n2 manual\n",
      "ticks 9\n" + std::string(64 * 1024 + 1, 'x') + "\n",
  };
  for (const std::string& text : texts) {
    Scenario whole;
    const ParseError expected = ParseScenarioText(text, whole);
    for (std::size_t split = 0; split <= text.size(); split += text.size() > 200 ? 997 : 1) {
      SCOPED_TRACE(text.substr(0, 40) + " split at " + std::to_string(split));
      Scenario pieces;
      ScenarioReader reader(pieces);
      if (reader.Feed(std::string_view(text).substr(0, split))) reader.Feed(std::string_view(text).substr(split));
      const ParseError error = reader.Finish();
      EXPECT_EQ(error.line, expected.line);
      EXPECT_EQ(error.message, expected.message);
      if (!expected.message.empty()) continue;
      EXPECT_EQ(pieces.ticks, whole.ticks);
      ASSERT_EQ(pieces.events.size(), whole.events.size());
      for (std::size_t i = 0; i < whole.events.size(); ++i) {
        EXPECT_EQ(pieces.events[i].tick, whole.events[i].tick);
        EXPECT_EQ(pieces.events[i].kind, whole.events[i].kind);
        EXPECT_EQ(pieces.events[i].position, whole.events[i].position);
        EXPECT_EQ(pieces.events[i].line, whole.events[i].line);
      }
      ASSERT_EQ(pieces.captions.size(), whole.captions.size());
      for (std::size_t i = 0; i < whole.captions.size(); ++i) EXPECT_EQ(pieces.captions[i].text, whole.captions[i].text);
    }
  }
}

// What a played scenario must give besides good lines: a tick count, and
// nothing after its last tick.
TEST(Scenario, PlayedLengthNeedsATickCountAndNothingLate) {
  const struct {
    std::string text;
    std::optional<std::int64_t> given;
    std::int64_t line;
    std::string message;  // empty: played for `ticks`
    std::int64_t ticks = 0;
  } cases[] = {
      {"", std::nullopt, 0, "no tick count: give a line \"ticks N\""},
      {"# only a comment\n\n", std::nullopt, 0, "no tick count: give a line \"ticks N\""},
      {"5 auto\n", std::nullopt, 0, "no tick count: give a line \"ticks N\""},
      {"5 auto\n", 7, 0, "", 7},
      {"ticks 0\n", std::nullopt, 0, "", 0},
      {"ticks 10\n# late\n11 auto\n", std::nullopt, 3, "tick 11 lies after the last tick, 10: the event would never happen"},
      {"ticks 10\n2 auto\n11 say late\n", std::nullopt, 3, "tick 11 lies after the last tick, 10: the caption would never show"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Scenario scenario;
    ASSERT_EQ(ParseScenarioText(c.text, scenario).message, "");
    std::int64_t ticks = -1;
    const ParseError error = PlayedLength(scenario, c.given, ticks);
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(error.line, c.line);
    if (c.message.empty()) {
      EXPECT_EQ(ticks, c.ticks);
    }
  }
}

using test::ReadAll;
using test::ToolRun;

// Runs the built tool through the shell with `scenario` on its standard input.
ToolRun RunTool(const std::string& arguments, const std::string& scenario) {
  // A file of its own per process: ctest runs the tool's tests side by side.
  const std::string input = ::testing::TempDir() + "/tarnwick_trace_" + std::to_string(getpid()) + "_in.txt";
  std::ofstream(input) << scenario;
  ToolRun run = test::RunCaptured(
      std::string("'") + TARNWICK_TRACE_BINARY + "' " + arguments + " < '" + input + "'", "trace");
  std::remove(input.c_str());
  return run;
}

// Every failure is one line on standard error starting with the tool's name,
// nothing on standard output, and the status the help promises: 2 for bad
// usage or input, 1 when an output cannot be written. Usage errors point to
// --help. Text from the input comes back with control bytes escaped.
TEST(TraceTool, BadInputGivesOneLineAndItsStatus) {
  const struct {
    std::string arguments;
    std::string scenario;
    std::string message;
    int status = 2;
    bool usage = false;
  } cases[] = {
      {"", "3 open\n", "<stdin>:1: unknown event \"open\""},
      {"", "5 auto\n", "no tick count"},
      {"--ticks x", "", "--ticks: \"x\" is not an integer", 2, true},
      {"--frobnicate", "", "unknown option --frobnicate", 2, true},
      {"/nonexistent/scenario.txt", "", "cannot open"},
      {"/", "", "/: cannot read: Is a directory"},
      {"no-such-lesson", "", "no-such-lesson: cannot open: No such file or directory (nor a "
                             "lesson in "},
      // A NUL byte is named with its column instead of cutting the message.
      {"", std::string("ticks 9\n5 au\0to\n", 16), "<stdin>:2: NUL byte at column 5: not a text file"},
      // A file saved as UTF-16 is named so, not only by its first NUL.
      {"", std::string("\xFF\xFEt\0i\0c\0k\0s\0 \0" "9\0\n\0", 18), "<stdin>:1: UTF-16 text"},
      {"", std::string("\xFE\xFF\0t\0i\0c\0k\0s", 12), "<stdin>:1: UTF-16 text"},
      // Control characters from the input are escaped, never echoed raw.
      {"", "ticks 9\n5 \x1b[2J\x07open\n", "unknown event \"\\x1B[2J\\x07open\""},
      {"", "ticks 9\n\x1b]0;x\x07 auto\n", "tick \"\\x1B]0;x\\x07\" is not an integer"},
      // A mark that is not at the start of the file is not skipped.
      {"", "ticks 9\n\xEF\xBB\xBF" "5 auto\n", "tick \"\\xEF\\xBB\\xBF5\" is not an integer"},
      // An option given twice is refused, not silently overridden.
      {"--ticks 5 --ticks 6", "", "--ticks is given twice", 2, true},
      {"--ticks=5 --ticks 6", "", "--ticks is given twice", 2, true},
      {"--summary --summary", "", "--summary is given twice", 2, true},
      {"--svg a.svg --svg=b.svg", "", "--svg is given twice", 2, true},
      {"''", "", "the scenario's file name is empty", 2, true},
      {"--svg ''", "ticks 1\n", "--svg: the file name is empty", 2, true},
      {"--ticks", "", "--ticks needs a value", 2, true},
      {"a.txt b.txt", "", "only one scenario may be given", 2, true},
      // An event after the last tick would never happen.
      {"", "ticks 10\n# late\n11 auto\n", "<stdin>:3: tick 11 lies after the last tick, 10"},
      {"--ticks 5", "6 auto\n", "<stdin>:1: tick 6 lies after the last tick, 5"},
      {"--ticks 5", "2 auto\n6 say late\n", "<stdin>:2: tick 6 lies after the last tick, 5"},
      {"--band 0", "ticks 1\n", "--band: \"0\" is not a width", 2, true},
      {"--band nan", "ticks 1\n", "--band: \"nan\" is not a width", 2, true},
      {"--at 5", "ticks 9\n", "--at needs --svg", 2, true},
      {"--svg /dev/null --at 10", "ticks 9\n", "--at: tick 10 is out of range 0..9", 2, true},
      {"--svg - --summary", "ticks 9\n", "would both write to standard output", 2, true},
      {"--svg /nonexistent/dir/picture.svg", "ticks 9\n", "picture.svg: cannot create", 1},
      {"--svg /dev/full --summary", "ticks 9\n", "/dev/full: writing failed", 1},
      // The band belongs to the summary; the summary has two forms.
      {"--band 1", "ticks 9\n", "--band needs --summary", 2, true},
      {"--summary=xml", "ticks 9\n", "--summary=xml: the form is text or csv", 2, true},
      {"--summary=", "ticks 9\n", "the form is text or csv", 2, true},
      {"--summary --summary=csv", "ticks 9\n", "--summary is given twice", 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments + " < " + c.scenario);
    const ToolRun run = RunTool(c.arguments, c.scenario);
    EXPECT_EQ(run.status, c.status);
    if (c.status == 2) {
      EXPECT_TRUE(run.out.empty());
    }
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.rfind("tarnwick-trace: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    EXPECT_EQ(run.err.find_first_of(std::string("\x1b\x07\0", 3)), std::string::npos) << run.err;
    if (c.usage) {
      EXPECT_NE(run.err.find("(see tarnwick-trace --help)"), std::string::npos) << run.err;
    }
  }
}

// An endless line (/dev/zero) is refused after 64 KiB, in flat memory: the
// run is held to 256 MiB of address space, which a tool that kept reading
// the line would soon exhaust; `timeout` only guards against a hang.
TEST(TraceTool, EndlessLineIsRefusedInFlatMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit this test sets";
#endif
  const std::string err = ::testing::TempDir() + "/tarnwick_trace_zero_" +
                          std::to_string(getpid()) + ".txt";
  const std::string command = "ulimit -v 262144; timeout 300 '" +
                              std::string(TARNWICK_TRACE_BINARY) + "' /dev/zero >/dev/null 2>'" +
                              err + "'";
  const int raw = std::system(command.c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
  EXPECT_EQ(ReadAll(err), "tarnwick-trace: /dev/zero:1: line longer than 64 KiB; a scenario is "
                          "a text file of short lines\n");
  std::remove(err.c_str());
}

// Running out of memory is an error like any other: one line, status 1.
// Four million events need more than the 100 MiB of address space the run
// is given.
TEST(TraceTool, OutOfMemoryGivesOneLineAndStatus1) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit this test sets";
#endif
  const std::string err = ::testing::TempDir() + "/tarnwick_trace_memory_" +
                          std::to_string(getpid()) + ".txt";
  const std::string command = "yes '1 auto' | head -n 4000000 | (ulimit -v 102400; timeout 300 '" +
                              std::string(TARNWICK_TRACE_BINARY) + "' --ticks 1 >/dev/null 2>'" +
                              err + "')";
  const int raw = std::system(command.c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
  EXPECT_EQ(ReadAll(err), "tarnwick-trace: out of memory\n");
  std::remove(err.c_str());
}

// The rows go out while the model runs: when the picture cannot be written
// at the end, status 1 comes after the whole CSV, as the guide says.
TEST(TraceTool, PictureFailureComesAfterTheRows) {
  const ToolRun run = RunTool("--svg /dev/full", "ticks 9\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 10) << "header and nine rows";
  EXPECT_NE(run.err.find("/dev/full: writing failed"), std::string::npos) << run.err;
}

// Input the tool accepts although it looks odd.
TEST(TraceTool, AcceptsWhatAUserWouldExpect) {
  const struct {
    std::string arguments;
    std::string scenario;
  } cases[] = {
      {"", "\xEF\xBB\xBFticks 3\n"},               // a byte-order mark at the start
      {"", "ticks 3 # three ticks\n2 auto # now\n"},  // comments after a line's content
      {"--", "ticks 3\n"},                          // the end of the options
      {"--ticks=3 --band=0.25 --summary", ""},
      {"--ticks=3 --summary=text", ""},
      {"--ticks=3 --summary=csv", ""},
      {"--ticks 3 -", "3 auto\n"},                  // an event at the last tick
      {"--svg - --at 2", "ticks 3\n"},             // the picture instead of the rows
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments + " < " + c.scenario);
    const ToolRun run = RunTool(c.arguments, c.scenario);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    EXPECT_FALSE(run.out.empty());
    if (c.arguments.starts_with("--svg -")) {
      EXPECT_EQ(run.out.rfind("<?xml", 0), 0u) << run.out.substr(0, 100);
      EXPECT_EQ(run.out.find("tick,"), std::string::npos);
    }
  }
}

TEST(TraceTool, HelpAndVersion) {
  const ToolRun help = RunTool("--help", "");
  EXPECT_EQ(help.status, 0);
  for (const char* text : {"usage: tarnwick-trace", "gain = POS / 10",
                           "integral time = POS / 10 s", "500 = Off",
                           "derivative time = POS / 10 s", "Exit status: 0 success",
                           "1 an output could not be written", "2 bad usage or a bad",
                           "--summary[=csv]", "--band B", "--svg FILE", "--at TICK",
                           "-h, --help", "--version"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
  const ToolRun version = RunTool("--version", "");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("tarnwick-trace ", 0), 0u) << version.out;
  EXPECT_TRUE(version.out.size() > 15 && std::isdigit(static_cast<unsigned char>(version.out[15])))
      << version.out;
}

// A lesson is found by its name beside the program, and its summary prints
// the overshoot and the settling time of each set point step (figures
// checked independently against the rows).
TEST(TraceTool, SummaryOfALessonByName) {
  const ToolRun run = RunTool("--summary 3-derivative", "");
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* text :
       {"240.00 s (tick 961): set point 50.0 % -> 60.0 %\n", "peak          67.98 % after 4.50 s",
        "first inside after 10.25 s, settling time 31.75 s",
        "480.00 s (tick 1921): set point 50.0 % -> 60.0 %\n", "peak          65.75 % after 4.25 s",
        "settling time 15.25 s"}) {
    EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
  }
  EXPECT_EQ(run.out.find("tick,"), std::string::npos) << "no CSV with --summary";
}

// Captions change nothing in the rows; --summary heads each step's block
// with its caption.
TEST(TraceTool, CaptionsHeadTheSummaryAndLeaveTheRows) {
  const std::string plain = "ticks 40\n1 slider 0 300\n11 auto\n21 slider 2 600\n";
  const std::string captioned =
      "ticks 40\n1 slider 0 300\n1 say Open the outlet.\n11 auto\n21 slider 2 600\n"
      "21 say Step the set point\n21 say to 60 %.\n30 say Mid-step, no change.\n";
  const ToolRun rows = RunTool("", plain), captionedRows = RunTool("", captioned);
  ASSERT_EQ(rows.status, 0) << rows.err;
  EXPECT_EQ(captionedRows.out, rows.out);
  const ToolRun summary = RunTool("--summary", plain);
  const ToolRun headed = RunTool("--summary", captioned);
  ASSERT_EQ(headed.status, 0) << headed.err;
  // The same paragraphs, each headed by its captions; a caption at a tick
  // without a change joins the open block.
  std::string expected = summary.out;
  const auto head = [&](const std::string& block, const std::string& caption) {
    const std::size_t at = expected.find(block);
    ASSERT_NE(at, std::string::npos) << block;
    expected.insert(at, caption);
  };
  head("0.00 s (tick 1)", "Open the outlet.\n");
  head("5.00 s (tick 21)", "Step the set point\nto 60 %.\nMid-step, no change.\n");
  EXPECT_EQ(headed.out, expected);
}

// The lines of a scenario are counted in 64 bits: a generated scenario may
// have more than 2^31 lines, and a 32-bit counter would overflow (undefined
// behaviour) long before the file ends.
static_assert(sizeof(ParseError::line) == 8 && sizeof(ScenarioEvent::line) == 8);

std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream stream(line);
  std::string field;
  while (std::getline(stream, field, ',')) fields.push_back(field);
  return fields;
}

TEST(TraceTool, RowsReadBackBitForBit) {
  // The option wins over the file's tick count.
  const ToolRun run = RunTool("--ticks 60 -", "ticks 5\n3 slider 0 700\n10 auto\n20 drag 2 800\n"
                                              "30 release 2\n40 manual\n41 slider 1 250\n");
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line.substr(0, 29), "tick,MeasuredValue,PumpPressu");

  // The same run in process.
  auto state = std::make_unique<SimulationState>();
  SimulationState& s = *state;
  HeadlessPanel panel(s);
  HeadlessCanvas trend(461, 205), pump(197, 125), valve(141, 125);
  const Pictures pictures{trend, pump, valve};
  InitialiseSimulation(s, panel, pictures);
  int rows = 0;
  for (int tick = 1; tick <= 60; ++tick) {
    if (tick == 3) panel.ChangeSlider(0, 700);
    if (tick == 10) panel.ClickAutoButton();
    if (tick == 20) panel.DragSlider(2, 800);
    if (tick == 30) panel.ReleaseSlider(2);
    if (tick == 40) panel.ClickManualButton();
    if (tick == 41) panel.ChangeSlider(1, 250);
    const TickResult result = RunTick(s, panel, pictures);
    ASSERT_TRUE(std::getline(lines, line));
    const std::vector<std::string> f = SplitCsv(line);
    ASSERT_EQ(f.size(), 26u);
    ++rows;
    auto f32 = [&](int i) { return std::strtof(f[i].c_str(), nullptr); };
    auto f64 = [&](int i) { return std::strtod(f[i].c_str(), nullptr); };
    EXPECT_EQ(std::stoi(f[0]), tick);
    EXPECT_EQ(f32(1), s.MeasuredValue);
    EXPECT_EQ(f64(2), s.PumpPressure);
    EXPECT_EQ(f64(3), s.SupplyFlow);
    EXPECT_EQ(f32(5), s.TankLevel);
    EXPECT_EQ(f32(6), result.TankBarLevel);
    EXPECT_EQ(f64(8), result.OutletFlow);
    EXPECT_EQ(f32(11), s.SetPoint);
    EXPECT_EQ(f32(14), s.IntegralTerm);
    EXPECT_EQ(f32(16), s.ControllerOutput);
    EXPECT_EQ(f32(19), s.ValveDemand);
    EXPECT_EQ(f32(21), s.ValvePosition);
    EXPECT_EQ(std::stoi(f[22]), s.AutoMode ? 1 : 0);
    EXPECT_EQ(std::stoi(f[23]), panel.SliderPosition(0));
    EXPECT_EQ(std::stoi(f[25]), panel.SliderPosition(2));
  }
  EXPECT_FALSE(std::getline(lines, line));
  EXPECT_EQ(rows, 60);
}

}  // namespace
}  // namespace tarnwick::trace
