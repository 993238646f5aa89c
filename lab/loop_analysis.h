// The loop analysis at an operating point: why a tuning rings, in the terms
// of a control engineer's frequency-response tools.
//
// The plant is the model's own tick, linearised where a run left it: the
// state after a scenario's last tick, with the outlet valve and the set
// point where they stand. One tick of the model part (the supply line, the
// tank, the actuator's two lag stages, the valve's coefficient) is a map
//   x(k+1) = f(x(k), u(k)),  y(k) = level at the start of tick k,
// of the five values one tick hands the next, x = (first lag stage, stem
// position, valve coefficient, pump pressure, level), and the valve demand
// u. Its Jacobians A = df/dx and B = df/du at the operating point make the
// sampled plant P(z) = C (zI - A)^-1 B, C picking the level: the measured
// value of the next tick.
//
// The controller is the one of sim/controller.h as coded, in AUTO, without
// its output limits and its anti-wind-up (a linear loop has neither): with
// T = 0.25 s, q = 1/z and a derivative filter of Tf = 0.5 s (a = T / Tf),
//   u = -C(z) y,  C(z) = Kp + (T / Ti) / (1 - q) + (Td / T) (1 - q) a / (1 - (1 - a) q),
// P on the error, I the sum of error x T / Ti, D on the filtered measured
// value. The loop is L(z) = C(z) P(z), closed with a minus sign.
//
// From L on the unit circle, z = e^(jwT), 0 < w <= pi/T (the frequencies a
// sampled loop has; at pi/T, the Nyquist frequency, L is real):
//   gain margin   the factor by which the whole controller (GAIN times it,
//                 INTEGRAL over it, DERIVATIVE times it) may grow before
//                 the loop oscillates: 1 / |L| where L crosses the negative
//                 real axis, at the phase crossover w180; the loop then
//                 rings with the period 2 pi / w180;
//   phase margin  180 degrees + the phase of L where |L| = 1, the gain
//                 crossover: how much lag the loop could take there;
//   Ms            the largest |1 / (1 + L)|, the sensitivity's peak: 1 / Ms
//                 is how near L comes to -1, and a disturbance at that
//                 frequency is amplified Ms times.
// The closed loop's poles (eigenvalues of the plant with the controller's
// integral and filter) decide whether it is stable.
//
// Nothing here uses threads: the browser edition links it.
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "base/simulation_state.h"
#include "lab/scenario.h"

namespace tarnwick {

// x(k+1) = A x(k) + B u(k), y(k) = C x(k): a sampled system with one input
// and one output, one tick per step.
struct LinearPlant {
  int order = 0;
  std::vector<double> a;  // order x order, row by row
  std::vector<double> b;  // order
  std::vector<double> c;  // order
  double sampleTime = 0.25;  // s
};

// C (zI - A)^-1 B at z = e^(j w T), w in rad/s.
std::complex<double> Response(const LinearPlant& plant, double frequency);

// The controller as coded, linear: u = -C(z) y (the set point held).
struct LinearController {
  double gain = 0;            // Kp, on the error
  double integralTime = 0;    // Ti, s; infinity: no integral term at all
  double derivativeTime = 0;  // Td, s, on the filtered measured value
  double sampleTime = 0.25;   // T, s
  double filterTime = 0.5;    // Tf, s, of the derivative's filter
};

// The controller of a state: its gain, integral and derivative times and
// slice (the integral "Off", 10000 s, is the slow integral it is).
LinearController ControllerOf(const SimulationState& s);

// C(z) at z = e^(j w T).
std::complex<double> Response(const LinearController& controller, double frequency);

struct Loop {
  LinearPlant plant;
  LinearController controller;
};

// L(z) = C(z) P(z) at z = e^(j w T).
std::complex<double> Response(const Loop& loop, double frequency);

// The eigenvalues of a square matrix (row by row), by the QR algorithm.
std::vector<std::complex<double>> Eigenvalues(const std::vector<double>& matrix, int order);

// The closed loop's poles: the plant's states with the controller's
// integral (none for an infinite integral time) and filter.
std::vector<std::complex<double>> ClosedLoopPoles(const Loop& loop);

constexpr double kLowestFrequency = 1e-6;  // rad/s, where the search starts

struct LoopMargins {
  // L is 0 at every frequency: the output does not reach the level (the
  // valve shut within its leakage floor, the level held at a limit) or the
  // controller does nothing, and nothing closes the loop.
  bool open = false;
  bool stable = false;      // every closed-loop pole inside the unit circle
  double largestPole = 0;   // |z| of the closed loop's largest pole
  // Infinite where the curve never crosses the negative real axis; for an
  // unstable loop, the factor below 1 that would bring it to the edge. Its
  // frequency (rad/s) is 0 when the margin is infinite.
  double gainMargin = 0;
  double gainMarginFrequency = 0;
  // Degrees, the smallest over the gain crossovers, infinite where |L|
  // never crosses 1 (frequency 0).
  double phaseMargin = 0;
  double phaseMarginFrequency = 0;
  double maxSensitivity = 0;  // Ms
  double maxSensitivityFrequency = 0;

