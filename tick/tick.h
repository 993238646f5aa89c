// Start-up and the tick: one fixed sequence that advances the plant and the
// controller by one 0.25 s slice and brings every indicator up to date.
#pragma once

#include "base/canvas.h"
#include "base/operator_panel.h"
#include "base/simulation_state.h"

namespace tarnwick {

// The picture areas the tick draws on.
struct Pictures {
  Canvas& trend;       // Picture1
  Canvas& pumpChart;   // Picture3
  Canvas& valveChart;  // Picture6
};

// Values of one tick that the state does not keep.
struct TickResult {
  double OutletFlow;   // as the outlet flow readout shows it
  float TankBarLevel;  // level the tank bar was drawn from
};

// Run once when the main window loads, with all of the state zero: timer
// interval (starts the ticks), constants, tuning values from the sliders'
// start positions, and the trend buffer.
void InitialiseSimulation(SimulationState& s, OperatorPanel& panel, Pictures pictures);

// One tick: the model and its indicators, then the trend and the charts.
// Allocates nothing.
TickResult RunTick(SimulationState& s, OperatorPanel& panel, Pictures pictures);

// The model part of the tick alone (everything up to the trend samples).
TickResult RunModelTick(SimulationState& s, OperatorPanel& panel, Pictures pictures);

}  // namespace tarnwick
