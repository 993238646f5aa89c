// The step-response fits on synthetic responses of known models: exact,
// then rounded as the model stores its level (32 bits, around 50 %), and
// the fit of the wrong model leaves the larger residual.
#include "lab/fit.h"

#include <cmath>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

struct Known {
  bool integrating;
  double gain, tau, theta, step;
  int samples;
};

StepRecord Synthetic(const Known& m, bool quantised) {
  StepRecord r;
  r.step = m.step;
  for (int j = 1; j <= m.samples; ++j) {
    const double t = j * 0.25;
    const double after = std::max(0.0, t - m.theta);
    double y = m.integrating ? m.gain * m.step * after
                             : m.gain * m.step * (1 - std::exp(-after / m.tau));
    if (quantised) y = static_cast<double>(static_cast<float>(50 + y)) - 50;
    r.change.push_back(y);
  }
  return r;
}

TEST(Fit, RecoversKnownModels) {
  const Known models[] = {
      {false, 1.5, 12, 1.3, 5, 240},
      {false, 40, 300, 2.1, -2, 400},
      {false, 0.8, 3, 0, 10, 120},
      {true, 0.2, 0, 2.3, 5, 200},
      {true, 0.05, 0, 0.6, -4, 400},
  };
  for (const Known& m : models) {
    for (const bool quantised : {false, true}) {
      SCOPED_TRACE(testing::Message() << (m.integrating ? "integrator" : "first order") << " k "
                                      << m.gain << " tau " << m.tau << " theta " << m.theta
                                      << (quantised ? ", quantised" : ", exact"));
      const StepRecord r = Synthetic(m, quantised);
      const ModelFit fit = m.integrating ? FitIntegrator(r) : FitFirstOrder(r);
      const double tolerance = quantised ? 1e-3 : 1e-5;
      EXPECT_NEAR(fit.gain / m.gain, 1, tolerance);
      if (!m.integrating) {
        EXPECT_NEAR(fit.timeConstant / m.tau, 1, tolerance);
      }
      EXPECT_NEAR(fit.deadTime, m.theta, quantised ? 0.01 : 1e-4);
      EXPECT_LT(fit.rms, quantised ? 1e-5 : 1e-7);
    }
  }
}

TEST(Fit, TheRightModelLeavesTheSmallerResidual) {
  // A lag of 3 s is no ramp over 30 s; a ramp is a first-order lag only in
  // the limit of a long time constant, which the search reaches closely.
  const StepRecord lag = Synthetic({false, 1, 3, 0.5, 5, 120}, false);
  EXPECT_LT(FitFirstOrder(lag).rms * 100, FitIntegrator(lag).rms);
  const StepRecord ramp = Synthetic({true, 0.2, 0, 1, 5, 120}, false);
  EXPECT_LE(FitIntegrator(ramp).rms, FitFirstOrder(ramp).rms);
}

// A ramp has no bend: the first-order fit runs its time constant to the
// search's upper limit of 10^6 s, and says so; the integrator's fit of the
// same ramp, and the first-order fit of a real lag, stop inside their limits.
TEST(Fit, AFitAtItsSearchLimitIsFlagged) {
  const StepRecord ramp = Synthetic({true, 0.2, 0, 1, 5, 120}, false);
  const ModelFit lag = FitFirstOrder(ramp);
  EXPECT_GT(lag.timeConstant, 0.99e6);
  EXPECT_NE(lag.limit.find("tau"), std::string::npos) << lag.limit;
  EXPECT_EQ(FitIntegrator(ramp).limit, "");
  EXPECT_EQ(FitFirstOrder(Synthetic({false, 1, 3, 0.5, 5, 120}, false)).limit, "");
  // Nothing happens in the first half of the record: the dead time runs to
  // the search's limit of half the record (15 s of 30 s).
  StepRecord late;
  late.step = 5;
  for (int j = 1; j <= 120; ++j) late.change.push_back(j * 0.25 > 20 ? 0.2 * 5 * (j * 0.25 - 20) : 0);
  const ModelFit ramp2 = FitIntegrator(late);
  EXPECT_NEAR(ramp2.deadTime, 15, 0.2);
  EXPECT_NE(ramp2.limit.find("theta"), std::string::npos) << ramp2.limit;
  // A lag that starts at once bends down from its first sample: the best
  // line through it would start before the step, so the integrator's dead
  // time lies on its lower limit, 0, exactly, and is named.
  const ModelFit early = FitIntegrator(Synthetic({false, 1, 30, 0, 5, 240}, false));
  EXPECT_EQ(early.deadTime, 0);
  EXPECT_NE(early.limit.find("theta at its lower limit"), std::string::npos) << early.limit;
}

