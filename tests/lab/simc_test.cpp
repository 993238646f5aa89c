// SIMC's rules and the conversion to this controller against values worked
// by hand from the rules' formulas, and the model text a class types in.
#include "lab/simc.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

struct RuleCase {
  const char* model;
  double kc, tauI, tauD;             // SIMC, series form
  double gain, integral, derivative;  // this controller, exact
  const char* line;                   // on the sliders
};

// Worked by hand, h = tauc + theta:
//  case 1, h = 10, Kc = 100 / (2 x 10) = 5, tauI = min(100, 40) = 40;
//     integral 40 / 5 = 8.
//  case 2, h = 6, Kc = 8 / (0.5 x 6) = 2.6667, tauI = min(8, 24) = 8;
//     integral 8 / 2.6667 = 3.
//  case 3, h = 2.5, Kc = 20 / (4 x 2.5) = 2, tauI = min(20, 10) = 10, tauD = 3;
//     gain 2 (1 + 3/10) = 2.6, integral 10 / 2 = 5, derivative 2 x 3 = 6.
//  case 4, integrating, h = 4, Kc = 1 / (0.1 x 4) = 2.5, tauI = 16; integral 6.4.
//  case 5, integrating, h = 4, Kc = 1 / (1 x 4) = 0.25 (2.5 steps: to the even
//     2), tauI = 16, integral 64 beyond the slider: 49.9.
//  case 6, integrating, h = 2, Kc = 1 / (0.01 x 2) = 50 beyond the slider: 10;
//     tauI = 8, integral 0.16 -> 0.2.
//  case 7, tau2 larger than tau: the rules take the larger as tau (same as 3).
constexpr RuleCase kRules[] = {
    {"k=2 tau=100 theta=5", 5, 40, 0, 5, 8, 0, "settings: gain 5.0, integral 8.0 s, derivative 0.0 s"},
    {"k=0.5 tau=8 theta=2 tauc=4", 8.0 / 3, 8, 0, 8.0 / 3, 3, 0,
     "settings: gain 2.7, integral 3.0 s, derivative 0.0 s"},
    {"k=4 tau=20 tau2=3 theta=1 tauc=1.5", 2, 10, 3, 2.6, 5, 6,
     "settings: gain 2.6, integral 5.0 s, derivative 6.0 s"},
    {"integrating k=0.1 theta=2", 2.5, 16, 0, 2.5, 6.4, 0,
     "settings: gain 2.5, integral 6.4 s, derivative 0.0 s"},
    {"integrating k=1 theta=2", 0.25, 16, 0, 0.25, 64, 0,
     "settings: gain 0.2, integral 49.9 s, derivative 0.0 s"},
    {"integrating   k=0.01  theta=1", 50, 8, 0, 50, 0.16, 0,
     "settings: gain 10.0, integral 0.2 s, derivative 0.0 s"},
    {"k=4 tau=3 tau2=20 theta=1 tauc=1.5", 2, 10, 3, 2.6, 5, 6,
     "settings: gain 2.6, integral 5.0 s, derivative 6.0 s"},
};

TEST(Simc, RulesAndConversionAsWorkedByHand) {
  for (const RuleCase& c : kRules) {
    SCOPED_TRACE(c.model);
    ProcessModel model;
    ASSERT_EQ(ParseModel(c.model, model), "");
    const std::string report = SimcReport(model);
    EXPECT_NE(report.find(std::string(c.line) + "\n"), std::string::npos) << report;
    if (model.secondLag > model.timeConstant) std::swap(model.secondLag, model.timeConstant);
    const SimcSettings simc = Simc(model);
    EXPECT_NEAR(simc.kc, c.kc, 1e-12);
    EXPECT_NEAR(simc.tauI, c.tauI, 1e-12);
    EXPECT_NEAR(simc.tauD, c.tauD, 1e-12);
    const ControllerSettings settings = ToController(simc);
    EXPECT_NEAR(settings.gain, c.gain, 1e-12);
    EXPECT_NEAR(settings.integralTime, c.integral, 1e-12);
    EXPECT_NEAR(settings.derivativeTime, c.derivative, 1e-12);
  }
}

TEST(Simc, SettingsBeyondASliderAreClampedAndSaidSo) {
  ProcessModel model;
  ASSERT_EQ(ParseModel("integrating k=0.01 theta=1", model), "");
  const std::string report = SimcReport(model);
  EXPECT_NE(report.find("gain 50 clamped to 10.0"), std::string::npos) << report;
  ASSERT_EQ(ParseModel("integrating k=1 theta=2", model), "");
  EXPECT_NE(SimcReport(model).find("integral 64 s clamped to 49.9 s"), std::string::npos);
  ASSERT_EQ(ParseModel("k=2 tau=100 theta=5", model), "");
  EXPECT_EQ(SimcReport(model).find("clamped"), std::string::npos);
}

TEST(Simc, ModelTextErrors) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"k=1 theta=2", "tau is missing"},
      {"tau=1 theta=2", "k is missing"},
      {"k=1 tau=2", "theta is missing"},
      {"integrating k=1 tau=3 theta=1", "\"tau\" is not a parameter of an integrating model"},
      {"k=-1 tau=1 theta=1", "the gain k must be a number above 0"},
      {"k=1 tau=0 theta=1", "the time constant tau must be a number above 0"},
      {"k=1 tau=1 theta=0", "tauc + theta must be above 0"},
      {"k=1 tau=1 theta=-1", "the dead time theta must be 0 or more"},
      {"k=x tau=1 theta=1", "k: \"x\" is not a number"},
      {"k=1 k=2 tau=1 theta=1", "k is given twice"},
      {"k=1 tau=1 theta=1 gain", "\"gain\" is not NAME=VALUE"},
      {"k=1 tau=1 theta=1 tauc=-2", "tauc must be 0 or more"},
  };
  for (const auto& c : cases) {
    ProcessModel model;
    const std::string error = ParseModel(c.text, model);
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << ": " << error;
  }
  ProcessModel model;
  EXPECT_EQ(ParseModel("k=1 tau=1 theta=0 tauc=2", model), "");
}

}  // namespace
}  // namespace tarnwick
