// Fits of the two models that describe a level loop's open-loop step
// response to a recorded one, by least squares:
//   first-order lag with dead time:  y(t) = K du (1 - exp(-(t - theta) / tau))
//   integrator with dead time:       y(t) = Ki du (t - theta)
// both 0 before t = theta. y is the change of the level since the step, in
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
  double timeConstant = 0;  // tau, s; 0 for the integrator
  double deadTime = 0;      // theta, s
  double rms = 0;           // root mean square of the residuals, % of level
  // Empty, or which parameter ended on its search's limit (and what that
  // says): such a fit is the best the search could do, not a minimum.
  std::string limit;
};

// Each fit searches the dead time over [0, half the record] and the time
// constant over [sampleTime / 100, 10^6 s]; the gain follows in closed form.
// A dead time or time constant within 1 % of a search limit other than a
// dead time of 0 is named in `limit`.
// The record needs at least 4 samples and a step other than 0.
ModelFit FitFirstOrder(const StepRecord& record);
ModelFit FitIntegrator(const StepRecord& record);

}  // namespace tarnwick
