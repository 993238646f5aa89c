// Tank: level balance, limits, overflow display and the empty rule.
#include "sim/tank.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/sim/recording_panel.h"

namespace tarnwick {
namespace {

using testing::RecordingPanel;

// The constants match what InitialiseSimulation sets (area 10, slice 0.25 s, outlet head 350), so
// a net flow of f changes the level by f / 10 x 0.25 per tick.
struct TankRig {
  SimulationState s{};
  RecordingPanel panel{s};
  TankRig(float level, double supply, float outlet = 0) {
    s.TankArea = 10;
    s.TimeSlice = 0.25f;
    s.OutletHead = 350;
    s.TankLevel = level;
    s.SupplyFlow = supply;
    s.OutletValvePosition = outlet;
  }
};

// Each boundary with flows that make a wrong comparison change what is
// asserted: a net inflow of 40 raises the level by exactly 1 % per tick
// (40 / 10 x 0.25), and a supply of 1e-9 leaves a level of 0.1 as it was.
TEST(StepTank, LimitsAndComparisons) {
  // Outlet half open: Cv = (0.02 x 50^2 - 0.0001 x 50^3) / 20 = 1.875, at the
  // level before the balance, 99.5 + 350.
  const double halfOpenOutflow = 1.875 * std::sqrt(449.5);
  // barLevel is the result's TankBarLevel, which may stand above 100 by this tick's net rise;
  // outletShown is both the returned OutletFlow and the value shown in Text12.
  const struct {
    const char* what;
    float level;
    double supply;
    float outlet;
    float levelAfter;
    float barLevel;
    float overflow;
    double outletShown;
  } cases[] = {
      {"exactly 100 is full, not overflowing", 99, 40, 0, 100, 100, 0, 0},
      {"above 100 overflows with the net inflow", 100, 1e-3, 0, 100, 100.000025f, 1e-3f, 0},
      {"overflow is the inflow less the outflow", 99.5f, 96, 50, 100,
       static_cast<float>(99.5 + ((96 - halfOpenOutflow) / 10) * 0.25),
       static_cast<float>(96 - halfOpenOutflow), halfOpenOutflow},
      {"outflow from a near-empty tank stops at 0", 0.05f, 0, 100, 0, 0, 0, 0},
      {"first tick from rest", 0, 0.1, 0, 0.0025f, 0.0025f, 0, 0.1},
      {"exactly 0.1 is not empty", 0.1f, 1e-9, 0, 0.1f, 0.1f, 0, 0},
      {"just under 0.1 is empty: the inflow is shown", 0.0999f, 1e-9, 0, 0.0999f, 0.0999f, 0, 1e-9},
      {"empty with the outlet open shows the inflow", 0, 0.1, 100, 0, 0, 0, 0.1},
  };
  // A fresh rig per case, so every overflowing case starts from the same phase and shows "Overflow
  // B".
  for (const auto& c : cases) {
    TankRig rig(c.level, c.supply, c.outlet);
    const TankStepResult result = StepTank(rig.s, rig.panel);
    EXPECT_EQ(rig.s.TankLevel, c.levelAfter) << c.what;
    EXPECT_EQ(result.TankBarLevel, c.barLevel) << c.what;
    EXPECT_EQ(rig.s.OverflowFlow, c.overflow) << c.what;
    EXPECT_EQ(rig.panel.Last("Overflow"), c.overflow > 0 ? "Overflow B" : "Overflow off") << c.what;
    EXPECT_EQ(result.OutletFlow, c.outletShown) << c.what;
    EXPECT_EQ(rig.panel.Last("Text12"), "Text12=" + NumberText(c.outletShown)) << c.what;
  }
}

// Outlet fully open: Cv = (0.02 x 100^2 - 0.0001 x 100^3) / 20 = 5; head 50 + 350 = 400 gives an
// outflow of 5 x 20 = 100, and the level falls by 100 / 10 x 0.25 = 2.5 to 47.5.
TEST(StepTank, OutletFlowUsesTheLevelBeforeTheBalance) {
  TankRig rig(50, 0, 100);
  const TankStepResult result = StepTank(rig.s, rig.panel);
  EXPECT_EQ(rig.s.OutletCv, 5.0f);
  EXPECT_EQ(result.OutletFlow, 5.0 * std::sqrt(400.0));
  EXPECT_EQ(rig.s.TankLevel, static_cast<float>(50 + ((0 - 100.0) / 10) * 0.25));
}

// Overflow alternates B, A, B on consecutive ticks; after the tick without overflow the phase is
// still true and the next overflow shows A, so a tick without overflow does not advance the
// alternation.
TEST(StepTank, OverflowSplashAlternatesAndKeepsItsPhase) {
  TankRig rig(100, 5);
  std::vector<std::string> shown;
  for (int tick = 0; tick < 3; ++tick) {
    StepTank(rig.s, rig.panel);
    shown.push_back(rig.panel.Last("Overflow"));
  }
  rig.s.SupplyFlow = 0;  // overflow ends: everything hidden, phase kept
  StepTank(rig.s, rig.panel);
  shown.push_back(rig.panel.Last("Overflow"));
  const bool phaseAfterPause = rig.s.OverflowPhase;
  rig.s.SupplyFlow = 5;
  StepTank(rig.s, rig.panel);
  shown.push_back(rig.panel.Last("Overflow"));
  EXPECT_EQ(shown, (std::vector<std::string>{"Overflow B", "Overflow A", "Overflow B",
                                             "Overflow off", "Overflow A"}));
  EXPECT_TRUE(phaseAfterPause);
}

// Only the names are compared, so the order of the six indicator updates is checked independently
// of the values shown.
TEST(StepTank, ShowsItsIndicatorsInOrder) {
  TankRig rig(10, 1);
  StepTank(rig.s, rig.panel);
  EXPECT_EQ(rig.panel.Names(), (std::vector<std::string>{"Text13", "TankBar", "Text20",
                                                         "Overflow", "Text12", "Text5"}));
}

}  // namespace
}  // namespace tarnwick
