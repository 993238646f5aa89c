// The tuning lab's commands: --simc and --identify (settings from a model or
// a step test), --margins (the loop's margins where a run leaves it),
// --load-test and --relay (tests on the running loop), --compare (runs side by side), --sweep (a grid of tunings) and --check
// (handed-in runs of an exercise, replayed and checked). Each runs with the values the command line has checked and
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
Outcome Execute(const CheckCommand& command);

}  // namespace tarnwick::trace
