// The supply line: pump, control valve and its actuator.
#pragma once

#include "base/model_constants.h"
#include "base/simulation_state.h"

namespace tarnwick {

// Twenty passes: flow from the valve at the present pressure, then the
// pressure one twentieth of the way to the pump curve at that flow.
// Reads ValveCv and PumpPressure; writes SupplyFlow and PumpPressure.
void SolveSupplyLine(SimulationState& s);

// Two first-order lags of LagTime in series: LagStage1, then ValvePosition.
void StepValveActuator(SimulationState& s);

// ValveCv from ValvePosition along the cubic characteristic, never below
// the leakage floor of 0.1.
void UpdateValveCv(SimulationState& s);

}  // namespace tarnwick
