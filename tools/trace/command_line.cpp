// The tool's shared command-line pieces.
#include "tools/trace/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace tarnwick::trace {
namespace {

// The folder the lessons are installed in, relative to this program:
// <prefix>/bin/../share/tarnwick/lessons, and the same beside a build's bin/.
std::string LessonsFolder() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  std::string path(self, static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  const std::filesystem::path folder = path.substr(0, slash + 1) + TARNWICK_LESSONS_FROM_BIN;
  return folder.lexically_normal().string();
}

}  // namespace

int UsageError(const std::string& message) {
  const std::string line = "tarnwick-trace: " + message + " (see tarnwick-trace --help)\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return 2;
}

int Fail(const std::string& message, int status) {
  const std::string line = "tarnwick-trace: " + message + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return status;
}

int ReadScenario(const std::optional<std::string>& path, bool ticksGiven, Scenario& scenario,
                 std::int64_t& ticks, std::string& name) {
  const bool fromStdin = !path || *path == "-";
  name = fromStdin ? "<stdin>" : *path;
  std::ifstream file;
  if (!fromStdin) {
    file.open(name);
    const int openError = errno;
    std::string lessonHint;
    if (!file && name.find('/') == std::string::npos) {
      const std::string folder = LessonsFolder();
      lessonHint = " (nor a lesson in " + Printable(folder, SIZE_MAX) + ")";
      for (const std::string& candidate : {folder + "/" + name, folder + "/" + name + ".txt"}) {
        file.clear();
        file.open(candidate);
        if (file) {
          name = candidate;
          break;
        }
      }
    }
    if (!file) {
      return Fail(Printable(name, SIZE_MAX) + ": cannot open: " + std::strerror(openError) +
                  lessonHint);
    }
  }
  std::istream& in = fromStdin ? std::cin : file;
  const std::string shownName = Printable(name, SIZE_MAX);

  ParseError error;
  errno = 0;
  if (!ParseScenario(in, scenario, error)) {
    return Fail(shownName + ":" + std::to_string(error.line) + ": " + error.message);
  }
  if (in.bad()) {
    const std::string reason = errno ? std::string(": ") + std::strerror(errno) : "";
    return Fail(shownName + ": cannot read" + reason);
  }
  if (!ticksGiven) {
    if (!scenario.ticks) {
      return Fail(shownName + ": no tick count: give --ticks N or a line \"ticks N\"");
    }
    ticks = *scenario.ticks;
  }
  if (const std::int64_t late = FirstEventAfter(scenario, ticks); late >= 0) {
    const ScenarioEvent& event = scenario.events[static_cast<std::size_t>(late)];
    return Fail(shownName + ":" + std::to_string(event.line) + ": tick " +
                std::to_string(event.tick) + " lies after the last tick, " +
                std::to_string(ticks) + ": the event would never happen");
  }
  if (const std::int64_t late = FirstCaptionAfter(scenario, ticks); late >= 0) {
    const ScenarioCaption& caption = scenario.captions[static_cast<std::size_t>(late)];
    return Fail(shownName + ":" + std::to_string(caption.line) + ": tick " +
                std::to_string(caption.tick) + " lies after the last tick, " +
                std::to_string(ticks) + ": the caption would never show");
  }

  return 0;
}

}  // namespace tarnwick::trace
