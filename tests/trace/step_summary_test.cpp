// Step summary figures on made-up level sequences whose figures are worked
// out by hand: settling in a band, peak and overshoot, IAE, empty time, and
// which operator changes open a block.
#include "tools/trace/step_summary.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace tarnwick::trace {
namespace {

constexpr Settings kStart{{300, 170, 500}, {20, 500, 0}, false};

// Feeds one block: the change at tick 11, then one tick per level.
StepBlock Feed(float levelBefore, float setPoint, const std::vector<float>& levels,
               const std::vector<float>& outputs = {}) {
  StepSummary summary(0.5);
  auto state = std::make_unique<SimulationState>();
  Settings after = kStart;
  after.slider[2] = static_cast<std::int16_t>(setPoint * 10);
  summary.AfterEvents(11, kStart, after, false, levelBefore, 50);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    state->TankLevel = levels[i];
    state->SetPoint = setPoint;
    state->ControllerOutput = outputs.empty() ? 0 : outputs[i];
    summary.AfterTick(11 + static_cast<std::int64_t>(i), *state);
  }
  summary.Finish();
  EXPECT_EQ(summary.Blocks().size(), 1u);
  return summary.Blocks().back();
}

TEST(StepSummary, StepUpWithOvershoot) {
  // Band 60 +/- 0.5. Inside first at sample 2 (0.75 s); last outside at
  // sample 5 (60.8), so inside for good from sample 6, 1.75 s. Peak 62 at
  // sample 4, 1.25 s, 2 past the set point. IAE = 0.25 x (8 + 4 + 0.4 + 1 +
  // 2 + 0.8 + 0.4 + 0.2 + 0.1 + 0) = 4.225.
  const StepBlock b = Feed(50, 60, {52, 56, 59.6f, 61, 62, 60.8f, 60.4f, 59.8f, 60.1f, 60},
                           {80, 100, 40, -10, 5, 20, 17, 16, 16, 16});
  EXPECT_EQ(b.change, "set point 50.0 % -> 60.0 %");
  EXPECT_EQ(b.firstTick, 11);
  EXPECT_EQ(b.lastTick, 20);
  EXPECT_DOUBLE_EQ(b.Duration(), 2.5);
  EXPECT_DOUBLE_EQ(b.enteredBand, 0.75);
  EXPECT_DOUBLE_EQ(b.settledInBand, 1.75);
  EXPECT_DOUBLE_EQ(b.settledAtEnd, 1.75);
  EXPECT_FLOAT_EQ(b.peak, 62);
  EXPECT_DOUBLE_EQ(b.peakTime, 1.25);
  EXPECT_NEAR(b.overshoot, 2, 1e-6);
  EXPECT_TRUE(b.overshootAgainstSetPoint);
  EXPECT_NEAR(b.iae, 4.225, 1e-5);
  EXPECT_FLOAT_EQ(b.outputLow, -10);
  EXPECT_FLOAT_EQ(b.outputHigh, 100);
  EXPECT_DOUBLE_EQ(b.emptySeconds, 0);
}

TEST(StepSummary, StepDownThatEmptiesAndNeverReachesTheSetPoint) {
  // Never within 15 +/- 0.5. It ends at 12, far from the set point, so the
  // peak is taken towards 12: the lowest level, 0 at sample 2 (0.75 s), 12
  // past the end level. Empty for two samples, 0.5 s. Within 12 +/- 0.5
  // only at the last sample: for good from 1.5 s.
  const StepBlock b = Feed(22, 15, {20, 10, 0, 0, 5, 12});
  EXPECT_LT(b.enteredBand, 0);
  EXPECT_LT(b.settledInBand, 0);
  EXPECT_FLOAT_EQ(b.peak, 0);
  EXPECT_DOUBLE_EQ(b.peakTime, 0.75);
  EXPECT_NEAR(b.overshoot, 12, 1e-6);
  EXPECT_FALSE(b.overshootAgainstSetPoint);
  EXPECT_DOUBLE_EQ(b.emptySeconds, 0.5);
  EXPECT_DOUBLE_EQ(b.settledAtEnd, 1.5);
}

TEST(StepSummary, AlreadyInsideAndNoOvershoot) {
  // 49.8 is inside 50 +/- 0.5 before the change and stays inside: both
  // times 0. The level rises monotonically to the set point: no overshoot.
  const StepBlock b = Feed(49.8f, 50, {49.9f, 50, 50});
  EXPECT_DOUBLE_EQ(b.enteredBand, 0);
  EXPECT_DOUBLE_EQ(b.settledInBand, 0);
  EXPECT_DOUBLE_EQ(b.overshoot, 0);
}

TEST(StepSummary, BlocksOpenOnRealChangesOnly) {
  StepSummary summary(0.5);
  auto state = std::make_unique<SimulationState>();
  Settings dragged = kStart;
  dragged.slider[2] = 600;
  Settings moved = dragged;
  moved.slider[2] = 650;
  Settings automatic = moved;
  automatic.autoMode = true;
  // Tick 1 without events opens the start block; the same settings again
  // and the further moves of a drag open none; a mode switch opens one.
  summary.AfterEvents(1, kStart, kStart, false, 0, 0);
  summary.AfterTick(1, *state);
  summary.AfterEvents(2, kStart, kStart, false, 0, 0);
  summary.AfterTick(2, *state);
  summary.AfterEvents(3, kStart, dragged, false, 0, 0);
  summary.AfterTick(3, *state);
  summary.AfterEvents(4, dragged, moved, true, 0, 0);
  summary.AfterTick(4, *state);
  summary.AfterEvents(5, moved, automatic, false, 0, 0);
  summary.AfterTick(5, *state);
  summary.Finish();
  ASSERT_EQ(summary.Blocks().size(), 3u);
  EXPECT_EQ(summary.Blocks()[0].change, "start");
  EXPECT_EQ(summary.Blocks()[0].lastTick, 2);
  EXPECT_EQ(summary.Blocks()[1].change, "set point 50.0 % -> 60.0 %");
  EXPECT_EQ(summary.Blocks()[1].lastTick, 4);
  EXPECT_EQ(summary.Blocks()[2].change, "AUTO");
}

}  // namespace
}  // namespace tarnwick::trace
