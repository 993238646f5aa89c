// The plant's fixed characteristics, shared by the model and the chart
// drawings. Powers bind first and are formed as products left to right
// (x^3 = (x * x) * x), so every caller gets the same last bit.
#pragma once

namespace tarnwick {

// Pump discharge pressure at flow q: 100 at shut-off, a maximum a little
// under 111 near q = 24, 0 at q = 100.
constexpr double PumpCurvePressure(double q) {
  return 100 + 0.905 * q - 0.01905 * (q * q);
}

// Shape shared by both valves: 0 at x = 0, 100 at x = 100 (x in % open).
constexpr double ValveShape(double x) {
  return 0.02 * (x * x) - 0.0001 * ((x * x) * x);
}

// Control valve flow coefficient at stem position x, before the leakage
// floor: 0 shut, 30 fully open.
constexpr double ControlValveCv(double x) { return ValveShape(x) * 0.3; }

// Outlet valve flow coefficient at opening y: 0 shut tight, 5 fully open.
constexpr double OutletValveCv(double y) { return ValveShape(y) / 20; }

}  // namespace tarnwick
