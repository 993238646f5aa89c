// Tank model. The outlet sees the level plus the fixed outlet head, so its
// flow depends on the level only weakly (model_constants.h).
#include "sim/tank.h"

#include <cmath>

#include "base/model_constants.h"

namespace tarnwick {

TankStepResult StepTank(SimulationState& s, OperatorPanel& panel) {
  s.OutletCv = static_cast<float>(OutletValveCv(s.OutletValvePosition));
  // Outflow at the level the previous tick left: Cv * sqrt(level + head).
  double outletFlow = s.OutletCv * std::sqrt(static_cast<double>(s.TankLevel) + s.OutletHead);
  panel.ShowNumber(Readout::Text13, s.OutletCv);

  // Balance over one slice: a net inflow of 10 raises the level 0.25 %.
  s.TankLevel = static_cast<float>(
      s.TankLevel + ((s.SupplyFlow - outletFlow) / s.TankArea) * s.TimeSlice);
  if (s.TankLevel < kLowestLevel) s.TankLevel = static_cast<float>(kLowestLevel);
  const float tankBarLevel = s.TankLevel;
  panel.ShowTankBar(tankBarLevel);

  if (s.TankLevel > kFullLevel) {
    s.TankLevel = static_cast<float>(kFullLevel);
    s.OverflowFlow = static_cast<float>(s.SupplyFlow - outletFlow);
  } else {
    s.OverflowFlow = 0;
  }
  panel.ShowNumber(Readout::Text20, s.OverflowFlow);

  // Stream shown and the splash halves alternating while overflowing.
  const bool overflowing = s.OverflowFlow > 0;
  panel.ShowOverflow(overflowing, s.OverflowPhase);
  if (overflowing) s.OverflowPhase = !s.OverflowPhase;

  // An empty tank passes what comes in: the readout shows the inflow.
  if (s.TankLevel < kEmptyBelowLevel) outletFlow = s.SupplyFlow;
  panel.ShowNumber(Readout::Text12, outletFlow);
  panel.ShowNumber(Readout::Text5, s.TankLevel);
  return {outletFlow, tankBarLevel};
}

}  // namespace tarnwick
