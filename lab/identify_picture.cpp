// The step test's record and its fits, drawn through an SVG canvas as lines.
#include "lab/identify_picture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "lab/lab_svg.h"
#include "lab/lab_text.h"

namespace tarnwick {
namespace {

// The panels' top-left corner on the figure: to the left there is room for the change labels,
// which end at kLeft - 6, and for the upright "% of level" at kLeft - 44; above, for the two title
// lines at y 18 and 34.
constexpr double kLeft = 72, kTop = 44;
// The enlarged panel covers this many seconds, or the whole record if that is shorter. kPanelGap
// holds the main panel's time labels (14 and 28 below it) and the start panel's caption, 8 above
// that panel.
constexpr double kStartSeconds = 10, kStartPlotHeight = 200, kPanelGap = 56;

constexpr Colour kGrid = Rgb(221, 221, 221);
constexpr Colour kAxis = Rgb(128, 128, 128);
constexpr Colour kRecord = Rgb(160, 160, 160);
constexpr Colour kFirstOrder = Rgb(0, 0, 192);
constexpr Colour kIntegrator = Rgb(0, 144, 0);
constexpr Colour kTwoLags = Rgb(208, 0, 0);

// The smallest of 1, 2 and 5 times a power of ten that cuts `span` into at
// most `most` steps.
double RoundStep(double span, int most) {
  // decade ≤ span/most < 10·decade, so k = 10 always gives at most `most` steps. For example, span
  // 37 with at most 8 steps: 37/8 = 4.625, so decade is 1; k = 1 gives 37 steps and k = 2 gives
  // 18.5, both too many; k = 5 gives 7.4, so the step is 5.
  const double decade = std::pow(10.0, std::floor(std::log10(span / most)));
  for (const double k : {1.0, 2.0, 5.0, 10.0}) {
    if (span / (k * decade) <= most) return k * decade;
  }
  return 10 * decade;
}

// A grid value's text: as many decimals as the step has.
std::string GridText(double value, double step) {
  // The decimals come from the step's leading decade: 0.5 or 0.2 give 1 decimal, 5 or 20 give 0.
  // The 1e-9 keeps a log10 that falls just below a whole number (0.1 as -1.0000…01) from adding a
  // decimal.
  const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  // Turns a negative zero into 0.0, so the zero line is never labelled "-0".
  return Fixed(value == 0 ? 0.0 : value, decimals);
}

// j = 0 is the moment of the step, and record.change[j - 1] is the sample at time j.
double SampleTime(const Identification& r, std::size_t j) {
  return static_cast<double>(j) * r.test.record.sampleTime;
}

void Line(SvgCanvas& canvas, double x1, double y1, double x2, double y2, Colour colour) {
  canvas.DrawLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                  static_cast<float>(y2), colour);
}

// The grid's steps of a panel: round times across, round changes up.
double TimeStep(const StepPlotAxes& axes) { return RoundStep(axes.seconds, 10); }
// At most 10 time intervals and 8 change intervals. DrawPanel's grid and IdentifySvg's labels both
// take their steps from these two functions, so each label sits on its line.
double ChangeStep(const StepPlotAxes& axes) { return RoundStep(axes.high - axes.low, 8); }

// One panel: the grid (0 darker), the record wide and light, then each
// fit over it, every curve from the step (0 at t = 0) through the record's
// sample times within the panel.
void DrawPanel(SvgCanvas& plot, const Identification& r, const StepPlotAxes& axes) {
  const StepRecord& record = r.test.record;
  const double timeStep = TimeStep(axes), changeStep = ChangeStep(axes);
  plot.SetLineWidth(1);
  // The time lines start one step in and stop short of `seconds`, so none is drawn on the panel's
  // left or right edge.
  for (double t = timeStep; t < axes.seconds; t += timeStep) {
    Line(plot, axes.X(t), 0, axes.X(t), axes.height, kGrid);
  }
  // The half-step slack keeps the top line when repeated addition lands just past `high`. The line
  // within half a step of 0 is the level before the step and is drawn darker.
  for (double v = axes.low; v <= axes.high + changeStep / 2; v += changeStep) {
    Line(plot, 0, axes.Y(v), axes.Width(), axes.Y(v),
         std::fabs(v) < changeStep / 2 ? kAxis : kGrid);
  }
  // Each curve starts at (0, 0), the step with no change yet. `value` takes the 1-based sample
  // index j.
  const auto curve = [&](const std::function<double(std::size_t)>& value, Colour colour,
                         int width) {
    plot.SetLineWidth(width);
    double x = axes.X(0), y = axes.Y(0);
    // Stops at the record's end or at the last sample inside the panel, so a panel ending between
    // two samples leaves its last part undrawn.
    for (std::size_t j = 1; j <= record.change.size() && SampleTime(r, j) <= axes.seconds; ++j) {
      const double nx = axes.X(SampleTime(r, j)), ny = axes.Y(value(j));
      Line(plot, x, y, nx, ny, colour);
      x = nx, y = ny;
    }
  };
  // The record is drawn first and 4 wide, so the 2-wide fits lie on top of it.
  curve([&](std::size_t j) { return record.change[j - 1]; }, kRecord, 4);
  const struct {
    const ModelFit* fit;
    Colour colour;
  } fits[] = {{&r.firstOrder, kFirstOrder}, {&r.integrator, kIntegrator},
              {&r.secondOrder, kTwoLags}};
  // Each fit's response to the record's own step size, at the record's sample times, so every
  // point compares with a recorded one.
  for (const auto& f : fits) {
    curve([&](std::size_t j) { return f.fit->Response(record.step, SampleTime(r, j)); },
          f.colour, 2);
  }
}

}  // namespace

