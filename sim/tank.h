// The tank and its outlet line: level balance, overflow and the empty rule.
#pragma once

#include "base/operator_panel.h"
#include "base/simulation_state.h"

namespace tarnwick {

// Values of one tank step that are not kept in the state.
struct TankStepResult {
  double OutletFlow;   // flow shown by the outlet readout (after the empty rule)
  float TankBarLevel;  // level after the lower limit, before the upper one
};

// Outlet valve flow, level balance with its limits, overflow and its
// display, the empty-tank rule; shows Text13, the tank bar, Text20, the
// overflow lines, Text12 and Text5 in that order.
TankStepResult StepTank(SimulationState& s, OperatorPanel& panel);

}  // namespace tarnwick
