// A whole simulation as the window's load step creates it, on a recording
// panel and headless pictures of the window's sizes.
#pragma once

#include <memory>

#include "tick/tick.h"
#include "tests/sim/recording_panel.h"

namespace tarnwick::testing {

struct SimRig {
  std::unique_ptr<SimulationState> state = std::make_unique<SimulationState>();
  SimulationState& s = *state;
  RecordingPanel panel{s};
  HeadlessCanvas trend{kTrendPictureWidth, kTrendPictureHeight};
  HeadlessCanvas pumpChart{197, 125};
  HeadlessCanvas valveChart{141, 125};
  Pictures pictures{trend, pumpChart, valveChart};
  TickResult last{};

  explicit SimRig(bool initialise = true) {
    if (initialise) InitialiseSimulation(s, panel, pictures);
  }
  TickResult Tick(int count = 1) {
    for (int i = 0; i < count; ++i) last = RunTick(s, panel, pictures);
    return last;
  }
};

}  // namespace tarnwick::testing
