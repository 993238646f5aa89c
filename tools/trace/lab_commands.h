// The tuning lab's commands: --simc and --identify (settings from a model or
// a step test), --margins (the loop's margins where a run leaves it),
// --load-test and --relay (tests on the running loop), --compare (runs side by side) and --sweep (a grid of tunings). Each runs with the values the command line has checked and
// writes its output.
#pragma once

#include "tools/trace/command_line.h"

namespace tarnwick::trace {

Outcome Execute(const SimcCommand& command);
Outcome Execute(const IdentifyCommand& command);
Outcome Execute(const MarginsCommand& command);
Outcome Execute(const LoadTestCommand& command);
Outcome Execute(const RelayCommand& command);
Outcome Execute(const CompareCommand& command);
Outcome Execute(const SweepCommand& command);

}  // namespace tarnwick::trace
