// The two operating-point charts: the pump chart (pressure against flow over
// the pump curve) and the valve chart (Cv against stem position over the
// valve characteristic). Each call restores the chart's background drawing,
// which erases the last crosshair, and draws a red crosshair at the current
// operating point: one horizontal line across the axis box at the vertical
// signal, one vertical line across it at the horizontal signal.
#pragma once

#include "base/canvas.h"
#include "base/simulation_state.h"

namespace tarnwick {

// Copies PumpPressure and SupplyFlow into ChartPressure and ChartFlow (32-bit)
// and draws on Picture3. Axis box: 8/53 to 8/53 + 0.8 of W, 3.5/34 to
// 3.5/34 + 0.74 of H; pressure 0..120 bottom to top, flow 0..100 left to right.
void DrawPumpChart(SimulationState& s, Canvas& picture3);

// Copies ValvePosition and ValveCv into ChartValvePosition and ChartValveCv
// and draws on Picture6. Axis box: 7.2/38 to 7.2/38 + 0.734 of W, 4.5/33.5 to
// 4.5/33.5 + 0.67 of H; Cv 0..30 bottom to top, position 0..100 left to right.
void DrawValveChart(SimulationState& s, Canvas& picture6);

}  // namespace tarnwick
