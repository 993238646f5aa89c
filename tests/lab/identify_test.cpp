// The step test and SIMC's settings on the plant itself: the level is held
// where asked before the step, the step is what the slider gives, and the
// suggested settings settle a set-point step of 10 % at three operating
// points without overflowing or emptying the tank.
#include "lab/identify.h"
#include "lab/identify_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(Identify, StepTestHoldsTheLevelThenStepsTheOutput) {
  StepTest test;
  ASSERT_EQ(RunStepTest(OperatingPoint{}, test), "");
  EXPECT_NEAR(test.levelBefore, 50, 0.05);
  // The output on the slider's grid: the held output plus 5, to 0.1 %.
  EXPECT_NEAR(test.outputAfter, std::nearbyint((test.outputBefore + 5) * 10) / 10, 1e-5);
  EXPECT_DOUBLE_EQ(test.record.step, test.outputAfter - test.outputBefore);
  // The valve's two lag stages and the one-tick-old measured value: nothing
  // moves in the first half second, then the level climbs.
  ASSERT_GE(test.record.change.size(), 20u);
  EXPECT_NEAR(test.record.change[0], 0, 1e-4);
  EXPECT_NEAR(test.record.change[1], 0, 1e-4);
  EXPECT_GT(test.record.change.back(), 5);
}

TEST(Identify, SettingsSettleAStepAtThreeOperatingPoints) {
  const OperatingPoint points[] = {
      {.level = 30, .outletPosition = 300},
      {.level = 50, .outletPosition = 300},
      {.level = 70, .outletPosition = 600},
  };
  for (const OperatingPoint& p : points) {
    SCOPED_TRACE(testing::Message() << "level " << p.level << ", outlet " << p.outletPosition);
    Identification r;
    ASSERT_EQ(Identify(p, r), "");
    EXPECT_GT(r.model.deadTime, 0.25);  // at least the measured value's tick
    EXPECT_LT(r.model.deadTime, 5);
    const StepFigures& b = r.closedLoop;
    EXPECT_FLOAT_EQ(b.setPoint, static_cast<float>(p.level + 10));
    EXPECT_GE(b.settlingTime, 0) << "the level never settles at the new set point";
    EXPECT_LT(b.settlingTime, 120);
    EXPECT_EQ(b.overflowSeconds, 0);
    EXPECT_EQ(b.emptySeconds, 0);
    EXPECT_LT(b.overshoot, 5);
  }
}

// Lesson 4's step (50 %, outlet 30 %, output +5 %): the two actuator lags
// of 1 s before the tank are a second lag and dead time, which the two-lag
// fit takes up better than the first-order fit's dead time alone; SIMC's
// settings for it, worked here from the fitted figures: h = tauc + theta
// with tauc = theta, Kc = tau1 / (K h), tauI = min(tau1, 4 h), tauD = tau2
// (tau2 above theta: a PID), then this controller's gain Kc (1 + tauD /
// tauI), integral tauI / Kc, derivative Kc tauD.
TEST(Identify, TwoLagFitAndItsSettings) {
  Identification r;
  ASSERT_EQ(Identify(OperatingPoint{}, r), "");
  const ModelFit& f = r.secondOrder;
  EXPECT_LT(f.rms * 2, r.firstOrder.rms);
  EXPECT_GT(f.secondLag, f.deadTime);  // the PID branch
  ASSERT_EQ(r.secondOrderError, "");
  const double h = 2 * f.deadTime;
  const double kc = f.timeConstant / (f.gain * h);
  const double tauI = std::min(f.timeConstant, 4 * h), tauD = f.secondLag;
  EXPECT_NEAR(r.secondOrderSettings.gain, kc * (1 + tauD / tauI), 1e-9);
  EXPECT_NEAR(r.secondOrderSettings.integralTime, tauI / kc, 1e-9);
  EXPECT_NEAR(r.secondOrderSettings.derivativeTime, kc * tauD, 1e-9);
}

