// The loop's picture for a handout: the Bode plot of L (its gain in dB and
// its phase in degrees against the frequency on a logarithmic scale) with
// the gain margin marked at the phase crossover and the phase margin at the
// gain crossover, and the Nyquist plot of L near -1 with the circle of
// radius 1 / Ms about -1 that the curve touches. The sine tests measured on
// the model are drawn over the computed curves as diamonds, so that a
// student sees that the analysis is the plant's.
#pragma once

#include <string>
#include <vector>

#include "lab/loop_analysis.h"

namespace tarnwick {

// The picture as one SVG document, under a title naming the scenario
// (`scenarioPath`, shown without its folder) and the tick.
std::string LoopSvg(const LoopAnalysis& analysis, const std::vector<SineTestPoint>& tests,
                    const std::string& scenarioPath);

}  // namespace tarnwick
