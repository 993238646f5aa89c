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

// The six steps of a pass, written out from the model's equations: flow
// through the valve, its two limits, the pressure one twentieth of the way
// to the pump curve (100 + 0.905 q - 0.01905 q^2, the square formed first),
// the pressure's two limits.
void ReferenceSolve(double cv, double& p, double& q) {
  for (int pass = 0; pass < 20; ++pass) {
    q = cv * std::sqrt(p);
    if (q > 100) q = 100;
    if (q <= 0) q = 0.1;
    p = p + (100 + 0.905 * q - 0.01905 * (q * q) - p) / 20;
    if (p > 199) p = 199;
    if (p < 0.01) p = 0.01;
  }
}

// Each limit of the solve, from a state that reaches it; the last bit of
// both results depends on the order in which the curve is written.
TEST(SolveSupplyLine, LimitsAndExactArithmetic) {
  const struct {
    const char* what;
    float cv;
    double pressure;
    double flowAfter;  // < 0: only the exact comparison
  } cases[] = {
      {"inside every limit", 3.5f, 77.125, -1},
      // Wide open against the shut-off pressure: 30 x sqrt(100.9) = 301 on
      // the first pass; the pressure falls towards the curve's 0 at q = 100
      // by 5 % per pass and is still near 36 after the twentieth, where the
      // valve would pass 180: the flow ends at exactly 100.
      {"flow limited to 100 while the pressure trails", 30, 100.9, 100},
      // Shut: 0 flow becomes 0.1, the pressure climbs from rest.
      {"no flow at rest", 0, 0, 0.1},
      // Above the upper guard: the first pass lands at 199 and the others
      // move down from there.
      {"pressure limited to 199", 0.1f, 1000, -1},
      // A huge coefficient under the lower guard: every pass drives the
      // pressure towards 0 at q = 100 and the guard holds it at 0.01.
      {"pressure limited to 0.01", 2000, 0.005, 100},
  };
  for (const auto& c : cases) {
    SimulationState s{};
    s.ValveCv = c.cv;
    s.PumpPressure = c.pressure;
    double p = c.pressure, q = 0;
    ReferenceSolve(c.cv, p, q);
    SolveSupplyLine(s);
    EXPECT_EQ(s.PumpPressure, p) << c.what;
    EXPECT_EQ(s.SupplyFlow, q) << c.what;
    if (c.flowAfter >= 0) {
      EXPECT_EQ(s.SupplyFlow, c.flowAfter) << c.what;
    }
  }
  SimulationState s{};
  s.ValveCv = 2000;
  s.PumpPressure = 0.005;
  SolveSupplyLine(s);
  EXPECT_EQ(s.PumpPressure, 0.01);
  s.ValveCv = 30;
  s.PumpPressure = 100.9;
  SolveSupplyLine(s);
  EXPECT_NEAR(s.PumpPressure, 100.9 * std::pow(0.95, 20), 1e-9);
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
