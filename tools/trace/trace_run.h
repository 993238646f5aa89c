// Runs a scenario headless and writes one CSV row per tick.
#pragma once

#include <cstdint>
#include <cstdio>

#include "scenario.h"

namespace tarnwick::trace {

// The CSV header row, without the line end.
extern const char* const kCsvHeader;

// Creates the simulation as the window's load step does (sliders at their
// start positions, MANUAL, a trend picture of 461 x 205), then runs `ticks`
// ticks, applying each event after tick - 1 and before its tick. Returns
// false if writing failed.
bool RunTrace(const Scenario& scenario, std::int64_t ticks, std::FILE* out);

}  // namespace tarnwick::trace
