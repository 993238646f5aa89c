/*
 * Turns argv into a CommandLine for the start-up code. The scan stops at the first help, version
 * or bad argument, and takes --save-run's file. It recognises Qt's own options so their values are
 * skipped rather than rejected, keeping the -platform, -display and -style values. CsvBeside gives
 * the path of the CSV saved next to a scenario file.
 */
#include "ui/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tarnwick::ui {

const char* const kUsage =
    "usage: tarnwick [--help] [--version] [--save-run FILE] [Qt options]\n"
    "Opens the Tarnwick window: a tank whose level a PID controller holds, with its plant\n"
    "diagram, controller faceplate, trend and working-point charts, live four times a second.\n"
    "\n"
    "  -h, --help         show this text and exit\n"
    "      --version      show the version and exit\n"
    "      --save-run FILE  when the window closes (and at Ctrl+S), save what was done so far:\n"
    "                     the scenario to FILE and its CSV beside it (FILE.csv, or FILE with\n"
    "                     .txt made .csv); tarnwick-trace FILE writes that CSV again, byte for\n"
    "                     byte. Without it, Ctrl+S asks where to save.\n"
    "\n"
    "The options of every Qt program work as well, for example:\n"
    "  -platform NAME     window system plug-in: xcb, wayland or offscreen\n"
    "  -display DISPLAY   the X display to open instead of $DISPLAY\n"
    "  -style NAME        another widget style, e.g. Fusion, instead of the classic Windows look\n"
    "\n"
    "Without a screen, run it under a virtual one: xvfb-run -a tarnwick\n"
    "The headless model, which writes a CSV trace: tarnwick-trace --help\n";

namespace {

// Options of QGuiApplication, QApplication and the xcb plug-in that take a
// value in the next argument.
constexpr std::array<std::string_view, 16> kQtOptionsWithValue = {
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
    "-geometry", "-qwindowtitle",       "-title",         "-qwindowicon", "-icon",
    "-style",    "-stylesheet",         "-display",       "-name",        "-visual",
    "-session"};
// Options of the same that stand alone.
constexpr std::array<std::string_view, 6> kQtFlags = {
    "-reverse", "-nograb", "-dograb", "-sync", "-widgetcount", "-testability"};

// A plain linear search; the tables hold only 16 and 6 names.
template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// Arguments are read left to right and the first decisive one returns at once. "--help --bogus"
// gives Help, while "--bogus --help" gives BadUsage.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine result;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      result.action = StartAction::Help;
      return result;
    }
    if (arg == "--version") {
      result.action = StartAction::Version;
      return result;
    }
    // Both "--save-run FILE" and "--save-run=FILE" are taken. A second --save-run replaces the
    // first.
    if (arg == "--save-run" || arg.starts_with("--save-run=")) {
      std::string_view value;
      if (arg == "--save-run") {
        if (i + 1 >= argc) {
          result.action = StartAction::BadUsage;
          result.message = "option '--save-run' needs a file";
          return result;
        }
        value = argv[++i];
      } else {
        value = arg.substr(std::string_view("--save-run=").size());
      }
      // An empty file name, from "--save-run=" or an empty next argument, is refused like a
      // missing one.
      if (value.empty()) {
        result.action = StartAction::BadUsage;
        result.message = "option '--save-run' needs a file";
        return result;
      }
      result.saveRun = value;
      continue;
    }
    // There are no positional arguments, so any word not starting with '-', and a lone "-", is
    // refused.
    if (arg.size() < 2 || arg[0] != '-') {
      result.action = StartAction::BadUsage;
      result.message = "unexpected argument '" + std::string(arg) + "'";
      return result;
    }
    // Qt reads "--style" as "-style", and takes "-style=fusion" (and the
    // same for -stylesheet and -qmljsdebugger) as well as "-style fusion".
    std::string_view name = arg.starts_with("--") ? arg.substr(1) : arg;
    if (name.starts_with("-style=")) {
      // Seven characters skip "-style=", so "-style=fusion" gives "fusion". An empty result makes
      // RequestedStyle fall back to QT_STYLE_OVERRIDE.
      result.style = name.substr(7);
      continue;
    }
    // These are accepted and left to Qt; nothing here uses them.
    if (name.starts_with("-stylesheet=") || name.starts_with("-qmljsdebugger=")) continue;
    if (Contains(kQtFlags, name)) continue;
    if (Contains(kQtOptionsWithValue, name)) {
      if (i + 1 >= argc) {
        result.action = StartAction::BadUsage;
        result.message = "option '" + std::string(arg) + "' needs a value";
        return result;
      }
      // The value is consumed even when it is not kept, so "-geometry 800x600" does not leave
      // "800x600" to be refused as an argument.
      const std::string_view value = argv[++i];
      if (name == "-platform") result.platform = value;
      if (name == "-display") result.display = value;
      if (name == "-style") result.style = value;
      continue;
    }
    result.action = StartAction::BadUsage;
    result.message = "unknown option '" + std::string(arg) + "'";
    return result;
  }
  return result;
}

std::string CsvBeside(const std::string& scenarioPath) {
  const std::size_t slash = scenarioPath.rfind('/');
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  // The name after the last slash must be longer than ".txt": "runs/a.txt" gives "runs/a.csv",
  // "runs/a" gives "runs/a.csv", and a file named just ".txt" gives ".txt.csv".
  if (scenarioPath.size() > name + 4 && scenarioPath.ends_with(".txt")) {
    return scenarioPath.substr(0, scenarioPath.size() - 4) + ".csv";
  }
  return scenarioPath + ".csv";
}

}  // namespace tarnwick::ui