StepPlotAxes StepPlotAxesOf(const Identification& r, double seconds, double height) {
  const StepRecord& record = r.test.record;
  StepPlotAxes axes;
  axes.height = height;
  // Caps the panel at the record's length, so the infinite `seconds` of the main panel's overload
  // means the whole record.
  axes.seconds = std::min(seconds, SampleTime(r, record.change.size()));
  // Both bounds start at 0, so the range always contains the zero line even when every value lies
  // on one side of it.
  double low = 0, high = 0;
  for (std::size_t j = 1; j <= record.change.size() && SampleTime(r, j) <= axes.seconds; ++j) {
    const double t = SampleTime(r, j);
    for (const double v : {record.change[j - 1], r.firstOrder.Response(record.step, t),
                           r.integrator.Response(record.step, t),
                           r.secondOrder.Response(record.step, t)}) {
      low = std::min(low, v), high = std::max(high, v);
    }
  }
  // A flat or empty stretch would give zero span: log10 of 0 in RoundStep and a division by zero
  // in Y. A range of one unit is used instead.
  if (!(high > low)) high = low + 1;
  // Low -0.3, high 4.2: the span of 4.5 gives a step of 1, so the axes run from -1 to 5.
  // ChangeStep later picks the grid step again from this widened range.
  const double step = RoundStep(high - low, 8);
  axes.low = std::floor(low / step) * step;
  axes.high = std::ceil(high / step) * step;
  return axes;
}

StepPlotAxes StepPlotAxesOf(const Identification& r) {
  return StepPlotAxesOf(r, std::numeric_limits<double>::infinity(), kStepPlotHeight);
}

