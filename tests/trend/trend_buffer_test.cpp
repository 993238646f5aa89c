// Trend buffer: the pixel mapping of samples, the start-up fill, ageing.
#include "trend/trend_buffer.h"

#include <memory>

#include <gtest/gtest.h>

#include "tick/headless_panel.h"

namespace tarnwick {
namespace {

// Each case gets a fresh rig: the state lives on the heap and `s` is bound to it, and the
// constructor runs InitialiseTrend on a 461 px wide picture, so every test starts from the
// start-up fill.
struct TrendRig {
  std::unique_ptr<SimulationState> state = std::make_unique<SimulationState>();
  SimulationState& s = *state;
  HeadlessCanvas picture;
  explicit TrendRig(double height = 200) : picture(461, height) { InitialiseTrend(s, picture); }
};

// With a height of 200, the cases fit row = 199 − 2 × value. Values beyond 0..100 are not clamped:
// 150 gives −101.
TEST(TrendBuffer, SampleToPixelRow) {
  const struct {
    float value;
    float row;
  } cases[] = {{0, 199}, {50, 99}, {100, -1}, {150, -101}, {-10, 219}, {20, 159}};
  for (const auto& c : cases) {
    TrendRig rig;
    WriteTrendSample(rig.s, rig.picture, 3, 1, c.value);
    EXPECT_EQ(rig.s.TrendData[3][0], c.row) << c.value;
  }
}

// WriteTickSamples writes the four controller terms to pens 3 to 6 shifted by +50. So a term of
// −50 lands on the bottom row, 199.
TEST(TrendBuffer, ControllerTermsCarryTheirOffset) {
  const struct {
    float term;
    float row;
  } cases[] = {{-50, 199}, {0, 99}, {50, -1}};
  for (const auto& c : cases) {
    TrendRig rig;
    rig.s.ControlError = rig.s.ProportionalTerm = rig.s.IntegralTerm = rig.s.DerivativeTerm = c.term;
    WriteTickSamples(rig.s, rig.picture);
    for (int pen = 3; pen <= 6; ++pen) EXPECT_EQ(rig.s.TrendData[pen][0], c.row) << pen;
    EXPECT_EQ(rig.s.ControlError, c.term);  // the state keeps the term itself
  }
}

// A height of 205 makes the fill 204, the bottom row. It covers samples 0..400 of pens 0..15 only;
// pen 16 and sample 401 stay zero.
TEST(TrendBuffer, StartUpFillAndUntouchedCorners) {
  TrendRig rig(205);
  for (int pen = 0; pen < 16; ++pen) {
    EXPECT_EQ(rig.s.TrendData[pen][0], 204);
    EXPECT_EQ(rig.s.TrendData[pen][400], 204);
    EXPECT_EQ(rig.s.TrendData[pen][401], 0);
    EXPECT_EQ(rig.s.PenWidth[pen], 1);
  }
  for (int sample = 0; sample < kTrendSamples; ++sample) EXPECT_EQ(rig.s.TrendData[16][sample], 0);
  EXPECT_EQ(rig.s.PenWidth[16], 0);
  EXPECT_EQ(rig.s.PenColour[10], 0u);
  EXPECT_EQ(rig.s.PenColour[8], Rgb(248, 15, 0));
}

// A later write to the same pen replaces sample 0 and sets that pen's width.
TEST(TrendBuffer, WritesAndAgeing) {
  TrendRig rig;
  WriteTrendSample(rig.s, rig.picture, 1, 2, 10);
  WriteTrendSample(rig.s, rig.picture, 1, 2, 50);  // only the second stays
  EXPECT_EQ(rig.s.TrendData[1][0], 99);
  EXPECT_EQ(rig.s.PenWidth[1], 2);
  for (int j = 0; j <= 400; ++j) rig.s.TrendData[2][j] = static_cast<float>(j);
  // Ageing shifts samples 0..399 up one place and leaves sample 0 holding its old value.
  AgeTrendSamples(rig.s, 2);
  EXPECT_EQ(rig.s.TrendData[2][0], 0);
  EXPECT_EQ(rig.s.TrendData[2][1], 0);
  for (int j = 2; j <= 400; ++j) ASSERT_EQ(rig.s.TrendData[2][j], j - 1);
  EXPECT_EQ(rig.s.TrendData[2][401], 0);  // the former 400 is gone, 401 untouched
  AgeTrendSamples(rig.s, 0);
  for (int j = 0; j <= 400; ++j) ASSERT_EQ(rig.s.TrendData[0][j], 199);
}

}  // namespace
}  // namespace tarnwick
