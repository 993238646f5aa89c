// The display rules both panels apply, against the window's worked geometry
// (the rows' places in twips) and the readouts' texts worked by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rows/panel_rules.h"

namespace tarnwick {
namespace {

struct PlaceCase {
  const char* what;
  LabelPlace (*rule)(double, double, float);
  double top, height;  // the reference element's, twips
  float percent;
  double expectedTop, expectedHeight;
};

// Label7 (top 720, height 1215) under the measured-value bar: bottom edge
// 1935. Label6 (840, 495): bottom 1335. A faceplate slider (top 360, height
// 1815): the pointer travels 1175 twips, its bottom at 1895, its top 720 at
// 100 %. The full tank Label15 (360, 3495): bottom 3855; above 100 % the
// liquid rises past the full mark.
TEST(PanelRules, PlacesBarsPointersAndTheTankAsTheWorkedGeometrySays) {
  const PlaceCase cases[] = {
      {"fill bar 0 %", FillBarPlace, 720, 1215, 0, 1935, 0},
      {"fill bar 40 %", FillBarPlace, 720, 1215, 40, 1935 - 486, 486},
      {"fill bar 100 %", FillBarPlace, 720, 1215, 100, 720, 1215},
      {"stem 50 %", FillBarPlace, 840, 495, 50, 1335 - 247.5, 247.5},
      {"pointer 0 %", SliderPointerPlace, 360, 1815, 0, 1895, 0},
      {"pointer 60 %", SliderPointerPlace, 360, 1815, 60, 1895 - 705, 705},
      {"pointer 100 %", SliderPointerPlace, 360, 1815, 100, 720, 1175},
      {"tank 0 %", TankLiquidPlace, 360, 3495, 0, 3855, 0},
      {"tank 20 %", TankLiquidPlace, 360, 3495, 20, 3855 - 699, 699},
      {"tank 100 %", TankLiquidPlace, 360, 3495, 100, 360, 3495},
      {"tank 110 %", TankLiquidPlace, 360, 3495, 110, 3855 - 3844.5, 3844.5},
  };
  for (const PlaceCase& c : cases) {
    const LabelPlace place = c.rule(c.top, c.height, c.percent);
    EXPECT_DOUBLE_EQ(place.top, c.expectedTop) << c.what;
    EXPECT_DOUBLE_EQ(place.height, c.expectedHeight) << c.what;
  }
}

// Steps as "Line85-" (hidden) and "Line84+" (shown), in the order made.
std::vector<std::string> Steps(bool overflowing, bool phase) {
  std::vector<std::string> steps;
  for (const LineStep step : OverflowSteps(overflowing, phase)) {
    steps.push_back(std::string(kOverflowLineNames[step.line]) + (step.visible ? "+" : "-"));
  }
  return steps;
}

TEST(PanelRules, OverflowShowsTheStreamAndSwapsTheSplashThenHidesAllStreamLast) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Steps(true, true), (V{"Line84+", "Line85+", "Line86+", "Line87-", "Line88-"}));
  EXPECT_EQ(Steps(true, false), (V{"Line84+", "Line85-", "Line86-", "Line87+", "Line88+"}));
  const V hidden{"Line85-", "Line86-", "Line87-", "Line88-", "Line84-"};
  EXPECT_EQ(Steps(false, true), hidden);
  EXPECT_EQ(Steps(false, false), hidden);
}

TEST(PanelRules, ModeBoxBlackOnOliveInAutoWhiteOnBlueInManual) {
  const ModeLook autoLook = ModeBoxLook(true), manual = ModeBoxLook(false);
  EXPECT_STREQ(autoLook.text, "AUTO");
  EXPECT_EQ(autoLook.textColour, Rgb(0, 0, 0));
  EXPECT_EQ(autoLook.background, Rgb(192, 192, 0));
  EXPECT_TRUE(autoLook.autoBlade);
  EXPECT_FALSE(autoLook.manualBlade);
  EXPECT_STREQ(manual.text, "MANUAL");
  EXPECT_EQ(manual.textColour, Rgb(255, 255, 255));
  EXPECT_EQ(manual.background, Rgb(0, 0, 255));
  EXPECT_FALSE(manual.autoBlade);
  EXPECT_TRUE(manual.manualBlade);
}

// What a screen reader hears: the readout's text in its units, the value the
// nearest double to that decimal. The integral time reads 0.1 at position 0
// (as its handler sets it) and "Off" at its right end, value 50.
TEST(PanelRules, SlidersSpeakTheirReadoutsTextAndOff) {
  const struct {
    SliderReading reading;
    int position;
    double value;
    const char* text;
  } cases[] = {
      {SliderReading::Gain, 0, 0, "0"},
      {SliderReading::Gain, 21, 2.1, "2.1"},
      {SliderReading::Gain, 100, 10, "10"},
      {SliderReading::Integral, 0, 0.1, "0.1"},
      {SliderReading::Integral, 1, 0.1, "0.1"},
      {SliderReading::Integral, 99, 9.9, "9.9"},
      {SliderReading::Integral, 499, 49.9, "49.9"},
      {SliderReading::Integral, 500, 50, "Off"},
      {SliderReading::Derivative, 7, 0.7, "0.7"},
      {SliderReading::Faceplate, 0, 0, "0"},
      {SliderReading::Faceplate, 3, 0.3, "0.3"},
      {SliderReading::Faceplate, 505, 50.5, "50.5"},
      {SliderReading::Faceplate, 1000, 100, "100"},
  };
  for (const auto& c : cases) {
    char text[kNumberTextCapacity];
    const std::size_t length = SpokenText(c.reading, c.position, text);
    EXPECT_EQ(std::string(text, length), c.text) << static_cast<int>(c.reading) << " at " << c.position;
    EXPECT_EQ(SpokenValue(c.reading, c.position), c.value) << static_cast<int>(c.reading) << " at " << c.position;
  }
  EXPECT_EQ(ReadingOf(TuningSlider::HScroll1), SliderReading::Gain);
  EXPECT_EQ(ReadingOf(TuningSlider::HScroll2), SliderReading::Integral);
  EXPECT_EQ(ReadingOf(TuningSlider::HScroll3), SliderReading::Derivative);
}

}  // namespace
}  // namespace tarnwick
