// Supply line model. All arithmetic in double; 32-bit fields are rounded
// once when stored.
#include "sim/supply_line.h"

#include <cmath>

#include "base/plant_curves.h"

namespace tarnwick {

void SolveSupplyLine(SimulationState& s) {
  const double cv = s.ValveCv;
  double pressure = s.PumpPressure;
  double flow = s.SupplyFlow;
  for (int pass = 1; pass <= kSupplyPasses; ++pass) {
    // Valve: q = Cv * sqrt(dp); the open tank does not press back.
    flow = cv * std::sqrt(pressure);
    if (flow > 100) flow = 100;     // the pump curve reaches 0 at q = 100
    if (flow <= 0) flow = 0.1;      // a shut, uncalibrated start
    // Close 1/20 of the gap to the pump curve at this flow.
    pressure = pressure + (PumpCurvePressure(flow) - pressure) / 20;
    if (pressure > 199) pressure = 199;
    if (pressure < 0.01) pressure = 0.01;
  }
  s.SupplyFlow = flow;
  s.PumpPressure = pressure;
}

void StepValveActuator(SimulationState& s) {
  // Each stage closes TimeSlice / LagTime (a quarter) of its gap per tick.
  s.LagStage1 = static_cast<float>(
      s.LagStage1 + (static_cast<double>(s.ValveDemand) - s.LagStage1) * s.TimeSlice / s.LagTime);
  s.ValvePosition = static_cast<float>(
      s.ValvePosition + (static_cast<double>(s.LagStage1) - s.ValvePosition) * s.TimeSlice / s.LagTime);
}

void UpdateValveCv(SimulationState& s) {
  s.ValveCv = static_cast<float>(ControlValveCv(s.ValvePosition));
  if (s.ValveCv < 0.1) s.ValveCv = kValveCvFloor;
}

}  // namespace tarnwick
