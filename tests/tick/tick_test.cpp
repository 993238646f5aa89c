// The tick as a whole: start-up, the order of the indicator updates, the
// edge cases of the first ticks, and the operator's actions between ticks.
#include "tick/tick.h"

#include <gtest/gtest.h>

#include "sim/controller.h"
#include "sim/operator_handlers.h"
#include "base/sliders.h"
#include "tests/sim/sim_rig.h"

namespace tarnwick {
namespace {

using testing::SimRig;
using Calls = std::vector<std::string>;

TEST(InitialiseSimulation, SetsConstantsTuningAndTrend) {
  SimRig rig;
  const SimulationState& s = rig.s;
  EXPECT_EQ(rig.panel.TimerInterval(), 250);
  EXPECT_EQ(s.TickInterval, 250);
  EXPECT_EQ(s.TimeSlice, 0.25f);
  EXPECT_EQ(s.TrendGridPitch, 50);
  EXPECT_EQ(s.TrendGridTime, 5000);
  EXPECT_EQ(s.TankArea, 10);
  EXPECT_EQ(s.OutletHead, 350);
  EXPECT_EQ(s.LagTime, 1);
  EXPECT_EQ(s.Gain, 2);
  EXPECT_EQ(s.IntegralTime, 10000);
  EXPECT_EQ(s.DerivativeTime, 0);
  EXPECT_FALSE(s.AutoMode);
  EXPECT_EQ(s.SetPoint, 0);
  EXPECT_EQ(s.TrendData[0][400], kTrendPictureHeight - 1);
  EXPECT_TRUE(rig.panel.calls.empty());  // nothing is shown before the first tick
}

TEST(RunTick, FirstTickShowsEverythingInOrder) {
  SimRig rig;
  rig.Tick();
  const Calls expected = {
      "FillBar Label9/Label7 0", "Text3=0",
      "Text9=" + NumberText(rig.s.PumpPressure), "Text10=0.1", "Text11=0",
      "Text13=0", "TankBar 0.0025", "Text20=0", "Overflow off", "Text12=0.1", "Text5=0.0025",
      "Pointer 2 50", "Text2(2)=50",
      "Text16=50", "Text15=0", "Text17=100", "Text18=-100", "Text19=0",
      "Pointer 1 0", "Text2(1)=0", "Text1(1)=0", "FillBar Label3(1)/Label6(1) 0",
  };
  EXPECT_EQ(rig.panel.calls, expected);
  EXPECT_NEAR(rig.s.PumpPressure, 64.2, 0.05);
  EXPECT_EQ(rig.s.ValveCv, 0.1f);  // the leakage floor from the end of the first tick
}

TEST(RunTick, AutoTickMovesTheMvSliderInsideTheControllerStep) {
  SimRig rig;
  rig.panel.ClickAutoButton();
  rig.Tick();
  const Calls& calls = rig.panel.calls;
  // The slider move runs the faceplate change handling before the tick goes on
  // to the actuator lag and the valve-side indicators.
  const Calls tail(calls.end() - 11, calls.end());
  const Calls expected = {
      "Text19=0",
      "MoveSlider 1 1000", "Pointer 0 0", "Text2(0)=0", "Text1(0)=0",
      "FillBar Label3(0)/Label6(0) 0",
      "Pointer 1 100", "Text2(1)=100", "Text1(1)=6.25", "FillBar Label3(1)/Label6(1) 6.25",
  };
  EXPECT_EQ(Calls(tail.begin() + 1, tail.end()), expected);
  EXPECT_EQ(rig.s.ValveDemand, 100);  // error 50 x gain 2 = 100
}

TEST(RunTick, OutletReadoutOfTheFirstTicks) {
  // Outlet shut: under 0.1 % the readout shows the inflow; from the fifth
  // tick the level is above 0.1 and it shows the computed outflow 0.
  SimRig rig;
  std::vector<std::string> shown;
  for (int tick = 1; tick <= 5; ++tick) {
    rig.Tick();
    shown.push_back(rig.panel.Last("Text12"));
  }
  EXPECT_EQ(shown.front(), "Text12=0.1");
  EXPECT_NE(shown[3], "Text12=0");
  EXPECT_EQ(shown[4], "Text12=0");
}

TEST(RunTick, LeakageFillsTheTankAndOverflows) {
  SimRig rig;
  rig.Tick(40);
  const float before = rig.s.TankLevel;
  rig.Tick(40);  // 10 s
  EXPECT_NEAR(rig.s.TankLevel - before, 1.0, 0.02);  // about 0.1 % per second
  rig.Tick(4000);
  rig.panel.calls.clear();
  rig.Tick();
  EXPECT_EQ(rig.s.TankLevel, 100);
  EXPECT_GT(rig.last.TankBarLevel, 100);  // the bar stands above the full mark
  EXPECT_EQ(rig.panel.Last("Text5"), "Text5=100");
  EXPECT_NEAR(rig.s.OverflowFlow, rig.s.SupplyFlow, 1e-5);  // outlet shut: all of it
}

TEST(RunTick, ValveCvReadoutShowsThePreviousTicksCoefficient) {
  SimRig rig;
  rig.panel.ChangeSlider(kManualSlider, 800);
  rig.Tick(3);
  const float previous = rig.s.ValveCv;
  rig.Tick();
  EXPECT_EQ(rig.panel.Last("Text11"), "Text11=" + NumberText(previous));
  EXPECT_NE(rig.s.ValveCv, previous);
}

TEST(OperatorHandlers, TuningSliders) {
  const struct {
    TuningSlider slider;
    std::int16_t position;
    float SimulationState::*field;
    float value;
    const char* text;
  } cases[] = {
      {TuningSlider::HScroll1, 100, &SimulationState::Gain, 10, "Text6=10"},
      {TuningSlider::HScroll1, 0, &SimulationState::Gain, 0, "Text6=0"},
      {TuningSlider::HScroll1, 35, &SimulationState::Gain, 3.5f, "Text6=3.5"},
      {TuningSlider::HScroll2, 0, &SimulationState::IntegralTime, 0.1f, "Text7=0.1"},
      {TuningSlider::HScroll2, 1, &SimulationState::IntegralTime, 0.1f, "Text7=0.1"},
      {TuningSlider::HScroll2, 499, &SimulationState::IntegralTime, 49.9f, "Text7=49.9"},
      {TuningSlider::HScroll3, 100, &SimulationState::DerivativeTime, 10, "Text8=10"},
      {TuningSlider::HScroll3, 7, &SimulationState::DerivativeTime, 0.7f, "Text8=0.7"},
  };
  for (const auto& c : cases) {
    SimRig rig;
    rig.panel.ChangeTuning(c.slider, c.position);
    EXPECT_EQ(rig.s.*c.field, c.value) << c.text;
    EXPECT_EQ(rig.panel.calls, Calls{c.text});
  }
}

TEST(OperatorHandlers, IntegralOffAndBack) {
  SimRig rig;
  rig.panel.ChangeTuning(TuningSlider::HScroll2, 499);
  rig.panel.ChangeTuning(TuningSlider::HScroll2, 500);
  EXPECT_EQ(rig.s.IntegralTime, 10000);
  EXPECT_EQ(rig.panel.calls.back(), "Text7=Off");
  rig.panel.ChangeTuning(TuningSlider::HScroll2, 499);
  EXPECT_EQ(rig.s.IntegralTime, 49.9f);
}

TEST(OperatorHandlers, FaceplateSliderChange) {
  SimRig rig;
  rig.panel.ChangeSlider(kOutletSlider, 1000);
  EXPECT_EQ(rig.panel.calls, (Calls{"Pointer 0 100", "Text2(0)=100", "Text1(0)=100",
                                    "FillBar Label3(0)/Label6(0) 100"}));
  EXPECT_EQ(rig.s.OutletValvePosition, 100);
  EXPECT_EQ(rig.s.SetPoint, 50);  // re-read from its slider
}

TEST(OperatorHandlers, ModeButtons) {
  SimRig rig;
  rig.panel.ClickAutoButton();
  rig.panel.ClickAutoButton();
  rig.panel.ClickManualButton();
  EXPECT_EQ(rig.panel.calls, (Calls{"Mode AUTO", "Mode AUTO", "Mode MANUAL"}));
  EXPECT_FALSE(rig.s.AutoMode);
}

}  // namespace
}  // namespace tarnwick
