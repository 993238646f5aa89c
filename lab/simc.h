// Tuning rules from a process model: Skogestad's SIMC rules (2003) for a
// first-order lag with dead time (optionally a second lag) and for an
// integrator with dead time, and their conversion to this controller.
//
// SIMC writes the controller in series form, acting on the error e:
//   u = Kc (1 + 1 / (tauI s)) (1 + tauD s) e
// This controller is parallel and only the P term carries the gain:
//   u = Gain e + (1 / IntegralTime) integral(e dt) - DerivativeTime dPV/dt
// Multiplying out the series form,
//   Kc (1 + tauD / tauI) e + (Kc / tauI) integral(e dt) + Kc tauD de/dt,
// so Gain = Kc (1 + tauD / tauI), IntegralTime = tauI / Kc and
// DerivativeTime = Kc tauD. With a constant set point de/dt = -dPV/dt, so
// the D term is the same; on a set-point step this controller gives no
// derivative kick where SIMC's would.
//
// Units: levels and outputs in %, so a first-order gain k is % of level per
// % of output and an integrator's gain is % of level per second per % of
// output (1/s); times in seconds.
#pragma once

#include <string>

#include "lab/lab_text.h"  // Short(), which the reports use

namespace tarnwick {

// A model's theta is the plant's dead time as the controller sees it, and
// nothing is added to it for the controller's sampling: the tick's lag
// stages act on the same tick's output, which makes up for the held output
// and the measured value taken at the tick's start. Linearised, the sampled
// plant from the valve demand to the measured value has the phase of its
// continuous description (two lags of 1 s and the tank) within 0.12 s of
// dead time at 0.1 rad/s and none at 1 rad/s, and a step test (--identify)
// fits a theta of the two lags' 2 s (1.94 to 2.07 s for steps of 1 %).

struct ProcessModel {
  bool integrating = false;
  double gain = 0;        // k: %/% (first order) or 1/s (integrating)
  double timeConstant = 0;   // tau, first order only, s
  double secondLag = 0;      // tau2, 0 for none, s
  double deadTime = 0;       // theta, s
  double closedLoopTime = -1;  // tauc, s; negative: the effective dead time
  bool derivativeAsked = false;  // tauD = tau2 even for tau2 below theta
};

// The model the rules are applied to: tau2 and tau in order (the larger is
// tau) and, for a tau2 below theta (unless a derivative is asked for),
// Skogestad's half rule: tau + tau2/2, theta + tau2/2, no tau2.
struct EffectiveModel {
  ProcessModel model;
  bool swapped = false;    // tau2 was the larger lag
  bool halfRule = false;   // tau2 folded into tau and theta
  double lagFolded = 0;    // the tau2 that was, s
};
EffectiveModel Effective(const ProcessModel& model);

// SIMC's settings, in its own series form.
struct SimcSettings {
  double tauc = 0;  // the closed-loop time constant used
  double theta = 0; // the effective dead time used
  double kc = 0;    // %/%
  double tauI = 0;  // s
  double tauD = 0;  // s
};

// This controller's settings, exact and on the sliders' grid.
struct ControllerSettings {
  double gain = 0, integralTime = 0, derivativeTime = 0;  // exact conversion
  int gainPosition = 0, integralPosition = 0, derivativePosition = 0;  // slider positions
  std::string clamped;  // which settings lay beyond a slider's range, or empty
  std::string rounded;  // an action that rounding to the slider takes away, or empty
};

// SIMC rules on the effective model, tauc defaulting to its dead time:
//   first order:  Kc = tau / (k (tauc + theta)), tauI = min(tau, 4 (tauc + theta)),
//                 tauD = tau2
//   integrating:  Kc = 1 / (k (tauc + theta)),   tauI = 4 (tauc + theta)
// The model must be valid (see CheckModel).
SimcSettings Simc(const ProcessModel& model);

// An empty string, or what is wrong with a model: the rules need a gain
// above 0, a time constant above 0, times of 0 or more and tauc + theta
// above 0.
std::string CheckModel(const ProcessModel& model);

// SIMC's series form in this controller's form, then rounded to the
// sliders' 0.1 steps (half to even) within their ranges: gain 0..10,
// integral 0.1..49.9 s, derivative 0..10 s.
ControllerSettings ToController(const SimcSettings& simc);

// "settings: gain G, integral I s, derivative D s", one decimal each.
std::string SettingsLine(const ControllerSettings& settings);

// Parses "k=K tau=T theta=D [tau2=T2] [tauc=C]" or
// "integrating k=K theta=D [tauc=C]", each with, for a lag, the word "pid"
// (derivative action even for a tau2 below the dead time) anywhere. The word
// "measured" is taken and does nothing: it marked a theta measured on this
// program, when a model written by hand had a controller's delay added,
// which the plant does not have. Returns an empty string or the error.
std::string ParseModel(const std::string& text, ProcessModel& model);

// The model, SIMC's settings, this controller's and the settings line, as
// the tool prints them.
std::string SimcReport(const ProcessModel& model);

}  // namespace tarnwick
