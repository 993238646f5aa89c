// Every constant of the model in one place: the timing, the plant's
// dimensions and characteristics, the limits that keep each value in
// range, and the controller's fixed numbers. Each is fixed when the program
// starts; nothing is configured.
//
// Units: levels, positions, set point, demand and controller terms in
// percent; flows and pressures in the model's own units (the pump gives at
// most 100 flow units, and 100 pressure units at zero flow); times as
// stated. The tank level in percent and the outlet head add up as one
// pressure drop.
//
// The curves are shared with the charts, which draw them. Powers bind
// first and are formed as products left to right (x^3 = (x * x) * x), so
// the model and the charts get the same last bit.
#pragma once

#include <cstdint>

namespace tarnwick {

// ---- Timing ---------------------------------------------------------------

// ms between ticks. The simulated time per tick, TimeSlice, is this / 1000
// (0.25 s), so the demonstration runs in real time while a tick takes less.
constexpr float kTickInterval = 250;

// The trend's scale: a grid division is 50 px wide and spans 5000 ms, so
// the picture scrolls one pixel per 100 ms.
constexpr float kTrendGridPitch = 50;   // px
constexpr float kTrendGridTime = 5000;  // ms

// ---- Supply line: pump, control valve, actuator -----------------------------

// Pump discharge pressure at flow q: 100 at shut-off, a maximum a little
// under 111 near q = 24 (0.905 / (2 x 0.01905)), 0 at q = 100. A typical
// fixed-speed centrifugal pump, scaled to the model's units.
constexpr double PumpCurvePressure(double q) {
  return 100 + 0.905 * q - 0.01905 * (q * q);
}

// Relaxation of the supply line: per tick, this many passes, each taking
// the flow the valve passes at the present pressure and moving the pressure
// 1/kSupplyRelaxation of the way to the pump curve at that flow. A counted
// loop without a convergence test; the working point carries over between
// ticks, so after a jump of the valve it settles over a few ticks.
constexpr int kSupplyPasses = 20;
constexpr double kSupplyRelaxation = 20;

// Guards of the relaxation. The pump curve reaches 0 at a flow of 100, so
// the flow stops there; a flow of 0 or less (the valve's Cv of 0 before the
// first tick has set it) becomes a trickle. The pressure limits are never
// reached: the first pass from rest gives about 5, and no pass can carry
// the pressure above the curve's highest value.
constexpr double kMaxSupplyFlow = 100;
constexpr double kNoFlowReplacement = 0.1;
constexpr double kMaxPumpPressure = 199;
constexpr double kMinPumpPressure = 0.01;

// Shape of both valves' flow characteristic at opening x (% open): 0 at
// x = 0, 100 at x = 100, rising throughout; a typical control valve's
// characteristic, slow to open at first.
constexpr double ValveShape(double x) {
  return 0.02 * (x * x) - 0.0001 * ((x * x) * x);
}

// Control valve flow coefficient at stem position x, before the leakage
// floor: 0 shut, 30 fully open.
constexpr double ControlValveCv(double x) { return ValveShape(x) * 0.3; }

// The shut control valve still leaks: its coefficient never falls below
// 0.1, a third of a percent of the fully open 30 (it governs for stem
// positions under about 4.1 %).
constexpr double kValveCvFloor = 0.1;

// s, time constant of each of the actuator's two first-order lags in series
// (a second-order lag of 2 x 1.0 s, as the diagram's lag box says): each
// stage closes TimeSlice / LagTime, a quarter, of its gap per tick.
constexpr float kLagTime = 1;

// ---- Tank and outlet line ---------------------------------------------------

// Area constant of the level balance: a net inflow of 10 flow units raises
// the level by 1 % per second.
constexpr float kTankArea = 10;

// Pressure units of fixed head down the outlet pipe, added to the level:
// the outflow depends on the level only weakly, 5 x sqrt(350) ~ 93.5 with the
// tank empty and 5 x sqrt(450) ~ 106 full, with the outlet valve wide open.
constexpr float kOutletHead = 350;

// Outlet valve flow coefficient at opening y: the control valve's shape
// scaled to 5 fully open, 0 shut tight (no leakage floor).
constexpr double OutletValveCv(double y) { return ValveShape(y) / 20; }

// Level limits, %: the balance may not take the level below kLowestLevel;
// above kFullLevel the tank overflows; under kEmptyBelowLevel the tank
// counts as empty, and the outlet flow readout shows the inflow.
constexpr double kLowestLevel = 0;
constexpr double kFullLevel = 100;
constexpr double kEmptyBelowLevel = 0.1;

// ---- Controller -------------------------------------------------------------

// s, time constant of the first-order filter on the measured value that the
// derivative acts on: with a 0.25 s slice the filter closes half of its gap
// each tick.
constexpr double kDerivativeFilterTime = 0.5;

// %, the limits of the valve demand, and the output beyond which the
// integral stops winding up.
constexpr double kMinOutput = 0;
constexpr double kMaxOutput = 100;

// The integral time slider's right end switches the integral action "Off",
// which is an integral time of 10000 s: the integral still moves, by one
// ten-thousandth of the error per second, too slowly to matter. The slider
// starts there.
constexpr std::int16_t kIntegralOffPosition = 500;
constexpr float kIntegralOffTime = 10000;  // s
// The word its readout shows there, and a screen reader says.
constexpr const char* kIntegralOffText = "Off";

// s, the shortest integral time (slider position 0 would otherwise divide
// by 0).
constexpr double kMinIntegralTime = 0.1;

}  // namespace tarnwick
