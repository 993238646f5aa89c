// The loop analysis: its margins against loops worked by hand in closed
// form, the sampled plant against its continuous description, and the
// margins against the model itself, whose loop, made as much stronger as
// the gain margin says, rings at the period the analysis gives.
#include "lab/loop_analysis.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <numbers>

#include <gtest/gtest.h>

#include "lab/live_run.h"
#include "sim/controller.h"
#include "tick/headless_panel.h"

namespace tarnwick {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kT = 0.25;

// x' = a x + b u, y = x: P(z) = b / (z - a).
LinearPlant FirstOrder(double a, double b) {
  return {.order = 1, .a = {a}, .b = {b}, .c = {1}, .sampleTime = kT};
}

// The same with a tick's delay after it: P(z) = b / (z (z - a)).
LinearPlant FirstOrderDelayed(double a, double b) {
  return {.order = 2, .a = {a, 0, 1, 0}, .b = {b, 0}, .c = {0, 1}, .sampleTime = kT};
}

// A proportional controller alone: no integral term, no derivative.
LinearController Proportional(double gain) {
  return {.gain = gain, .integralTime = kInf, .derivativeTime = 0, .sampleTime = kT};
}

// L(z) = K b / (z - a) on z = e^(j theta), worked by hand:
// - L is real and negative only at theta = pi, L = -K b / (1 + a): gain
//   margin (1 + a) / (K b) at the Nyquist frequency pi / T;
// - |L| = 1 where |e^(j theta) - a|^2 = 1 - 2 a cos theta + a^2 = (K b)^2,
//   cos theta_c = (1 + a^2 - (K b)^2) / (2 a) (none when K b < 1 - a or
//   K b > 1 + a), phase margin 180 - arg(e^(j theta_c) - a) in degrees;
// - |1 / (1 + L)| = |z - a| / |z - (a - K b)|, a ratio of two linear
//   functions of cos theta, largest at an end: (1 + a) / (1 + a - K b) at
//   theta = pi;
// - the closed loop's pole at a - K b; the controller's filter state, which
//   nothing feeds with no derivative, stays at 1 - T / Tf = 0.5.
// And L(z) = K b / (z (z - a)), a tick later:
// - z (z - a) at cos theta = a / 2 is e^(j theta) (-e^(-j theta)) = -1: L =
//   -K b there, gain margin 1 / (K b) at theta = arccos(a / 2);
// - |L| = 1 where |z - a| = K b: the same theta_c; phase margin 180 -
//   theta_c - arg(e^(j theta_c) - a);
// - the closed loop's poles z^2 - a z + K b = 0, |z| = sqrt(K b) when complex.
TEST(LoopMargins, FirstOrderLoopsAsWorkedByHand) {
  const double a = 0.8, b = 0.2;
  const auto crossing = [&](double kb) { return std::acos((1 + a * a - kb * kb) / (2 * a)); };
  const auto phaseMargin = [&](double theta, double delay) {
    return 180 - (delay + std::atan2(std::sin(theta), std::cos(theta) - a)) * 180 / kPi;
  };
  const struct {
    const char* name;
    bool delayed;
    double gain;
    bool stable;
    double largestPole, gainMargin, gainMarginTheta, phaseMargin, phaseMarginTheta;
    // Ms, the largest |1 / (1 + L)|: for the plain lag at z = -1, where
    // |1 + L| = |K b - 1.8| / 1.8 is least, so Ms = 1.8 / |1.8 - K b|. With
    // the tick of delay the largest lies elsewhere and is not worked by hand:
    // 0 there, and the check of Ms below is left out for those loops.
    double maxSensitivity;
  } cases[] = {
      // K b = 0.6: cos theta_c = 0.8, e^(j theta_c) - a = 0.6 j: 90 degrees.
      {"lag, gain 3", false, 3, true, 0.5, 1.8 / 0.6, kPi, 90, std::acos(0.8), 1.8 / 1.2},
      // K b = 0.1 below 1 - a: |L| below 1 everywhere, no phase margin.
      {"lag, gain 0.5", false, 0.5, true, 0.7, 1.8 / 0.1, kPi, kInf, 0, 1.8 / 1.7},
      // K b = 2.4 above 1 + a: pole at -1.6, unstable; a gain margin below 1.
      {"lag, gain 12", false, 12, false, 1.6, 1.8 / 2.4, kPi, kInf, 0, 1.8 / 0.6},
      {"lag and a tick, gain 2", true, 2, true, std::sqrt(0.4), 1 / 0.4, std::acos(a / 2),
       phaseMargin(crossing(0.4), crossing(0.4)), crossing(0.4), 0},
      // K b = 1.2: |z| = sqrt(1.2), unstable; the phase margin negative.
      {"lag and a tick, gain 6", true, 6, false, std::sqrt(1.2), 1 / 1.2, std::acos(a / 2),
       phaseMargin(crossing(1.2), crossing(1.2)), crossing(1.2), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Loop loop{c.delayed ? FirstOrderDelayed(a, b) : FirstOrder(a, b), Proportional(c.gain)};
    const LoopMargins m = Margins(loop);
    EXPECT_FALSE(m.open);
    EXPECT_EQ(m.stable, c.stable);
    EXPECT_NEAR(m.largestPole, c.largestPole, 1e-12);
    EXPECT_NEAR(m.gainMargin, c.gainMargin, 1e-9 * c.gainMargin);
    EXPECT_NEAR(m.gainMarginFrequency, c.gainMarginTheta / kT, 1e-9);
    EXPECT_NEAR(m.OscillationPeriod(), 2 * kPi * kT / c.gainMarginTheta, 1e-9);
    if (std::isinf(c.phaseMargin)) {
      EXPECT_TRUE(std::isinf(m.phaseMargin)) << m.phaseMargin;
      EXPECT_TRUE(std::isinf(m.DelayMargin()));
      EXPECT_EQ(m.phaseMarginFrequency, 0);
    } else {
      EXPECT_NEAR(m.phaseMargin, c.phaseMargin, 1e-9);
      EXPECT_NEAR(m.phaseMarginFrequency, c.phaseMarginTheta / kT, 1e-9);
      // The same lag as dead time: phase in radians over the frequency.
      EXPECT_NEAR(m.DelayMargin(), c.phaseMargin * kPi / 180 / (c.phaseMarginTheta / kT), 1e-9);
    }
    if (c.maxSensitivity > 0) {
      EXPECT_NEAR(m.maxSensitivity, c.maxSensitivity, 1e-12);
      EXPECT_NEAR(m.maxSensitivityFrequency, kPi / kT, 1e-12);
    }
  }
  // With no action at all nothing closes the loop: both margins infinite,
  // the sensitivity 1 everywhere.
  const LoopMargins none = Margins({FirstOrder(a, b), Proportional(0)});
  EXPECT_TRUE(none.open);
  EXPECT_TRUE(std::isinf(none.gainMargin) && std::isinf(none.phaseMargin));
  EXPECT_EQ(none.maxSensitivity, 1);
}

// The controller's response as coded: u = -C(z) y with C(z) = Kp + (T / Ti)
// / (1 - q) + (Td / T) (1 - q) a / (1 - (1 - a) q), q = 1/z, a = T / Tf,
// against sim/controller.cpp itself, driven with a measured value of
// 50 % + sin(w T k): once the filter has settled its output is a constant
// (the integral's) plus -Re C sin(w T k) - Im C cos(w T k), found here by
// least squares over 40 periods.
TEST(LoopMargins, ControllerResponseIsTheCodedControllers) {
  const LinearController c{.gain = 3, .integralTime = 4, .derivativeTime = 1.5, .sampleTime = kT,
                           .filterTime = 0.5};
  for (const double w : {0.05, 0.7, 3.0, 12.0}) {
    SCOPED_TRACE(w);
    SimulationState s{};
    s.TimeSlice = static_cast<float>(kT);
    s.Gain = static_cast<float>(c.gain);
    s.IntegralTime = static_cast<float>(c.integralTime);
    s.DerivativeTime = static_cast<float>(c.derivativeTime);
    s.AutoMode = true;
    s.SetPoint = 50;
    s.FilteredPv = s.PrevFilteredPv = 50;
    // An integral of 50 %: the output swings about it, clear of the limits
    // at which the anti-wind-up would hold the integral.
    s.IntegralTerm = s.PrevIntegral = 50;
    HeadlessPanel panel(s);
    const int settle = 100;
    const int ticks = settle + static_cast<int>(40 * 2 * kPi / (w * kT));
    // Normal equations of u = c0 + c1 sin + c2 cos.
    double n[3][4] = {};
    for (int k = 0; k < ticks; ++k) {
      s.MeasuredValue = static_cast<float>(50 + std::sin(w * kT * k));
      StepController(s, panel);
      ASSERT_GT(s.ControllerOutput, 0);
      ASSERT_LT(s.ControllerOutput, 100);
      if (k < settle) continue;
      const double f[3] = {1, std::sin(w * kT * k), std::cos(w * kT * k)};
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) n[i][j] += f[i] * f[j];
        n[i][3] += f[i] * s.ControllerOutput;
      }
    }
    for (int col = 0; col < 3; ++col) {
      for (int row = col + 1; row < 3; ++row) {
        const double factor = n[row][col] / n[col][col];
        for (int k = col; k < 4; ++k) n[row][k] -= factor * n[col][k];
      }
    }
    double x[3];
    for (int row = 2; row >= 0; --row) {
      x[row] = n[row][3];
      for (int k = row + 1; k < 3; ++k) x[row] -= n[row][k] * x[k];
      x[row] /= n[row][row];
    }
    const std::complex<double> expected = Response(c, w);
    EXPECT_NEAR(x[1], -expected.real(), 1e-4 * std::abs(expected));
    EXPECT_NEAR(x[2], -expected.imag(), 1e-4 * std::abs(expected));
  }
}

