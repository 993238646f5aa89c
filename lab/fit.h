// Fits of the models that describe a level loop's open-loop step response
// to a recorded one, by least squares:
//   first-order lag with dead time:  y(t) = K du (1 - exp(-(t - theta) / tau))
//   integrator with dead time:       y(t) = Ki du (t - theta)
//   two lags with dead time:         y(t) = K du (1 - (tau1 exp(-s / tau1) -
//                                                      tau2 exp(-s / tau2)) / (tau1 - tau2)),
//                                    s = t - theta, tau1 >= tau2 (for tau1 = tau2
//                                    its limit, 1 - (1 + s / tau) exp(-s / tau))
// all 0 before t = theta. y is the change of the level since the step, in
// %, du the step of the output in %, t the time since the step in s.
#pragma once

#include <string>
#include <vector>

namespace tarnwick {

struct StepRecord {
  double sampleTime = 0.25;    // s between samples
  double step = 0;             // du, % of output
  std::vector<double> change;  // y after 1, 2, ... samples, % of level
};

struct ModelFit {
  double gain = 0;          // K (%/%) or Ki (%/s per %)
  double timeConstant = 0;  // tau (tau1), s; 0 for the integrator
  double deadTime = 0;      // theta, s
  double rms = 0;           // root mean square of the residuals, % of level
  // Empty, or which parameter ended on its search's limit (and what that
  // says): such a fit is the best the search could do, not a minimum.
  std::string limit;
  double secondLag = 0;     // tau2, s, of the second-order fit (0 for the others)
  bool integrating = false;  // the integrator's fit

  // The fit's response y at t s after a step of du %.
  double Response(double du, double t) const;
};

// Each fit searches the dead time over [0, half the record] and the time
// constants over [sampleTime / 100, 10^6 s]; the gain follows in closed form.
// A dead time or time constant within 1 % of a search limit is named in


// The record needs at least 4 samples and a step other than 0.
ModelFit FitFirstOrder(const StepRecord& record);
ModelFit FitIntegrator(const StepRecord& record);

// The two-lag fit, searched from the first-order fit of the same record
// (`firstOrder`): its dead time is split between theta and a second lag in
// a few ways, and a Nelder-Mead simplex on (theta, ln tau1, ln tau2) goes
// down from each, with the gain in closed form; the best is searched once
// more from itself. Within the same limits as the first-order fit, with
// tau2 <= tau1. Its residual is the same measure as the other fits'. A tau2
// on its lower limit means no second lag shows: the first-order fit is the
// same model.
ModelFit FitSecondOrder(const StepRecord& record, const ModelFit& firstOrder);

}  // namespace tarnwick
