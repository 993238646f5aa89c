// The tuning lab's commands: --simc and --identify (settings from a model or
// a step test), --compare (runs side by side) and --sweep (a grid of
// tunings). Each checks its options, runs, writes its output and returns the
// exit status.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "tools/trace/command_line.h"

namespace tarnwick::trace {

// --simc MODEL, or --identify [--at LEVEL] [--step PERCENT] [--tauc SECONDS]
// [SCENARIO]; `others` are options that go with neither.
int TuningRules(const ValueOption& simc, bool identify, const ValueOption& at,
                const ValueOption& step, const ValueOption& tauc,
                std::initializer_list<const ValueOption*> others, bool summary,
                const std::optional<std::string>& path);

// The options that --compare and --sweep share with a plain run, or add.
struct LabOptions {
  const ValueOption &ticks, &band, &svg, &block, &by, &from, &to;
};

int Compare(const std::vector<std::string>& paths, bool summary, bool summaryCsv,
            const LabOptions& o);
int Sweep(const std::vector<std::string>& sweeps, const std::vector<std::string>& paths,
          bool summary, const LabOptions& o);

}  // namespace tarnwick::trace
