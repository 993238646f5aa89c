// The program's command line: its own options (--help, --version,
// --save-run) and the
// options every Qt program takes (-platform, -style, -display, ...), which
// are left for QApplication. Anything else is a usage error, as for any
// command on the system.
#pragma once

#include <string>

namespace tarnwick::ui {

enum class StartAction {
  Run,       // open the window
  Help,      // print kUsage on standard output, exit 0
  Version,   // print the version, exit 0
  BadUsage,  // print `message` and a hint on standard error, exit 2
};

struct CommandLine {
  StartAction action = StartAction::Run;
  std::string message;   // for BadUsage: what is wrong, without the program's name
  std::string platform;  // value of -platform, if given
  std::string display;   // value of -display (the X display), if given
  std::string style;     // value of -style or -style=, if given (the last one counts, as for Qt)
  std::string saveRun;   // --save-run FILE: where the run so far is saved (scenario; CSV beside it)
};

// The CSV saved beside a scenario file: "run.txt" -> "run.csv", "run" -> "run.csv".
std::string CsvBeside(const std::string& scenarioPath);

extern const char* const kUsage;

// Reads argv[1..argc-1]. Qt accepts its options with one dash or two and
// some as -option=value; so does this.
CommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace tarnwick::ui