// Plays `scenario` over `ticks` ticks through a live run whose state the
// test keeps, so that it can go on from there.
struct Continued {
  std::unique_ptr<SimulationState> state = std::make_unique<SimulationState>();
  HeadlessPanel panel{*state};
  HeadlessCanvas trend{kTrendPictureWidth, kTrendPictureHeight};
  HeadlessCanvas pump{kPumpChartPictureWidth, kPumpChartPictureHeight};
  HeadlessCanvas valve{kValveChartPictureWidth, kValveChartPictureHeight};
  LiveRun run{*state, panel, Pictures{trend, pump, valve},
              {.keepCsv = false, .record = false, .figures = false}};

  Continued(const Scenario& scenario, std::int64_t ticks) {
    run.Start();
    std::size_t next = 0;
    for (std::int64_t tick = 1; tick <= ticks; ++tick) {
      while (next < scenario.events.size() && scenario.events[next].tick == tick) {
        run.Act(scenario.events[next++]);
      }
      run.Tick(false);
    }
  }
};

Scenario Lesson(const char* name) {
  std::ifstream file(std::string(TARNWICK_SOURCE_DIR) + "/lessons/" + name);
  Scenario scenario;
  EXPECT_EQ(ParseScenario(file, scenario).message, "") << name;
  return scenario;
}

