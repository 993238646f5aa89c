// Supply line model. All arithmetic in double; 32-bit fields are rounded
// once when stored.
#include "sim/supply_line.h"

#include <cmath>


namespace tarnwick {

void SolveSupplyLine(SimulationState& s) {
  const double cv = s.ValveCv;
  double pressure = s.PumpPressure;
  double flow = s.SupplyFlow;
  for (int pass = 1; pass <= kSupplyPasses; ++pass) {
    // Valve: q = Cv * sqrt(dp); the open tank does not press back.
    flow = cv * std::sqrt(pressure);
    if (flow > kMaxSupplyFlow) flow = kMaxSupplyFlow;  // the pump curve reaches 0 there
    if (flow <= 0) flow = kNoFlowReplacement;          // Cv 0 before the first tick sets it
    // Close 1/20 of the gap to the pump curve at this flow.
    pressure = pressure + (PumpCurvePressure(flow) - pressure) / kSupplyRelaxation;
    if (pressure > kMaxPumpPressure) pressure = kMaxPumpPressure;
    if (pressure < kMinPumpPressure) pressure = kMinPumpPressure;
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
  if (s.ValveCv < kValveCvFloor) s.ValveCv = static_cast<float>(kValveCvFloor);
}

}  // namespace tarnwick