// Counts of `what` in `text`.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The picture of lesson 4's step test: a well-formed document whose plot of
// the whole record holds one path per curve (the record and each fit), a
// segment per sample, each ending on the curve's value there: the record's
// sample, and each fit's response worked here from its figures by its own
// formula, at the plot's scale.
TEST(Identify, PictureHoldsTheRecordAndEachFit) {
  Identification r;
  ASSERT_EQ(Identify(OperatingPoint{}, r), "");
  const std::string svg = IdentifySvg(OperatingPoint{}, r);
  ASSERT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  EXPECT_EQ(Count(svg, "<svg"), Count(svg, "</svg>"));
  EXPECT_EQ(Count(svg, "<text"), Count(svg, "</text>"));
  EXPECT_EQ(Count(svg, "<path"), Count(svg, "/>") - Count(svg, "<rect"));
  const std::size_t from = svg.find("<svg id=\"step-plot\"");
  ASSERT_NE(from, std::string::npos);
  const std::string plot = svg.substr(from, svg.find("</svg>", from) - from);
  const StepPlotAxes axes = StepPlotAxesOf(r);
  const StepRecord& record = r.test.record;
  const double du = record.step;
  const ModelFit &f = r.firstOrder, &i = r.integrator, &o = r.secondOrder;
  const struct {
    const char* colour;
    const char* legend;
    std::function<double(double)> value;  // at t s after the step
  } curves[] = {
      {"#a0a0a0", ">record: the measured value minus 50.00 %",
       [&](double t) { return record.change[std::lround(t / 0.25) - 1]; }},
      {"#0000c0", ">first-order lag with dead time: K 134.6 %/%",
       [&](double t) { return f.gain * du * (1 - std::exp(-(t - f.deadTime) / f.timeConstant)); }},
      {"#009000", ">integrator with dead time: Ki 0.1966 %/s per %",
       [&](double t) { return i.gain * du * (t - i.deadTime); }},
      {"#d00000", ">two lags with dead time: K ",
       [&](double t) {
         const double s = t - o.deadTime, a = o.timeConstant, b = o.secondLag;
         return o.gain * du * (1 - (a * std::exp(-s / a) - b * std::exp(-s / b)) / (a - b));
       }},
  };
  for (const auto& c : curves) {
    SCOPED_TRACE(c.colour);
    EXPECT_NE(svg.find(c.legend), std::string::npos);
    const std::string open = std::string("<path stroke=\"") + c.colour + "\"";
    ASSERT_EQ(Count(plot, open), 1u);
    const std::size_t d = plot.find("d=\"", plot.find(open)) + 3;
    const std::string path = plot.substr(d, plot.find('"', d) - d);
    ASSERT_EQ(Count(path, "M"), record.change.size());
    // The segment that ends at the record's middle sample, well after every
    // dead time.
    const std::size_t j = record.change.size() / 2;
    std::size_t at = 0;
    for (std::size_t k = 0; k < j; ++k) at = path.find('M', at) + 1;
    const char* end = path.c_str() + path.find('L', at) + 1;
    char* rest = nullptr;
    const double x = std::strtod(end, &rest), y = std::strtod(rest, nullptr);
    const double t = static_cast<double>(j) * 0.25;
    EXPECT_NEAR(x, axes.X(t), 2e-3);
    EXPECT_NEAR(y, axes.Y(c.value(t)), 2e-3);
  }
}

