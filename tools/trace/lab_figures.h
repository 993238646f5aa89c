// The figures of one step block that the tuning tools (compare, sweep,
// identify) print, as text lines, CSV columns and numbers to rank by. One
// place that reads the step summary's blocks, so those tools follow it.
#pragma once

#include <string>

#include "tools/trace/step_summary.h"

namespace tarnwick::trace {

struct StepFigures {
  double levelBefore = 0, levelAtEnd = 0, setPoint = 0;
  double peak = 0, peakTime = 0, overshoot = 0;  // %, s, % past the target
  double settling = -1;  // s from the change until the level stays in the band; -1 never
  double iae = 0;        // % s
  double outputLow = 0, outputHigh = 0;
  double emptySeconds = 0, overflowSeconds = 0;
};

StepFigures FiguresOf(const StepBlock& block);

// Indented lines, one figure or two each, ending in a line end.
std::string FiguresText(const StepFigures& f);

// CSV columns (no line end) and the values of one block in the same order.
extern const char* const kFiguresCsvHeader;
std::string FiguresCsv(const StepFigures& f);

}  // namespace tarnwick::trace
