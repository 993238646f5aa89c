// PID controller: anti-wind-up, bumpless transfer, derivative on PV, the MV
// slider's rounding.
#include "sim/controller.h"

#include <gtest/gtest.h>

#include "sim/operator_handlers.h"
#include "tests/sim/sim_rig.h"

namespace tarnwick {
namespace {

using testing::RecordingPanel;
using testing::SimRig;

struct ControllerRig {
  SimulationState s{};
  RecordingPanel panel{s};
  ControllerRig() {
    s.TimeSlice = 0.25f;
    s.Gain = 2;
    s.IntegralTime = 10;
  }
};

TEST(StepController, AntiWindUpIsStrictAtBothLimits) {
  const struct {
    float previousOutput;
    float error;  // SP - PV
    bool integrates;
  } cases[] = {
      {-1, -1, false}, {-1, 1, true},  {0, -1, true},   // exactly 0 still integrates
      {101, 1, false}, {101, -1, true}, {100, 1, true}, // exactly 100 still integrates
      {101, 0, true},  {-1, 0, true},
  };
  for (const auto& c : cases) {
    ControllerRig rig;
    rig.s.AutoMode = true;
    rig.s.ControllerOutput = c.previousOutput;
    rig.s.SetPoint = 50 + c.error;
    rig.s.MeasuredValue = 50;
    rig.s.FilteredPv = rig.s.PrevFilteredPv = 50;
    rig.s.IntegralTerm = rig.s.PrevIntegral = 7;
    StepController(rig.s, rig.panel);
    const float expected =
        c.integrates ? static_cast<float>(7 + static_cast<double>(c.error) * 0.25 / 10) : 7.0f;
    EXPECT_EQ(rig.s.IntegralTerm, expected) << c.previousOutput << " " << c.error;
    EXPECT_EQ(rig.s.PrevIntegral, rig.s.IntegralTerm);
  }
}

TEST(StepController, ManualTracksTheDemand) {
  ControllerRig rig;
  rig.s.ValveDemand = 37.5f;
  rig.s.SetPoint = 80;
  for (float pv : {10.0f, 12.0f, 20.0f, 60.0f}) {
    rig.s.MeasuredValue = pv;
    StepController(rig.s, rig.panel);
    EXPECT_NEAR(rig.s.ControllerOutput, 37.5f, 1e-5) << pv;
    EXPECT_EQ(rig.s.ValveDemand, 37.5f);
    EXPECT_EQ(rig.s.PrevIntegral, rig.s.IntegralTerm);
  }
  EXPECT_EQ(rig.panel.Last("MoveSlider"), "");  // MANUAL never moves the MV slider
}

TEST(StepController, SwitchToAutoIsBumpless) {
  SimRig rig;
  rig.panel.ChangeSlider(kManualSlider, 400);   // 40 % by hand
  rig.panel.ChangeTuning(TuningSlider::HScroll2, 100);  // 10 s
  rig.Tick(2000);                                // level settles above 0, steady
  const float lastManualDemand = rig.s.ValveDemand;
  const float level = rig.s.TankLevel;
  rig.panel.ClickAutoButton();
  rig.Tick();
  // Level steady: P and D unchanged, so only one integral increment differs.
  const double increment = static_cast<double>(rig.s.ControlError) * 0.25 / 10;
  EXPECT_EQ(rig.s.MeasuredValue, level);
  EXPECT_NEAR(rig.s.ValveDemand, lastManualDemand + increment, 1e-4);
}

// Back to MANUAL: the demand stays exactly where AUTO left it, not at the
// slider's rounded tenth, until the operator changes a faceplate slider;
// that change reads VScroll1(1), whichever of the three moved.
TEST(StepController, SwitchToManualKeepsTheLastDemandUntilTheOperatorMovesTheSlider) {
  for (std::int16_t moved : {kManualSlider, kSetPointSlider}) {
    SimRig rig;
    rig.panel.ChangeSlider(kOutletSlider, 300);
    rig.panel.ChangeTuning(TuningSlider::HScroll2, 100);
    rig.panel.ClickAutoButton();
    rig.Tick(30);
    const float lastAutoDemand = rig.s.ValveDemand;
    const std::int16_t slider = rig.panel.SliderPosition(kManualSlider);
    ASSERT_GT(lastAutoDemand, 0);
    ASSERT_LT(lastAutoDemand, 100);
    ASSERT_NE(lastAutoDemand, static_cast<float>(slider / 10.0)) << "not told apart";
    ASSERT_EQ(slider, SliderPositionForPercent(lastAutoDemand));

    rig.panel.ClickManualButton();
    EXPECT_EQ(rig.s.ValveDemand, lastAutoDemand);
    for (int tick = 0; tick < 5; ++tick) {
      rig.Tick();
      EXPECT_EQ(rig.s.ValveDemand, lastAutoDemand) << "tick " << tick;
      EXPECT_NEAR(rig.s.ControllerOutput, lastAutoDemand, 1e-4);  // the integral tracks it
    }
    EXPECT_EQ(rig.panel.SliderPosition(kManualSlider), slider);

    const std::int16_t position = moved == kManualSlider ? 250 : 600;
    rig.panel.ChangeSlider(moved, position);
    const float expected = moved == kManualSlider ? 25.0f : static_cast<float>(slider / 10.0);
    EXPECT_EQ(rig.s.ValveDemand, expected) << "moved VScroll1(" << moved << ")";
  }
}

TEST(StepController, SetPointStepMovesPButNotD) {
  ControllerRig rig;
  rig.s.AutoMode = true;
  rig.s.DerivativeTime = 5;
  rig.s.MeasuredValue = rig.s.FilteredPv = rig.s.PrevFilteredPv = 40;
  rig.s.SetPoint = 50;
  StepController(rig.s, rig.panel);
  const float p = rig.s.ProportionalTerm, d = rig.s.DerivativeTerm;
  rig.s.SetPoint = 60;
  StepController(rig.s, rig.panel);
  EXPECT_EQ(rig.s.ProportionalTerm - p, 20.0f);  // gain 2 x step 10
  EXPECT_EQ(rig.s.DerivativeTerm, d);
}

TEST(StepController, DerivativeOfARisingPv) {
  ControllerRig rig;
  rig.s.AutoMode = true;
  rig.s.DerivativeTime = 2;
  for (int tick = 0; tick < 60; ++tick) {
    rig.s.MeasuredValue = 10 + 0.5f * tick;  // 0.5 % per tick = 2 % per s
    StepController(rig.s, rig.panel);
  }
  EXPECT_NEAR(rig.s.PvRate, 2.0, 1e-4);
  EXPECT_NEAR(rig.s.DerivativeTerm, -4.0, 1e-3);
}

TEST(StepController, AutoDemandLimitsAndSliderRounding) {
  const struct {
    float output;
    float demand;
    std::int16_t slider;
  } cases[] = {
      {0.25f, 0.25f, 2},  // 2.5 rounds to the even neighbour
      {0.75f, 0.75f, 8},
      {-5, 0, 0},
      {150, 100, 1000},
      {100, 100, 1000},
      {42.36f, 42.36f, 424},
  };
  for (const auto& c : cases) {
    ControllerRig rig;
    rig.panel.ChangeSlider(kManualSlider, 500);  // somewhere else first
    rig.s.AutoMode = true;
    // No error, a steady PV: the output is the held integral alone.
    rig.s.SetPoint = rig.s.MeasuredValue = 0;
    rig.s.PrevIntegral = rig.s.IntegralTerm = c.output;
    StepController(rig.s, rig.panel);
    EXPECT_EQ(rig.s.ValveDemand, c.demand) << c.output;
    EXPECT_EQ(rig.panel.SliderPosition(kManualSlider), c.slider) << c.output;
  }
  EXPECT_EQ(SliderPositionForPercent(1.25f), 12);  // ties go to the even neighbour
  EXPECT_EQ(SliderPositionForPercent(1.75f), 18);
}

TEST(StepController, IntegralOffStillCreeps) {
  ControllerRig rig;
  rig.s.AutoMode = true;
  rig.s.IntegralTime = kIntegralOffTime;
  rig.s.SetPoint = 60;
  rig.s.MeasuredValue = rig.s.FilteredPv = rig.s.PrevFilteredPv = 50;
  StepController(rig.s, rig.panel);
  EXPECT_EQ(rig.s.IntegralTerm, static_cast<float>(10 * 0.25 / 10000));
}

TEST(StepController, UnreachableSetPointHoldsTheIntegral) {
  SimRig rig;
  rig.panel.ChangeSlider(kOutletSlider, 1000);   // outlet fully open: level tops out near 21.4
  rig.panel.ChangeSlider(kSetPointSlider, 900);
  rig.panel.ChangeTuning(TuningSlider::HScroll2, 50);
  rig.panel.ClickAutoButton();
  rig.Tick(2000);
  EXPECT_EQ(rig.s.ValveDemand, 100);
  EXPECT_GT(rig.s.ControllerOutput, 100);
  const float held = rig.s.IntegralTerm;
  rig.Tick(10);
  EXPECT_EQ(rig.s.IntegralTerm, held);
  EXPECT_NEAR(rig.s.TankLevel, 21.4, 0.1);
  rig.panel.ChangeSlider(kSetPointSlider, 100);  // error turns negative: it moves again
  rig.Tick();
  EXPECT_LT(rig.s.IntegralTerm, held);
}

}  // namespace
}  // namespace tarnwick
