// The program's own options and Qt's, as a shell passes them.
#include "ui/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick::ui {
namespace {

struct Case {
  std::vector<const char*> args;  // after the program's name
  StartAction action;
  std::string message;  // BadUsage only
  std::string platform;
  std::string display;
  std::string style;
};

TEST(CommandLine, OwnOptionsQtOptionsAndMistakes) {
  using enum StartAction;
  const Case cases[] = {
      {{}, Run, "", "", "", ""},
      {{"--help"}, Help, "", "", "", ""},
      {{"-h"}, Help, "", "", "", ""},
      {{"--version"}, Version, "", "", "", ""},
      {{"-style", "fusion", "--version"}, Version, "", "", "", "fusion"},
      // Qt's options, with one dash or two, their values in the next argument.
      {{"-platform", "offscreen"}, Run, "", "offscreen", "", ""},
      {{"--platform", "xcb:nomitshm", "-reverse"}, Run, "", "xcb:nomitshm", "", ""},
      {{"-display", ":3", "-style", "fusion", "-stylesheet=a.qss"}, Run, "", "", ":3", "fusion"},
      {{"--style=Fusion", "-nograb", "-qwindowgeometry", "800x600+0+0"}, Run, "", "", "", "Fusion"},
      {{"-style=", "-stylesheet", "b.qss"}, Run, "", "", "", ""},
      {{"--style", "Windows", "-style=Fusion"}, Run, "", "", "", "Fusion"},  // the last one counts
      {{"-qwindowtitle", "--help"}, Run, "", "", "", ""},  // a value, not an option
      // Mistakes.
      {{"--bogus"}, BadUsage, "unknown option '--bogus'", "", "", ""},
      {{"-reverse", "-x"}, BadUsage, "unknown option '-x'", "", "", ""},
      {{"-platform=xcb"}, BadUsage, "unknown option '-platform=xcb'", "", "", ""},
      {{"lesson.txt"}, BadUsage, "unexpected argument 'lesson.txt'", "", "", ""},
      {{"-"}, BadUsage, "unexpected argument '-'", "", "", ""},
      {{"-display"}, BadUsage, "option '-display' needs a value", "", "", ""},
      {{"-style", "fusion", "--platform"}, BadUsage, "option '--platform' needs a value", "", "", "fusion"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"tarnwick"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string shown;
    for (const char* arg : c.args) shown += std::string(" ") + arg;
    SCOPED_TRACE("tarnwick" + shown);
    const CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.message, c.message);
    EXPECT_EQ(line.platform, c.platform);
    EXPECT_EQ(line.display, c.display);
    EXPECT_EQ(line.style, c.style);
  }
}

// Where the run is saved: the scenario file as given, the CSV beside it.
TEST(CommandLine, SaveRun) {
  const struct {
    std::vector<const char*> args;
    StartAction action;
    std::string saveRun, message;
  } cases[] = {
      {{"--save-run", "runs/a.txt"}, StartAction::Run, "runs/a.txt", ""},
      {{"--save-run=b", "-style", "fusion"}, StartAction::Run, "b", ""},
      {{"--save-run", "--help"}, StartAction::Run, "--help", ""},  // a file name, not an option
      {{"--save-run"}, StartAction::BadUsage, "", "option '--save-run' needs a file"},
      {{"--save-run="}, StartAction::BadUsage, "", "option '--save-run' needs a file"},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"tarnwick"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    SCOPED_TRACE(c.args[0]);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.saveRun, c.saveRun);
    EXPECT_EQ(line.message, c.message);
  }
  EXPECT_EQ(CsvBeside("run.txt"), "run.csv");
  EXPECT_EQ(CsvBeside("lessons/run"), "lessons/run.csv");
  EXPECT_EQ(CsvBeside("a.b/.txt"), "a.b/.txt.csv");  // a name that is only the extension keeps it
  EXPECT_EQ(CsvBeside("run.txt.bak"), "run.txt.bak.csv");
}

}  // namespace
}  // namespace tarnwick::ui
