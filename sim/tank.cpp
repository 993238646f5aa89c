// Tank model. The outlet sees the level plus a fixed head of 350, so its
// flow depends on the level only weakly: 5 * sqrt(350) ~ 93.5 empty,
// 5 * sqrt(450) ~ 106 full, with the outlet valve fully open.
#include "sim/tank.h"

#include <cmath>

#include "base/plant_curves.h"

namespace tarnwick {

TankStepResult StepTank(SimulationState& s, OperatorPanel& panel) {
  s.OutletCv = static_cast<float>(OutletValveCv(s.OutletValvePosition));
  // Outflow at the level the previous tick left: Cv * sqrt(level + head).
  double outletFlow = s.OutletCv * std::sqrt(static_cast<double>(s.TankLevel) + s.OutletHead);
  panel.ShowNumber(Readout::Text13, s.OutletCv);

  // Balance over one slice: a net inflow of 10 raises the level 0.25 %.
  s.TankLevel = static_cast<float>(
      s.TankLevel + ((s.SupplyFlow - outletFlow) / s.TankArea) * s.TimeSlice);
  if (s.TankLevel < 0) s.TankLevel = 0;
  const float tankBarLevel = s.TankLevel;
  panel.ShowTankBar(tankBarLevel);

  if (s.TankLevel > 100) {
    s.TankLevel = 100;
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
  if (s.TankLevel < 0.1) outletFlow = s.SupplyFlow;
  panel.ShowNumber(Readout::Text12, outletFlow);
  panel.ShowNumber(Readout::Text5, s.TankLevel);
  return {outletFlow, tankBarLevel};
}

}  // namespace tarnwick
