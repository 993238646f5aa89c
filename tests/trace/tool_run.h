// Running the built trace tool through the shell in a test: its exit status
// and what it wrote to standard output and standard error.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace tarnwick::test {

struct ToolRun {
  int status = -1;
  std::string out, err;
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `command` (without output redirections) in the shell. `tag` names the
// capture files, which carry the process id: ctest runs tests side by side.
inline ToolRun RunCaptured(const std::string& command, const std::string& tag) {
  const std::string base = ::testing::TempDir() + "/tarnwick_" + tag + "_" + std::to_string(getpid());
  const std::string out = base + "_out", err = base + "_err";
  ToolRun run;
  const int raw = std::system((command + " > '" + out + "' 2> '" + err + "'").c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  return run;
}

}  // namespace tarnwick::test
