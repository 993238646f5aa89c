// Tank: level balance, limits, overflow display and the empty rule.
#include "sim/tank.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/sim/recording_panel.h"

namespace tarnwick {
namespace {

using testing::RecordingPanel;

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

TEST(StepTank, LimitsAndComparisons) {
  const struct {
    const char* what;
    float level;
    double supply;
    float outlet;
    float levelAfter;
    float barLevel;
    float overflow;
  } cases[] = {
      {"exactly 100 is full, not overflowing", 100, 0, 0, 100, 100, 0},
      {"above 100 overflows with the net inflow", 100, 1e-3, 0, 100, 100.000025f, 1e-3f},
      {"outflow from a near-empty tank stops at 0", 0.05f, 0, 100, 0, 0, 0},
      {"first tick from rest", 0, 0.1, 0, 0.0025f, 0.0025f, 0},
  };
  for (const auto& c : cases) {
    TankRig rig(c.level, c.supply, c.outlet);
    const TankStepResult result = StepTank(rig.s, rig.panel);
    EXPECT_EQ(rig.s.TankLevel, c.levelAfter) << c.what;
    EXPECT_EQ(result.TankBarLevel, c.barLevel) << c.what;
    EXPECT_EQ(rig.s.OverflowFlow, c.overflow) << c.what;
  }
}

TEST(StepTank, EmptyRuleShowsTheInflow) {
  const struct {
    const char* what;
    float level;
    float outlet;
    double shown;
  } cases[] = {
      // Under 0.1 the readout shows the supply flow, even with the outlet shut.
      {"empty, outlet shut", 0, 0, 0.1},
      {"exactly 0.1 is not empty", 0.1f, 0, 0},
      {"empty, outlet open", 0, 100, 0.1},
  };
  for (const auto& c : cases) {
    TankRig rig(c.level, c.level == 0.1f ? 0.0 : 0.1, c.outlet);
    const TankStepResult result = StepTank(rig.s, rig.panel);
    EXPECT_EQ(result.OutletFlow, c.shown) << c.what;
    EXPECT_EQ(rig.panel.Last("Text12"), "Text12=" + NumberText(c.shown)) << c.what;
  }
}

TEST(StepTank, OutletFlowUsesTheLevelBeforeTheBalance) {
  TankRig rig(50, 0, 100);
  const TankStepResult result = StepTank(rig.s, rig.panel);
  EXPECT_EQ(rig.s.OutletCv, 5.0f);
  EXPECT_EQ(result.OutletFlow, 5.0 * std::sqrt(400.0));
  EXPECT_EQ(rig.s.TankLevel, static_cast<float>(50 + ((0 - 100.0) / 10) * 0.25));
}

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

TEST(StepTank, ShowsItsIndicatorsInOrder) {
  TankRig rig(10, 1);
  StepTank(rig.s, rig.panel);
  EXPECT_EQ(rig.panel.Names(), (std::vector<std::string>{"Text13", "TankBar", "Text20",
                                                         "Overflow", "Text12", "Text5"}));
}

}  // namespace
}  // namespace tarnwick