// Two lags with dead time, in closed form: for tau1 != tau2 the step
// response of 1 / ((tau1 s + 1) (tau2 s + 1)) is 1 - (tau1 e^(-t/tau1) -
// tau2 e^(-t/tau2)) / (tau1 - tau2), for tau1 = tau2 = tau 1 - (1 + t/tau)
// e^(-t/tau). The fit recovers each parameter within 1E-4 of itself (1 %
// where the level is rounded to 32 bits, which blurs the short lag and the
// dead time against each other) and leaves the smaller residual against
// the first-order fit of the same record. Equal lags are the exception for
// the two lags: about them the response changes with the square of their
// difference, so that a sum of squares resolves the difference only to the
// fourth root of its rounding: 0.3 % of them.
TEST(Fit, SecondOrderRecoversKnownModels) {
  const struct {
    double gain, tau1, tau2, theta, step;
    int samples;
    double lagTolerance;  // exact record
  } models[] = {
      {1.5, 12, 3, 1.3, 5, 240, 1e-4},     // lags apart
      {100, 500, 1.2, 0.8, 5, 400, 1e-4},  // the plant's shape: a slow tank after short lags
      {2, 4, 4, 1, -3, 200, 3e-3},         // equal lags
      {0.7, 20, 6, 0, 8, 300, 1e-4},       // no dead time
  };
  for (const auto& m : models) {
    for (const bool quantised : {false, true}) {
      SCOPED_TRACE(testing::Message() << "k " << m.gain << " tau1 " << m.tau1 << " tau2 "
                                      << m.tau2 << " theta " << m.theta
                                      << (quantised ? ", quantised" : ", exact"));
      StepRecord r;
      r.step = m.step;
      for (int j = 1; j <= m.samples; ++j) {
        const double t = j * 0.25 - m.theta;
        double unit = 0;
        if (t > 0 && m.tau1 == m.tau2) {
          unit = 1 - (1 + t / m.tau1) * std::exp(-t / m.tau1);
        } else if (t > 0) {
          unit = 1 - (m.tau1 * std::exp(-t / m.tau1) - m.tau2 * std::exp(-t / m.tau2)) /
                         (m.tau1 - m.tau2);
        }
        double y = m.gain * m.step * unit;
        if (quantised) y = static_cast<double>(static_cast<float>(50 + y)) - 50;
        r.change.push_back(y);
      }
      const ModelFit first = FitFirstOrder(r);
      const ModelFit fit = FitSecondOrder(r, first);
      const double tolerance = quantised ? 1e-2 : 1e-4;
      EXPECT_NEAR(fit.gain / m.gain, 1, tolerance);
      EXPECT_NEAR(fit.timeConstant / m.tau1, 1, quantised ? tolerance : m.lagTolerance);
      EXPECT_NEAR(fit.secondLag / m.tau2, 1, quantised ? tolerance : m.lagTolerance);
      EXPECT_NEAR(fit.deadTime, m.theta, quantised ? 0.02 : 1e-4);
      EXPECT_LT(fit.rms, quantised ? 1e-5 : 1e-7);
      EXPECT_LT(fit.rms, first.rms);
      // The response it describes, at the record's middle sample.
      const std::size_t middle = r.change.size() / 2;
      EXPECT_NEAR(fit.Response(m.step, static_cast<double>(middle + 1) * 0.25), r.change[middle],
                  quantised ? 1e-4 : 1e-6);
    }
  }
}

}  // namespace
}  // namespace tarnwick
