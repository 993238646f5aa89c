// One row of a trace's CSV: the tick, the state's values and the sliders'
// positions. 32-bit values are written with 9 significant digits and 64-bit
// ones with 17, so that every value reads back bit for bit; the text does not
// depend on the locale. The trace tool writes these rows, and the browser
// page writes the same rows of its own run, so the two can be compared byte
// for byte.
#pragma once

#include <cstdint>
#include <vector>

#include "base/simulation_state.h"
#include "tick/tick.h"

namespace tarnwick {

// The CSV header row, without the line end.
extern const char* const kCsvHeader;

// Appends the row of `tick` (after it ran, with its result) and a line end.
void AppendCsvRow(std::vector<char>& out, std::int64_t tick, const SimulationState& s,
                  const TickResult& result, const std::int16_t (&sliders)[3]);

}  // namespace tarnwick
