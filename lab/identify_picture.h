// The step test's picture for a handout: the measured value's change after
// the output step, as recorded, with the response of every fitted model
// drawn over it (the first-order lag, the integrator and the two lags, each
// with its dead time), so that a student sees where each model follows the
// plant and where it does not: the first-order fit's dead time standing in
// for the actuator's lags at the start, the integrator's straight line
// leaving the bend of the tank's slow lag.
#pragma once

#include <string>

#include "lab/identify.h"

namespace tarnwick {

// The plot's size in pixels, and where it puts a time (s after the step)
// and a change of the measured value (% of level): time to the right from
// 0 at the left edge to `seconds` at the right, change upwards from `low`
// at the bottom edge to `high` at the top.
constexpr double kStepPlotWidth = 640, kStepPlotHeight = 320;
struct StepPlotAxes {
  double seconds = 0;
  double low = 0, high = 0;
  double height = kStepPlotHeight;
  double Width() const { return kStepPlotWidth; }
  double X(double t) const { return t / seconds * kStepPlotWidth; }
  double Y(double change) const { return (high - change) / (high - low) * height; }
};

// The axes of a panel `height` high for a test's record and fits over the
// record's first `seconds` (at most the whole record): every curve there
// up and down within round steps of the grid.
StepPlotAxes StepPlotAxesOf(const Identification& result, double seconds, double height);
// The main panel's: the whole record, kStepPlotHeight high.
StepPlotAxes StepPlotAxesOf(const Identification& result);

// The picture as one SVG document: the plot of the whole record (id
// "step-plot") and below it the first 10 s enlarged ("step-start"), each
// with the record in grey under the fits in colour, one path per curve
// joining the curve's values at the record's sample times (from 0 at the
// step); a title, the axes' labels, and a legend naming each curve with its
// figures.
std::string IdentifySvg(const OperatingPoint& point, const Identification& result);

}  // namespace tarnwick