// Near the top the step test steps the output down and the closed-loop
// set-point step goes down, each with room to spare: at 88 % a step up would
// take the set point to 98 % and overflow, and an output step up would
// reach the record's limit (95 %) within seconds. A level off the set-point
// slider's 0.1 grid is held, and decided on, where the slider puts it:
// 50.04 is 50.0 (a step up), 80.04 is 80.0 (a set-point step up to 90).
TEST(Identify, StepsGoTheWayThatHasRoom) {
  const struct {
    double level;
    double outputStepSign, setPointStep;
  } cases[] = {{20, 1, 10},     {50, 1, 10},   {50.04, 1, 10}, {80, -1, 10},
               {80.04, -1, 10}, {88, -1, -10}, {90, -1, -10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    OperatingPoint p;
    p.level = c.level;
    p.step = 0;  // the default: 5 % the way with room
    Identification r;
    ASSERT_EQ(Identify(p, r), "");
    EXPECT_NEAR(r.test.record.step, 5 * c.outputStepSign, 0.1);
    EXPECT_EQ(r.closedLoopStep, c.setPointStep);
    EXPECT_EQ(r.closedLoop.overflowSeconds, 0);
    EXPECT_EQ(r.closedLoop.emptySeconds, 0);
    EXPECT_GE(r.closedLoop.settlingTime, 0);
    EXPECT_GT(r.test.record.change.size(), 120u);  // more than 30 s of response
  }
}

// The outlet shut: nothing flows out, so no output holds a level, and the
// message says that rather than blaming the pump.
TEST(Identify, AShutOutletIsNamed) {
  StepTest test;
  const std::string error = RunStepTest({.level = 50, .outletPosition = 0}, test);
  EXPECT_NE(error.find("outlet valve is shut"), std::string::npos) << error;
  EXPECT_EQ(error.find("pump"), std::string::npos) << error;
}

TEST(Identify, ALevelThePumpCannotHoldIsRefused) {
  StepTest test;
  const std::string error = RunStepTest({.level = 90, .outletPosition = 1000}, test);
  EXPECT_NE(error.find("does not settle at 90.0 %"), std::string::npos) << error;
}

// A nearly shut outlet: the level is refused for the opposite cause, too
// much inflow. The shut control valve leaks (its coefficient's floor of
// 0.1, at the pump's 100.9 with next to no flow: 0.1 sqrt(100.9) = 1.004
// units); the outlet drains ValveShape(y) / 20 x sqrt(350 + 50) =
// ValveShape(y) at 50 %, equal to the leakage at y = 7.22 %
// (0.02 y^2 - 0.0001 y^3 = 1.004). Below it the leakage fills the tank; a
// little above, the level comes down too slowly to settle in the warm-up
// (until about 7.7 %).
TEST(Identify, TooMuchLeakageIsNamedNotThePump) {
  const struct {
    std::int16_t outlet;
    const char* cause;
  } cases[] = {{50, "leakage fills the tank faster than"},
               {72, "leakage fills the tank faster than"},
               {73, "comes down too slowly"},
               {75, "comes down too slowly"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outlet);
    StepTest test;
    const std::string error = RunStepTest({.level = 50, .outletPosition = c.outlet}, test);
    EXPECT_NE(error.find("does not settle at 50.0 %"), std::string::npos) << error;
    EXPECT_NE(error.find(c.cause), std::string::npos) << error;
    EXPECT_EQ(error.find("pump"), std::string::npos) << error;
  }
}

// A step into the valve curve's flat foot: from 16 % down 10 % at a level
// of 20 % the flow falls by the curve's secant, (S(15.97) - S(6.0)) /
// 9.97 = 0.4007 per % with S(x) = 0.02 x^2 - 0.0001 x^3, where the slope
// at the operating point is S'(15.97) = 0.5623: the step's gain is 0.713
// of the small-signal gain, and the report warns. A step of 5 % at 50 %
// stays on the straight part. Further down, at 10 %, the level reaches the
// record's limit 5.5 s after the step: under 5 dead times of 1.4 s, and the
// test is refused.
TEST(Identify, AStepIntoTheValvesFootIsWarnedOf) {
  Identification foot;
  ASSERT_EQ(Identify({.level = 20, .step = -10}, foot), "");
  EXPECT_NEAR(foot.slopeRatio, 0.713, 0.03);
  EXPECT_NE(foot.warning.find("bend of the valve's curve"), std::string::npos) << foot.warning;
  EXPECT_NE(IdentifyReport({.level = 20, .step = -10}, foot).find("\nwarning: the step's gain"),
            std::string::npos);
  Identification straight;
  ASSERT_EQ(Identify(OperatingPoint{}, straight), "");
  EXPECT_NEAR(straight.slopeRatio, 1, 0.2);
  EXPECT_EQ(straight.warning, "");
  Identification shortRecord;
  const std::string error = Identify({.level = 10, .step = -10}, shortRecord);
  EXPECT_NE(error.find("shorter than 5 dead times"), std::string::npos) << error;
  EXPECT_TRUE(shortRecord.test.stepRoom);
}

// A step with no room (the level at the top within seconds; the output
// off its slider) is flagged as such, and the lab's message names no
// command-line option: the page shows it as it is, the runner adds its own.
TEST(Identify, NoRoomForTheStepIsFlaggedWithoutAnOption) {
  for (const OperatingPoint point : {OperatingPoint{.level = 90, .step = 9},
                                     OperatingPoint{.level = 50, .step = -90}}) {
    StepTest test;
    const std::string error = RunStepTest(point, test);
    EXPECT_TRUE(test.stepRoom) << error;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find("--"), std::string::npos) << error;
  }
  StepTest fine;
  EXPECT_EQ(RunStepTest({.level = 50}, fine), "");
  EXPECT_FALSE(fine.stepRoom);
}

}  // namespace
}  // namespace tarnwick
