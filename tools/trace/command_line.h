// What the tool's commands share: the one-line errors with their exit
// statuses, options that take a value, and reading a scenario from a file,
// standard input or the lessons.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lab/scenario.h"

namespace tarnwick::trace {

// A usage error: one line on standard error, and where to read more.
// Returns 2, the exit status.
int UsageError(const std::string& message);

// Any other error, one line; `status` 1 for output trouble, 2 for bad input.
int Fail(const std::string& message, int status = 2);

// An option that takes a value, given as "--name VALUE" or "--name=VALUE",
// at most once.
struct ValueOption {
  const char* name;
  std::optional<std::string> value;
};

// Reads a scenario: a file, standard input (no path or "-"), or one of the
// lessons by name. On success returns 0 with `name` the file read and
// `ticks` the scenario's tick count unless `ticksGiven`; else reports the
// error and returns the exit status.
int ReadScenario(const std::optional<std::string>& path, bool ticksGiven, Scenario& scenario,
                 std::int64_t& ticks, std::string& name);

}  // namespace tarnwick::trace