// The sampled plant, valve demand to measured value, at the step test's
// operating point (outlet 30 %, level 50 %), against its continuous
// description: two lags of 1 s and the tank, whose outflow 0.765 sqrt(L +
// 350) (the outlet's coefficient at 30 %: (0.02 x 900 - 0.0001 x 27000) / 20)
// makes a lag of 10 / (0.765 / (2 sqrt(400))) = 522.9 s. Their phases differ
// by under 0.15 s of dead time at 0.1 and 1 rad/s: the sampled plant has no
// dead time of its own beyond the description's.
TEST(LoopMargins, SampledPlantHasTheContinuousDescriptionsPhase) {
  Scenario warmUp;
  ASSERT_EQ(ParseScenarioText("1 slider 0 300\n1 gain 60\n1 integral 50\n1 auto\n", warmUp).message,
            "");
  Continued at(warmUp, 4800);
  ASSERT_NEAR(at.state->TankLevel, 50, 0.01);
  const Linearisation linear = LinearisePlant(*at.state);
  EXPECT_TRUE(linear.smooth) << linear.worstResidual;
  const double tank = 10 / (0.765 / (2 * std::sqrt(400.0)));
  for (const double w : {0.1, 1.0}) {
    SCOPED_TRACE(w);
    const double sampled = std::arg(Response(linear.plant, w));
    const double continuous = -2 * std::atan(w) - std::atan(w * tank);
    // Both near -180 degrees at 1 rad/s: the difference taken on the circle.
    const double lag = std::remainder(continuous - sampled, 2 * kPi);
    EXPECT_LT(std::fabs(lag / w), 0.15) << "equivalent dead time " << lag / w << " s";
  }
}

