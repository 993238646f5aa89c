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

// Worked by hand, h = tauc + theta, tauc defaulting to theta; theta is the
// model's, nothing added to it.
//  case 1, h = 2, Kc = 10 / (1 x 2) = 5, tauI = min(10, 8) = 8; integral
//     8 / 5 = 1.6.
//  case 2, integrator, h = 4, Kc = 1 / (0.1 x 4) = 2.5, tauI = 16; integral
//     16 / 2.5 = 6.4.
//  case 3, tau2 = 3 not below theta = 1: PID, h = 2, Kc = 8 / (2 x 2) = 2,
//     tauI = min(8, 8) = 8, tauD = 3; gain 2 x (1 + 3/8) = 2.75 (a half: to
//     the even 2.8), integral 8 / 2 = 4, derivative 2 x 3 = 6.
//  case 4, tau2 = 1 below theta = 1.5: the half rule, tau 8 + 0.5 = 8.5,
//     theta 1.5 + 0.5 = 2 = tauc, h = 4; Kc = 8.5 / (2 x 4) = 1.0625,
//     tauI = min(8.5, 16) = 8.5; integral 8.5 / 1.0625 = 8.
//  case 5, the same asked as a PID: h = 3, Kc = 8 / (2 x 3) = 4/3, tauI =
//     min(8, 12) = 8, tauD = 1; gain 4/3 x 9/8 = 1.5, integral 6,
//     derivative 4/3.
//  case 6, h = 10, Kc = 100 / (2 x 10) = 5, tauI = min(100, 40) = 40;
//     integral 40 / 5 = 8.
//  case 7, h = 6, Kc = 8 / (0.5 x 6) = 2.6667, tauI = min(8, 24) = 8;
//     integral 8 / 2.6667 = 3.
//  case 8, h = 2.5, Kc = 20 / (4 x 2.5) = 2, tauI = min(20, 10) = 10,
//     tauD = 3 (above theta 1); gain 2 (1 + 3/10) = 2.6, integral 5,
//     derivative 6.
//  case 9, integrator, h = 4, Kc = 0.25 (2.5 steps: to the even 2),
//     tauI = 16, integral 64 beyond the slider: 49.9.
//  case 10, integrator, h = 2, Kc = 1 / (0.01 x 2) = 50 beyond the slider:
//     10; tauI = 8, integral 0.16 -> 0.2.
//  case 11, tau2 larger than tau: the rules take the larger as tau (as
//     case 8).
//  case 12, the word "measured" is taken and changes nothing (as case 1).
constexpr RuleCase kRules[] = {
    {"k=1 tau=10 theta=1", 5, 8, 0, 5, 1.6, 0,
     "settings: gain 5.0, integral 1.6 s, derivative 0.0 s"},
    {"integrating k=0.1 theta=2", 2.5, 16, 0, 2.5, 6.4, 0,
     "settings: gain 2.5, integral 6.4 s, derivative 0.0 s"},
    {"k=2 tau=8 theta=1 tau2=3", 2, 8, 3, 2.75, 4, 6,
     "settings: gain 2.8, integral 4.0 s, derivative 6.0 s"},
    {"k=2 tau=8 theta=1.5 tau2=1", 1.0625, 8.5, 0, 1.0625, 8, 0,
     "settings: gain 1.1, integral 8.0 s, derivative 0.0 s"},
    {"k=2 tau=8 theta=1.5 tau2=1 pid", 4.0 / 3, 8, 1, 1.5, 6, 4.0 / 3,
     "settings: gain 1.5, integral 6.0 s, derivative 1.3 s"},
    {"k=2 tau=100 theta=5", 5, 40, 0, 5, 8, 0,
     "settings: gain 5.0, integral 8.0 s, derivative 0.0 s"},
    {"k=0.5 tau=8 theta=2 tauc=4", 8.0 / 3, 8, 0, 8.0 / 3, 3, 0,
     "settings: gain 2.7, integral 3.0 s, derivative 0.0 s"},
    {"k=4 tau=20 tau2=3 theta=1 tauc=1.5", 2, 10, 3, 2.6, 5, 6,
     "settings: gain 2.6, integral 5.0 s, derivative 6.0 s"},
    {"integrating k=1 theta=2", 0.25, 16, 0, 0.25, 64, 0,
     "settings: gain 0.2, integral 49.9 s, derivative 0.0 s"},
    {"integrating   k=0.01  theta=1", 50, 8, 0, 50, 0.16, 0,
     "settings: gain 10.0, integral 0.2 s, derivative 0.0 s"},
    {"k=4 tau=3 tau2=20 theta=1 tauc=1.5", 2, 10, 3, 2.6, 5, 6,
     "settings: gain 2.6, integral 5.0 s, derivative 6.0 s"},
    {"measured k=1 tau=10 theta=1", 5, 8, 0, 5, 1.6, 0,
     "settings: gain 5.0, integral 1.6 s, derivative 0.0 s"},
};

