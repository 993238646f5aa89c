// The PID level controller: parallel form (only P is multiplied by the
// gain), derivative on the filtered measured value, anti-wind-up, and
// bumpless AUTO/MANUAL transfer by integral tracking in MANUAL.
#pragma once

#include <cstdint>

#include "base/operator_panel.h"
#include "base/simulation_state.h"

namespace tarnwick {

constexpr double kDerivativeFilterTime = 0.5;  // s

// Slider position for a percentage: percent x 10 to the nearest integer,
// a half to the even neighbour (0.25 % -> 2, 0.75 % -> 8).
std::int16_t SliderPositionForPercent(float percent);

// One controller step; shows Text16, then Text15, Text17, Text18, Text19;
// in AUTO writes ValveDemand and moves the MV slider VScroll1(1) to it.
// ValveDemand is limited to 0..100 in both modes.
void StepController(SimulationState& s, OperatorPanel& panel);

}  // namespace tarnwick