std::string IdentifySvg(const OperatingPoint& p, const Identification& r) {
  const StepTest& test = r.test;
  const StepRecord& record = test.record;
  const StepPlotAxes axes = StepPlotAxesOf(r);
  // Two panels: the whole record, and its start enlarged, where the fits
  // part: the dead time and the lags before the level moves.
  const StepPlotAxes start = StepPlotAxesOf(r, kStartSeconds, kStartPlotHeight);
  // Each panel draws in its own coordinates, from 0 to its width and height. Picture places it at
  // (kLeft, top), so the figure's labels add kLeft and top to the axes' X and Y.
  SvgCanvas plot(kStepPlotWidth, kStepPlotHeight, Rgb(255, 255, 255));
  SvgCanvas startPlot(kStepPlotWidth, kStartPlotHeight, Rgb(255, 255, 255));
  DrawPanel(plot, r, axes);
  DrawPanel(startPlot, r, start);

  // The figure: title, the two panels with their scales, the legend below.
  const double startTop = kTop + kStepPlotHeight + kPanelGap;
  // The 48 holds the start panel's time labels and axis title, at 14 and 28 below it.
  const double legendTop = startTop + kStartPlotHeight + 48;
  // 24 of right margin; four legend rows of 18 each, plus 12 below.
  SvgFigure figure(kLeft + kStepPlotWidth + 24, legendTop + 4 * 18 + 12);
  figure.Text(kLeft, 18,
              "Step test: outlet valve " + Fixed(p.outletPosition / 10.0, 1, " %") + ", level " +
                  Fixed(test.levelBefore, 2, " %") + " held by an output of " +
                  Fixed(test.outputBefore, 2, " %") + ", stepped to " +
                  Fixed(test.outputAfter, 2, " %") + " (" + Format("%+.2f", record.step) + ")",
              13);
  figure.Text(kLeft, 34,
              "change of the measured value since the step, % of level; the fits' responses "
              "over the record",
              11);
  figure.Picture(plot, "step-plot", kLeft, kTop);
  figure.Text(kLeft, startTop - 8,
              "the first " + Short(start.seconds) + " s enlarged: the dead time and the lags", 11);
  figure.Picture(startPlot, "step-start", kLeft, startTop);
  for (const auto& [panel, top] : {std::pair{axes, kTop}, std::pair{start, startTop}}) {
    const double timeStep = TimeStep(panel), changeStep = ChangeStep(panel);
    // Time labels do include the panel's left and right edges, unlike the grid lines; the 1e-9
    // keeps the last one when the sum drifts just past the end.
    for (double t = 0; t <= panel.seconds + 1e-9; t += timeStep) {
      figure.Text(kLeft + panel.X(t), top + panel.height + 14, GridText(t, timeStep), 10,
                  "middle");
    }
    figure.Text(kLeft + kStepPlotWidth, top + panel.height + 28, "time after the step, s", 10,
                "end");
    for (double v = panel.low; v <= panel.high + changeStep / 2; v += changeStep) {
      figure.Text(kLeft - 6, top + panel.Y(v) + 4, GridText(v, changeStep), 10, "end");
    }
    // Rotated -90 about its own anchor point, so it reads upwards, centred on the panel's height.
    figure.Text(kLeft - 44, top + panel.height / 2, "% of level", 11, "middle", -90);
  }

  double y = legendTop;
  // Each row draws a 16 × 3 swatch in the curve's colour and then the text, moving down 18. The
  // four calls match the 4 * 18 in the figure's height.
  const auto legend = [&](Colour swatch, const std::string& text) {
    figure.Rect(kLeft, y - 6, 16, 3, swatch, swatch);
    figure.Text(kLeft + 22, y - 2, text, 11);
    y += 18;
  };
  const auto theta = [](const ModelFit& fit) { return DeadTimeText(fit); };
  const ModelFit& f = r.firstOrder;
  const ModelFit& i = r.integrator;
  const ModelFit& o = r.secondOrder;
  // The record's length is its sample count times its sample time.
  legend(kRecord, "record: the measured value minus " + Fixed(test.levelBefore, 2, " %") +
                      ", every " + Short(record.sampleTime) + " s for " +
                      Fixed(static_cast<double>(record.change.size()) * record.sampleTime, 2,
                            " s"));
  legend(kFirstOrder, "first-order lag with dead time: K " + Short(f.gain) + " %/%, tau " +
                          Short(f.timeConstant) + " s, theta " + theta(f) + "; residual " +
                          Short(f.rms) + " % rms");
  legend(kIntegrator, "integrator with dead time: Ki " + Short(i.gain) + " %/s per %, theta " +
                          theta(i) + "; residual " + Short(i.rms) + " % rms");
  legend(kTwoLags, "two lags with dead time: K " + Short(o.gain) + " %/%, tau1 " +
                       Short(o.timeConstant) + " s, tau2 " + Short(o.secondLag) + " s, theta " +
                       theta(o) + "; residual " + Short(o.rms) + " % rms");
  return figure.Document();
}

}  // namespace tarnwick
