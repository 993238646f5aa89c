// Supply line: the relaxation solve, the actuator lag, the valve curve.
#include "sim/supply_line.h"

#include <cmath>

#include <gtest/gtest.h>

#include "base/model_constants.h"

namespace tarnwick {
namespace {

SimulationState Settled(float cv) {
  SimulationState s{};
  s.ValveCv = cv;
  for (int tick = 0; tick < 400; ++tick) SolveSupplyLine(s);
  return s;
}

TEST(SolveSupplyLine, FirstTicksFromRest) {
  SimulationState s{};
  SolveSupplyLine(s);  // Cv 0: every pass gives flow 0, replaced by 0.1
  EXPECT_EQ(s.SupplyFlow, 0.1);
  // The pressure closes 1/20 of its gap to the curve at q = 0.1 per pass.
  const double target = PumpCurvePressure(0.1);
  EXPECT_NEAR(s.PumpPressure, target * (1 - std::pow(0.95, 20)), 1e-9);
  EXPECT_NEAR(s.PumpPressure, 64.2, 0.05);
  s.ValveCv = kValveCvFloor;
  SolveSupplyLine(s);
  EXPECT_NEAR(s.PumpPressure, 87.7, 0.1);
}

TEST(SolveSupplyLine, SettledWorkingPoints) {
  const struct {
    float cv;
    double pressure, flow;
  } cases[] = {
      {0.1f, 100.9, 1.005},    // shut, leakage: a little under 101, close to 1.0
      {30.0f, 10.3, 96.4},     // fully open: the largest steady flow
      {11.25f, 50.5, 80.0},    // stem at 50 %
  };
  for (const auto& c : cases) {
    const SimulationState s = Settled(c.cv);
    EXPECT_NEAR(s.PumpPressure, c.pressure, 0.1) << c.cv;
    EXPECT_NEAR(s.SupplyFlow, c.flow, 0.1) << c.cv;
    EXPECT_NEAR(s.SupplyFlow, c.cv * std::sqrt(s.PumpPressure), 1e-6);
  }
}

TEST(SolveSupplyLine, FlowLimitedTo100WhileThePressureTrails) {
  // A fully open valve against the shut-off pressure passes 30 * 10 = 300
  // on the first pass; the limit holds it at 100 until the pressure falls.
  SimulationState s = Settled(kValveCvFloor);
  s.ValveCv = 30;
  SolveSupplyLine(s);
  EXPECT_LE(s.SupplyFlow, 100.0);
  EXPECT_GT(s.PumpPressure, 0.01);
  EXPECT_LT(s.PumpPressure, 100.9);
}

TEST(SolveSupplyLine, ExactArithmeticOfOnePass) {
  // The last bit depends on the order the curve is written in.
  SimulationState s{};
  s.ValveCv = 3.5f;
  s.PumpPressure = 77.125;
  double p = 77.125;
  double q = 0;
  for (int i = 0; i < 20; ++i) {
    q = 3.5 * std::sqrt(p);
    if (q > 100) q = 100;
    p = p + (100 + 0.905 * q - 0.01905 * (q * q) - p) / 20;
  }
  SolveSupplyLine(s);
  EXPECT_EQ(s.PumpPressure, p);
  EXPECT_EQ(s.SupplyFlow, q);
}

TEST(StepValveActuator, StepOfDemandThroughTwoLags) {
  SimulationState s{};
  s.TimeSlice = 0.25f;
  s.LagTime = 1;
  s.ValveDemand = 100;
  StepValveActuator(s);
  EXPECT_EQ(s.LagStage1, 25.0f);
  EXPECT_EQ(s.ValvePosition, 6.25f);
  for (int n = 2; n <= 12; ++n) {
    StepValveActuator(s);
    EXPECT_NEAR(s.LagStage1, 100 * (1 - std::pow(0.75, n)), 1e-4) << n;
  }
}

TEST(UpdateValveCv, CubicCurveWithLeakageFloor) {
  const struct {
    float position, cv;
  } cases[] = {
      {0, 0.1f}, {4.0f, 0.1f},  // floor governs below about 4.1 %
      {4.2f, 0.1036174f},       // just above it
      {50, 11.25f}, {100, 30.0f},
  };
  for (const auto& c : cases) {
    SimulationState s{};
    s.ValvePosition = c.position;
    UpdateValveCv(s);
    EXPECT_NEAR(s.ValveCv, c.cv, 1e-6) << c.position;
  }
}

}  // namespace
}  // namespace tarnwick
