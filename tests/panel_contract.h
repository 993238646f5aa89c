// What every OperatorPanel implementation must do for the tick and the
// operator handlers, written once as typed tests and instantiated for each:
// the headless panel in the core tests, the window's panel in the window
// tests. A driver type gives the test access to one implementation:
//
//   SimulationState& State();           the state the panel's handlers write
//   OperatorPanel& Panel();             the implementation under test
//   void Tick();                        one tick of the simulation
//   void Change(i, position);           the operator completes a change of VScroll1(i)
//   void Drag(i, position);             the operator holds VScroll1(i)'s thumb there
//   void Release(i);                    ... and lets it go
//   void Tune(TuningSlider, position);  the operator changes a tuning slider
//   void ClickAuto(); void ClickManual();
//
// Each driver starts with the simulation loaded and no tick run yet.
#pragma once

#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "base/operator_panel.h"
#include "base/simulation_state.h"

namespace tarnwick::testing {

template <typename Driver>
class PanelContract : public ::testing::Test {
 protected:
  Driver driver;
};

TYPED_TEST_SUITE_P(PanelContract);

// Start positions of the sliders and what the load step read from them.
TYPED_TEST_P(PanelContract, StartPositionsAndLoad) {
  auto& d = this->driver;
  OperatorPanel& panel = d.Panel();
  EXPECT_EQ(panel.ReadSlider(kOutletSlider), 0);
  EXPECT_EQ(panel.ReadSlider(kManualSlider), 0);
  EXPECT_EQ(panel.ReadSlider(kSetPointSlider), 500);
  EXPECT_EQ(panel.ReadTuningSlider(TuningSlider::HScroll1), 20);
  EXPECT_EQ(panel.ReadTuningSlider(TuningSlider::HScroll2), 500);
  EXPECT_EQ(panel.ReadTuningSlider(TuningSlider::HScroll3), 0);
  EXPECT_EQ(d.State().Gain, 2);
  EXPECT_EQ(d.State().IntegralTime, 10000);
  EXPECT_EQ(d.State().DerivativeTime, 0);
}

// A change of any faceplate slider re-applies all three: the outlet valve,
// the set point and, in MANUAL only, the valve demand.
TYPED_TEST_P(PanelContract, FaceplateChangeReadsAllThreeSliders) {
  auto& d = this->driver;
  SimulationState& s = d.State();
  d.Change(kOutletSlider, 1000);
  EXPECT_EQ(s.OutletValvePosition, 100);
  EXPECT_EQ(s.SetPoint, 50);
  d.Change(kManualSlider, 333);
  EXPECT_EQ(s.ValveDemand, static_cast<float>(33.3));
  d.Change(kSetPointSlider, 999);
  EXPECT_EQ(s.SetPoint, static_cast<float>(99.9));
  d.ClickAuto();
  d.Change(kManualSlider, 900);  // in AUTO the demand belongs to the controller
  EXPECT_EQ(s.ValveDemand, static_cast<float>(33.3));
  EXPECT_EQ(d.Panel().ReadSlider(kManualSlider), 900);
  d.Tick();  // ... and the tick puts the slider back to it
  EXPECT_EQ(d.Panel().ReadSlider(kManualSlider),
            static_cast<std::int16_t>(std::nearbyint(s.ValveDemand * 10.0)));
}

// The tuning sliders at their ends and at the integral's Off position.
TYPED_TEST_P(PanelContract, TuningSliders) {
  auto& d = this->driver;
  SimulationState& s = d.State();
  const struct {
    TuningSlider slider;
    std::int16_t position;
    float SimulationState::*field;
    float value;
  } cases[] = {
      {TuningSlider::HScroll1, 100, &SimulationState::Gain, 10},
      {TuningSlider::HScroll1, 0, &SimulationState::Gain, 0},
      {TuningSlider::HScroll2, 0, &SimulationState::IntegralTime, 0.1f},
      {TuningSlider::HScroll2, 1, &SimulationState::IntegralTime, 0.1f},
      {TuningSlider::HScroll2, 499, &SimulationState::IntegralTime, 49.9f},
      {TuningSlider::HScroll2, 500, &SimulationState::IntegralTime, 10000},
      {TuningSlider::HScroll2, 499, &SimulationState::IntegralTime, 49.9f},
      {TuningSlider::HScroll3, 100, &SimulationState::DerivativeTime, 10},
      {TuningSlider::HScroll3, 7, &SimulationState::DerivativeTime, 0.7f},
  };
  for (const auto& c : cases) {
    d.Tune(c.slider, c.position);
    EXPECT_EQ(s.*c.field, c.value) << static_cast<int>(c.slider) << " at " << c.position;
    EXPECT_EQ(d.Panel().ReadTuningSlider(c.slider), c.position);
  }
}

// The program's move: the change handling runs before MoveSlider returns
// when the position differs, and not at all when it is the same.
TYPED_TEST_P(PanelContract, MoveSliderRunsTheChangeHandlingOnlyOnAChange) {
  auto& d = this->driver;
  SimulationState& s = d.State();
  s.SetPoint = -1;  // a value no slider gives: shows whether the handling ran
  d.Panel().MoveSlider(kSetPointSlider, 500);
  EXPECT_EQ(s.SetPoint, -1);
  d.Panel().MoveSlider(kSetPointSlider, 501);
  EXPECT_EQ(s.SetPoint, 50.1f);
  EXPECT_EQ(d.Panel().ReadSlider(kSetPointSlider), 501);
}

// During a drag the tick reads the set point's thumb, while the outlet valve
// and the manual demand wait for their slider's release; the release runs
// the change handling, which reads every thumb.
TYPED_TEST_P(PanelContract, DragsTakeEffectAtTheTickOrAtTheRelease) {
  auto& d = this->driver;
  SimulationState& s = d.State();
  d.Tick();
  d.Drag(kSetPointSlider, 700);
  d.Drag(kOutletSlider, 600);
  d.Drag(kManualSlider, 400);
  EXPECT_EQ(s.SetPoint, 50);  // no change handling during a drag
  EXPECT_EQ(d.Panel().ReadSlider(kSetPointSlider), 700);
  d.Tick();
  EXPECT_EQ(s.SetPoint, 70);  // the tick reads the thumb
  EXPECT_EQ(s.OutletValvePosition, 0);
  EXPECT_EQ(s.ValveDemand, 0);
  d.Release(kOutletSlider);
  EXPECT_EQ(s.OutletValvePosition, 60);
  EXPECT_EQ(s.ValveDemand, 40);
  d.Release(kManualSlider);
  d.Release(kSetPointSlider);
  EXPECT_EQ(s.SetPoint, 70);
}

// In AUTO the operator holding the MV thumb is not fought: the tick's move
// is dropped while the thumb is held, the release leaves the demand alone,
// and the next tick moves the slider back to the controller's output.
TYPED_TEST_P(PanelContract, MvDragInAutoDoesNotFightTheController) {
  auto& d = this->driver;
  SimulationState& s = d.State();
  d.Tune(TuningSlider::HScroll1, 100);  // gain 10: the output stays far above 100
  d.ClickAuto();
  d.Tick();
  ASSERT_EQ(d.Panel().ReadSlider(kManualSlider), 1000);
  d.Drag(kManualSlider, 300);
  d.Tick();
  EXPECT_EQ(d.Panel().ReadSlider(kManualSlider), 300);
  EXPECT_EQ(s.ValveDemand, 100);
  d.Release(kManualSlider);
  EXPECT_EQ(s.ValveDemand, 100);
  d.Tick();
  EXPECT_EQ(d.Panel().ReadSlider(kManualSlider), 1000);
}

// An outlet valve thumb held in AUTO: the valve takes the thumb's value at
// a tick in which the controller moves the MV slider (that move runs the
// sliders' change handling, which reads every thumb), and not before; in a
// tick in which the MV slider stays put, the valve waits for the release.
TYPED_TEST_P(PanelContract, OutletDragInAutoTakesEffectWhenTheMvSliderMoves) {
  auto& d = this->driver;
  SimulationState& s = d.State();
  d.Change(kOutletSlider, 300);
  d.Tune(TuningSlider::HScroll1, 100);  // gain 10: the output stays far above 100
  d.ClickAuto();
  d.Tick();
  ASSERT_EQ(d.Panel().ReadSlider(kManualSlider), 1000);
  d.Drag(kOutletSlider, 600);
  for (int tick = 0; tick < 3; ++tick) {
    d.Tick();
    ASSERT_EQ(d.Panel().ReadSlider(kManualSlider), 1000);  // the controller holds it
    EXPECT_EQ(s.OutletValvePosition, 30);
  }
  d.Release(kOutletSlider);
  EXPECT_EQ(s.OutletValvePosition, 60);

  // Now a set point near the level: the output leaves 100 % and moves the
  // MV slider, and the held thumb takes effect in that tick.
  d.Change(kSetPointSlider, 0);
  d.Drag(kOutletSlider, 800);
  EXPECT_EQ(s.OutletValvePosition, 60);
  const std::int16_t before = d.Panel().ReadSlider(kManualSlider);
  d.Tick();
  ASSERT_NE(d.Panel().ReadSlider(kManualSlider), before);  // the controller moved it
  EXPECT_EQ(s.OutletValvePosition, 80);
  d.Release(kOutletSlider);
  EXPECT_EQ(s.OutletValvePosition, 80);
}

// Back to MANUAL through the button: the demand stays at the exact value
// AUTO gave it until the operator changes the MV slider.
TYPED_TEST_P(PanelContract, ManualButtonKeepsTheLastDemand) {
  auto& d = this->driver;
  SimulationState& s = d.State();
  d.Change(kOutletSlider, 300);
  d.Tune(TuningSlider::HScroll2, 100);
  d.ClickAuto();
  for (int tick = 0; tick < 30; ++tick) d.Tick();
  const float lastAutoDemand = s.ValveDemand;
  ASSERT_NE(lastAutoDemand, d.Panel().ReadSlider(kManualSlider) / 10.0f);
  d.ClickManual();
  EXPECT_FALSE(s.AutoMode);
  d.Tick();
  EXPECT_EQ(s.ValveDemand, lastAutoDemand);
  d.Change(kManualSlider, 250);
  EXPECT_EQ(s.ValveDemand, 25);
}

REGISTER_TYPED_TEST_SUITE_P(PanelContract, StartPositionsAndLoad,
                            FaceplateChangeReadsAllThreeSliders, TuningSliders,
                            MoveSliderRunsTheChangeHandlingOnlyOnAChange,
                            DragsTakeEffectAtTheTickOrAtTheRelease,
                            MvDragInAutoDoesNotFightTheController,
                            OutletDragInAutoTakesEffectWhenTheMvSliderMoves,
                            ManualButtonKeepsTheLastDemand);

}  // namespace tarnwick::testing