  // s, 2 pi / the gain margin's frequency; 0 when there is none.
  double OscillationPeriod() const;
  // s, the phase margin as dead time at its frequency (the lag a dead time
  // adds grows with the frequency): how much more dead time the loop takes
  // before it rings there; infinite with the phase margin.
  double DelayMargin() const;
};

// The margins of a loop over kLowestFrequency <= w <= pi/T.
LoopMargins Margins(const Loop& loop);

// The linearised tick: the plant and how well the tick is a smooth map
// where it was perturbed.
struct Linearisation {
  LinearPlant plant;
  // The half width of the perturbations, per input: the states, then u.
  std::array<double, 6> step{};
  // The largest fit residual over every output, in units of what a smooth
  // tick leaves (that output's rounding, plus 1e-4 of its change over the
  // window): below 1 where the tick is smooth; a limit of the model within
  // the window (the valve's leakage floor, say) leaves far more.
  double worstResidual = 0;
  bool smooth = true;
};

// The model part of the tick linearised at `s` (see the top of this file).
// Each input is perturbed on its own over a window of +/- 1 % for the lag
// stage, the stem, the level and the demand, +/- 1 for the pressure and
// +/- 0.1 for the valve's coefficient (at most half its value), moved inside
// 0..100 % for the level and the demand so that it meets no limit the
// operating point does not, at 1024 evenly spread steps, each taken as
// stored (a 32-bit field rounds it). Each output's change is fitted by a
// cubic in the step by least squares, whose slope at 0 is the derivative:
// the fit averages away the rounding of the 32-bit values the tick stores
// (a float's spacing is 4e-6 at a level of 50 %), which a difference of two
// ticks would divide by the step, and the cubic takes up the curvature (the
// valve's characteristic is itself a cubic). A window whose fit leaves more
// than a smooth tick would (a kink: the valve's leakage floor within reach)
// is halved, up to 7 times. Against derivatives of the same tick in double
// by complex steps, the plant's response comes out within about 1e-5 of
// itself from 0.1 to 12 rad/s at the lessons' operating points (5e-5 with
// the valve near fully open, where the curves bend most), and 1e-4 at
// 0.001 rad/s, where the tank's slow pole (1 - 5e-4 a tick) rests on the
// smallest entries.
Linearisation LinearisePlant(const SimulationState& s);

// Everything the runner and the page show about a loop at one tick.
struct LoopAnalysis {
  std::int64_t tick = 0;       // the state after this tick
  float level = 0;             // % at the end of the tick
  float setPoint = 0;          // %
  float outletOpening = 0;     // %
  float valveDemand = 0;       // % after the limits
  float controllerOutput = 0;  // % before them
  bool autoMode = false;
  bool overflowing = false;
  bool valveAtLeakage = false;  // the stem within the valve's leakage floor
  Linearisation linearisation;
  Loop loop;
  LoopMargins margins;
};

// The analysis of the loop in state `s`, after tick `tick`.
LoopAnalysis AnalyseLoop(const SimulationState& s, std::int64_t tick);

// The analysis where a run of `scenario` over `ticks` ticks leaves the
// loop. Returns an empty string, or why there is nothing to analyse.
std::string AnalyseAfterRun(const Scenario& scenario, std::int64_t ticks, LoopAnalysis& result);

// One sine test on the model: from where a run leaves the loop, the set
// point swung by a small sine through the set point's slider (an event each
// tick its position changes, as a scenario holds them), and the measured
// value y and the valve demand u recorded once the swing has settled. Each
// is fitted by least squares with a constant, a slope (a slow drift) and a
// sine and a cosine at the test's frequency over whole periods; their ratio
// is the plant measured, P = Y / U (exact in a closed loop as well: the set
// point drives both), and the loop L = C P with the controller as coded.
struct SineTestPoint {
  double frequency = 0;  // rad/s, 2 pi / (a whole number of ticks)
  double amplitude = 0;  // %, the set point's swing
  std::complex<double> plant;  // Y / U measured
  std::complex<double> loop;   // C(z) times that
};

// Sine tests after tick `ticks` of `scenario` at a dozen periods from 1.5 s
// to 100 s, each with an amplitude of 0.1 to 0.5 % (1 to 5 positions of the
// slider; the least where the loop swings the valve most). The analysis
// gives the controller, and the size of the swing to ask for. None for a
// loop that is not stable (or open): it would not settle into the swing.
std::vector<SineTestPoint> SineTests(const Scenario& scenario, std::int64_t ticks,
                                     const LoopAnalysis& analysis);

// The figures as text, each with its unit, headed by the operating point
// and the scenario's name (`scenarioPath`, shown without its folder).
std::string MarginsText(const LoopAnalysis& analysis, const std::string& scenarioPath);

// A header line and one row: the operating point (tick, level, set point,
// outlet valve, valve demand in %, auto 1 or 0), the controller (gain,
// integral_time_s, derivative_time_s), loop_open and stable (1 or 0), the
// closed loop's largest pole |z|, gain_margin (a factor; "inf" where there
// is none) and gain_margin_db, its frequency gain_margin_rad_s, the gain
// at which the loop oscillates (oscillation_gain, the controller's gain
// times the margin) and its period oscillation_period_s, phase_margin_deg
// ("inf" where |L| never crosses 1) at phase_margin_rad_s and as dead
// time, delay_margin_s, and max_sensitivity at max_sensitivity_rad_s. A
// frequency that does not apply is an empty cell; every number reads back
// to the double it was.
extern const char* const kMarginsCsvHeader;
std::string MarginsCsv(const LoopAnalysis& analysis);

}  // namespace tarnwick