// The model itself, from where a run leaves it settled, with the controller
// made as much stronger as the analysis' gain margin says (gain times the
// margin, integral time over it, derivative time times it) and the level
// knocked by 0.02 %: 1 % short of the margin the swing dies away, 1 % past
// it grows, and at the margin it swings with the analysis' period, within
// 0.3 %, the run's period measured between its upward crossings of the set
// point over 40 s to 300 s. The knock is small, so that the swing stays
// where the plant is as good as linear. (Measured so: the periods within
// 0.12 % of the analysis', the margins within 0.3 % of where the swing
// neither grows nor dies.)
TEST(LoopMargins, ModelRingsAtTheGainMarginWithItsPeriod) {
  const struct {
    const char* name;
    Scenario scenario;
    std::int64_t tick;
  } cases[] = {
      {"lesson 3 before DERIVATIVE", Lesson("3-derivative.txt"), 1680},
      {"lesson 3 with DERIVATIVE 2 s", Lesson("3-derivative.txt"), 2400},
      {"lesson 4, SIMC's settings", Lesson("4-simc.txt"), 1440},
      {"outlet 60 %, level 70 %, gain 3, integral 8 s", [] {
         Scenario s;
         EXPECT_EQ(ParseScenarioText("1 slider 0 600\n1 slider 2 700\n1 gain 30\n1 integral 80\n"
                                     "1 auto\n", s).message, "");
         return s;
       }(), 4800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Scenario& scenario = c.scenario;
    const LoopAnalysis analysis = [&] {
      Continued at(scenario, c.tick);
      return AnalyseLoop(*at.state, c.tick);
    }();
    ASSERT_TRUE(analysis.margins.stable);
    const double margin = analysis.margins.gainMargin, period = analysis.margins.OscillationPeriod();
    ASSERT_GT(margin, 1);
    // The swing's size over its first and last 40 s, and its period.
    struct Swing {
      double first = 0, last = 0, period = 0;
    };
    const auto ring = [&](double factor) {
      Continued at(scenario, c.tick);
      SimulationState& s = *at.state;
      const LinearController& tuning = analysis.loop.controller;
      s.Gain = static_cast<float>(tuning.gain * margin * factor);
      s.IntegralTime = static_cast<float>(tuning.integralTime / (margin * factor));
      s.DerivativeTime = static_cast<float>(tuning.derivativeTime * margin * factor);
      s.TankLevel = static_cast<float>(s.TankLevel + 0.02);
      const int ticks = 1200;  // 300 s
      std::vector<double> deviation;
      for (int k = 0; k < ticks; ++k) {
        at.run.Tick(false);
        deviation.push_back(static_cast<double>(s.MeasuredValue) - s.SetPoint);
      }
      Swing swing;
      std::vector<double> ups;
      for (int k = 0; k < ticks; ++k) {
        const double seconds = k * kT;
        if (seconds < 40) swing.first = std::max(swing.first, std::fabs(deviation[k]));
        if (seconds >= 260) swing.last = std::max(swing.last, std::fabs(deviation[k]));
        if (seconds >= 40 && k > 0 && deviation[k - 1] < 0 && deviation[k] >= 0) {
          ups.push_back((k - 1 + deviation[k - 1] / (deviation[k - 1] - deviation[k])) * kT);
        }
      }
      if (ups.size() >= 2) swing.period = (ups.back() - ups.front()) / (ups.size() - 1);
      return swing;
    };
    const Swing weaker = ring(0.99), edge = ring(1), stronger = ring(1.01);
    EXPECT_LT(weaker.last, weaker.first) << "1 % short of the margin, the swing should die away";
    EXPECT_GT(stronger.last, stronger.first) << "1 % past the margin, the swing should grow";
    EXPECT_NEAR(edge.period, period, 0.003 * period);
  }
}


// The sine tests on the model against the computed loop: at settled
// operating points every point lies within 1 % and 0.5 degrees of L (the
// swings are small enough for the plant's curves to be as good as straight;
// measured so: within 0.3 % and 0.2 degrees). A loop that is not stable
// gets none.
TEST(LoopMargins, SineTestsOnTheModelLieOnTheComputedLoop) {
  const struct {
    const char* lesson;
    std::int64_t tick;
  } cases[] = {{"3-derivative.txt", 2400}, {"4-simc.txt", 1440}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lesson);
    const Scenario scenario = Lesson(c.lesson);
    LoopAnalysis analysis;
    ASSERT_EQ(AnalyseAfterRun(scenario, c.tick, analysis), "");
    const std::vector<SineTestPoint> tests = SineTests(scenario, c.tick, analysis);
    ASSERT_EQ(tests.size(), 12u);
    for (const SineTestPoint& p : tests) {
      SCOPED_TRACE(p.frequency);
      const std::complex<double> ratio = p.loop / Response(analysis.loop, p.frequency);
      EXPECT_NEAR(std::abs(ratio), 1, 0.01);
      EXPECT_NEAR(std::arg(ratio) * 180 / kPi, 0, 0.5);
      EXPECT_GE(p.amplitude, 0.1);
      EXPECT_LE(p.amplitude, 0.5);
    }
  }
  Scenario unstable;
  ASSERT_EQ(ParseScenarioText("1 slider 0 300\n1 gain 60\n1 integral 50\n1 auto\n4800 gain 100\n",
                              unstable).message, "");
  LoopAnalysis analysis;
  ASSERT_EQ(AnalyseAfterRun(unstable, 4800, analysis), "");
  ASSERT_FALSE(analysis.margins.stable);
  EXPECT_TRUE(SineTests(unstable, 4800, analysis).empty());
}

}  // namespace
}  // namespace tarnwick