TEST(Simc, RulesAndConversionAsWorkedByHand) {
  for (const RuleCase& c : kRules) {
    SCOPED_TRACE(c.model);
    ProcessModel model;
    ASSERT_EQ(ParseModel(c.model, model), "");
    const std::string report = SimcReport(model);
    EXPECT_NE(report.find(std::string(c.line) + "\n"), std::string::npos) << report;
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

// What the report says about tauc and the half rule, and that it adds
// nothing to theta.
TEST(Simc, ReportSaysWhatItTookAndWhy) {
  const struct {
    const char* model;
    const char* text;
  } cases[] = {
      {"k=1 tau=10 theta=1",
       "model: first-order lag with dead time, k 1 %/%, tau 10 s, theta 1 s\n"
       "SIMC, tauc 1 s (the effective dead time): Kc 5, tauI 8 s, tauD 0 s (series form)\n"},
      {"k=1 tau=10 theta=1 tauc=3", "SIMC, tauc 3 s: Kc 2.5,"},
      {"k=2 tau=8 theta=1.5 tau2=1",
       "note: tau2 1 s lies below the dead time 1.5 s: by Skogestad's half rule tau "
       "becomes 8.5 s and theta 2 s, a PI controller (add the word pid for derivative "
       "action with tauD = tau2)\n"},
  };
  for (const auto& c : cases) {
    ProcessModel model;
    ASSERT_EQ(ParseModel(c.model, model), "") << c.model;
    const std::string report = SimcReport(model);
    EXPECT_NE(report.find(c.text), std::string::npos) << c.model << "\n" << report;
  }
  // The word "measured" is taken and changes nothing: the report is the same.
  for (const char* text : {"k=1 tau=10 theta=1", "integrating k=0.1 theta=2"}) {
    ProcessModel plain, marked;
    ASSERT_EQ(ParseModel(text, plain), "");
    ASSERT_EQ(ParseModel(std::string("measured ") + text, marked), "");
    EXPECT_EQ(SimcReport(marked), SimcReport(plain)) << text;
  }
}

TEST(Simc, SettingsBeyondASliderAreClampedAndSaidSo) {
  ProcessModel model;
  ASSERT_EQ(ParseModel("integrating k=0.01 theta=1", model), "");
  const std::string report = SimcReport(model);
  EXPECT_NE(report.find("gain 50 clamped to 10.0"), std::string::npos) << report;
  ASSERT_EQ(ParseModel("integrating k=1 theta=2", model), "");
  // 64 s to 49.9 s: 64 / 49.9 = 1.28 times SIMC's integral action.
  EXPECT_NE(SimcReport(model).find("integral 64 s clamped to 49.9 s: 1.3 times SIMC's integral "
                                   "action, more aggressive than the rules"),
            std::string::npos)
      << SimcReport(model);
  ASSERT_EQ(ParseModel("k=2 tau=100 theta=5", model), "");
  EXPECT_EQ(SimcReport(model).find("clamped"), std::string::npos);
  // h = 20: Kc = 1 / (100 x 20) = 0.0005, which rounds to a gain of 0.0;
  // tauI = min(1, 80) = 1, integral 1 / Kc = 2000 s, clamped to 49.9 s:
  // 2000 / 49.9 = 40.08 times SIMC's integral action.
  ASSERT_EQ(ParseModel("k=100 tau=1 theta=10", model), "");
  const std::string tiny = SimcReport(model);
  EXPECT_NE(tiny.find("gain 0.0005 rounds to 0.0: no proportional action"), std::string::npos)
      << tiny;
  EXPECT_NE(tiny.find("integral 2000 s clamped to 49.9 s: 40.1 times SIMC's integral action, "
                      "more aggressive than the rules"),
            std::string::npos)
      << tiny;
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
  // With no dead time tauc defaults to 0: nothing for the rules to go by.
  EXPECT_EQ(ParseModel("k=1 tau=1 theta=0", model).rfind("tauc + theta must be above 0", 0), 0u);
}

}  // namespace
}  // namespace tarnwick
