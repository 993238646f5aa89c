// The invariants of the state that hold between two ticks (after the first).
#pragma once

#include <string>

#include "base/simulation_state.h"

namespace tarnwick {

// An empty string when they hold; otherwise what is broken.
inline std::string CheckInvariants(const SimulationState& s) {
  auto within = [](double v, double low, double high) { return v >= low && v <= high; };
  if (!within(s.TankLevel, 0, 100)) return "TankLevel " + std::to_string(s.TankLevel);
  if (!within(s.ValveDemand, 0, 100)) return "ValveDemand " + std::to_string(s.ValveDemand);
  if (!within(s.LagStage1, 0, 100)) return "LagStage1 " + std::to_string(s.LagStage1);
  if (!within(s.ValvePosition, 0, 100)) return "ValvePosition " + std::to_string(s.ValvePosition);
  if (!(s.ValveCv >= 0.1)) return "ValveCv " + std::to_string(s.ValveCv);
  if (!within(s.PumpPressure, 0.01, 199)) return "PumpPressure " + std::to_string(s.PumpPressure);
  if (!within(s.SupplyFlow, 0.1, 100)) return "SupplyFlow " + std::to_string(s.SupplyFlow);
  if (s.PrevIntegral != s.IntegralTerm) return "PrevIntegral differs from IntegralTerm";
  if (s.PrevFilteredPv != s.FilteredPv) return "PrevFilteredPv differs from FilteredPv";
  if (s.OverflowFlow != 0 && s.TankLevel != 100) return "overflow below the top";
  return {};
}

}  // namespace tarnwick
