// The PID level controller. Once per tick, with T = TimeSlice = 0.25 s,
// measured value PV (the tank level the previous tick left), set point SP,
// gain Kp, integral time Ti and derivative time Td (s), all signals in %:
//
//   e[k] = SP[k] - PV[k]                          control error
//   P[k] = Kp * e[k]                              proportional term
//   F[k] = F[k-1] + (PV[k] - F[k-1]) * T / Tf     PV through a first-order filter, Tf = 0.5 s
//   D[k] = -Td * (F[k] - F[k-1]) / T              derivative term, on the filtered PV
//   I[k] = I[k-1] + e[k] * T / Ti                 integral term (held or tracked, below)
//   u[k] = P[k] + I[k] + D[k]                     controller output, not limited
//
// - Parallel form: only P is multiplied by the gain; the integral and the
//   derivative terms are not. With Kp = 0 the output is I + D alone.
// - The derivative acts on the measurement only, never on the error, so a
//   set point step gives no derivative kick; the filter tames the step-wise
//   level.
// - Anti-wind-up by conditional integration: I[k] = I[k-1] while the last
//   output was beyond a limit and the error would drive it further out,
//   that is u[k-1] < 0 and e[k] < 0, or u[k-1] > 100 and e[k] > 0. The
//   tests are strict: at exactly 0 or 100, or with e = 0, it integrates.
// - Tracking in MANUAL: I[k] = MV - P[k] - D[k], so u[k] equals the
//   operator's valve demand MV and the integral's memory holds the balance.
//   Switching to AUTO is then bumpless: the first AUTO output differs from
//   the last manual demand only by the change of P and D and one integral
//   increment.
// - In AUTO the valve demand is MV = min(max(u, 0), 100), and the manual
//   output slider is moved to it.
// - Integral "Off" is Ti = 10000 s (model_constants.h).
#pragma once

#include <cstdint>

#include "base/model_constants.h"
#include "base/operator_panel.h"
#include "base/simulation_state.h"

namespace tarnwick {

// Slider position for a percentage: percent x 10 to the nearest integer,
// a half to the even neighbour (0.25 % -> 2, 0.75 % -> 8).
std::int16_t SliderPositionForPercent(float percent);

// One controller step, in the order above; shows the error (Text16), then
// the output and the three terms (Text15, Text17, Text18, Text19). In AUTO
// it writes ValveDemand and moves the MV slider VScroll1(1) to it, whose
// change handling runs inside this call. ValveDemand is limited to 0..100
// in both modes.
void StepController(SimulationState& s, OperatorPanel& panel);

}  // namespace tarnwick
