// The loop's Bode and Nyquist plots, drawn through SVG canvases as lines.
#include "lab/loop_picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/model_constants.h"
#include "lab/lab_svg.h"
#include "lab/lab_text.h"

namespace tarnwick {
namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;

// Sizes in pixels.
constexpr double kLeft = 64, kTop = 44;
// Layout in pixels: each Bode panel is 640 by 190 with a 44 pixel gap between panels, and the
// Nyquist panel is a 320 pixel square.
constexpr double kBodeWidth = 640, kBodeHeight = 190, kPanelGap = 44;
constexpr double kNyquistSize = 320;
// The curve is sampled at 801 frequencies (0 to kCurvePoints inclusive), spaced evenly on the log
// scale.
constexpr int kCurvePoints = 800;

// The Nyquist plot's window on the complex plane: -1 and the curve near it.
constexpr double kReLow = -2.5, kReHigh = 1.0, kImHigh = 1.75;

constexpr Colour kGrid = Rgb(221, 221, 221);
constexpr Colour kAxis = Rgb(128, 128, 128);
constexpr Colour kCurve = Rgb(0, 0, 192);
constexpr Colour kMirror = Rgb(160, 160, 255);
constexpr Colour kMeasured = Rgb(208, 0, 0);
constexpr Colour kGainMarker = Rgb(0, 144, 0);
constexpr Colour kPhaseMarker = Rgb(224, 112, 0);
constexpr Colour kSensitivity = Rgb(192, 0, 192);
constexpr Colour kBlack = Rgb(0, 0, 0);

// |L| is floored at 1e-12 so a zero response gives -240 dB rather than the minus infinity of
// log10(0).
double Decibels(Complex l) { return 20 * std::log10(std::max(std::abs(l), 1e-12)); }
double Degrees(double radians) { return radians * 180 / kPi; }

// A small diamond about (x, y).
void Diamond(SvgCanvas& canvas, double x, double y, Colour colour) {
  constexpr double r = 4;
  // The canvas takes float coordinates, so every corner is narrowed once here.
  const auto f = [](double v) { return static_cast<float>(v); };
  canvas.DrawLine(f(x - r), f(y), f(x), f(y - r), colour);
  canvas.DrawLine(f(x), f(y - r), f(x + r), f(y), colour);
  canvas.DrawLine(f(x + r), f(y), f(x), f(y + r), colour);
  canvas.DrawLine(f(x), f(y + r), f(x - r), f(y), colour);
}

void Line(SvgCanvas& canvas, double x1, double y1, double x2, double y2, Colour colour) {
  canvas.DrawLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                  static_cast<float>(y2), colour);
}

// A circle as a polygon of 120 sides.
void Circle(SvgCanvas& canvas, double x, double y, double radius, Colour colour) {
  // 120 chords of 3 degrees each, drawn as separate lines.
  for (int i = 0; i < 120; ++i) {
    const double a = 2 * kPi * i / 120, b = 2 * kPi * (i + 1) / 120;
    Line(canvas, x + radius * std::cos(a), y + radius * std::sin(a), x + radius * std::cos(b),
         y + radius * std::sin(b), colour);
  }
}

// A frequency's text: "0.01", "1", "10".
std::string FrequencyText(double w) { return Format("%g", w); }

}  // namespace

std::string LoopSvg(const LoopAnalysis& a, const std::vector<SineTestPoint>& tests,
                    const std::string& scenarioPath) {
  const LoopMargins& m = a.margins;
  const LinearController& c = a.loop.controller;
  // The Nyquist frequency pi/T ends both Bode axes: 12.566 rad/s for T = 0.25 s.
  const double top = kPi / c.sampleTime;
  // From a decade at or below 0.01 rad/s, and a third of either crossover,
  // to the Nyquist frequency.
  double lowest = 0.01;
  // A margin's frequency is 0 when that margin is infinite, so only crossovers that exist can pull
  // the axis lower.
  for (const double w : {m.gainMarginFrequency, m.phaseMarginFrequency}) {
    if (w > 0) lowest = std::min(lowest, w / 3);
  }
  // Rounded down to a whole decade. A gain crossover at 0.02 rad/s gives 0.0067, then 0.001, so
  // the axis spans log10(12.566 / 0.001), about 4.1 decades.
  lowest = std::pow(10.0, std::floor(std::log10(lowest)));
  const double decades = std::log10(top / lowest);
  const auto frequencyX = [&](double w) { return std::log10(w / lowest) / decades * kBodeWidth; };

  // The curve, its phase unwrapped from the lowest frequency on, where it
  // starts between -270 and +90 degrees (an integral's -90 and a lag's
  // further -90 read below 0, not as +180).
  std::vector<double> w(kCurvePoints + 1), gain(w.size()), phase(w.size());
  std::vector<Complex> l(w.size());
  for (int i = 0; i <= kCurvePoints; ++i) {
    // The last sample is set to top itself, not computed through pow, so the curve ends exactly at
    // the Nyquist frequency despite rounding.
    w[i] = i == kCurvePoints ? top : lowest * std::pow(top / lowest, double(i) / kCurvePoints);
    l[i] = Response(a.loop, w[i]);
    gain[i] = Decibels(l[i]);
    const double angle = Degrees(std::arg(l[i]));
    if (i == 0) {
      // std::arg gives (-180, 180]. A first angle above 90 is read 360 lower, so the curve starts
      // in (-270, 90].
      phase[i] = angle > 90 ? angle - 360 : angle;
    } else {
      // std::remainder brings the angle step into [-180, 180], so the phase moves by the nearest
      // equivalent angle. After -170, an angle of +175 differs by 345, which reduces to -15 and
      // gives -185.
      phase[i] = phase[i - 1] + Degrees(std::remainder((angle - phase[i - 1]) * kPi / 180, 2 * kPi));
    }
  }
  // The phase the curve has at w, for a measured point to be drawn on the
  // same branch.
  const auto curvePhase = [&](double frequency, Complex at) {
    const Complex computed = Response(a.loop, frequency);
    // The grid sample at or just below the frequency, clamped into 0..kCurvePoints for tests
    // outside the plotted span.
    const auto i = static_cast<std::size_t>(std::clamp(
        std::log10(frequency / lowest) / decades * kCurvePoints, 0.0, double(kCurvePoints)));
    // The computed angle at this frequency is moved onto the branch of the neighbouring curve
    // sample.
    const double near = phase[i] + Degrees(std::remainder(
                                       std::arg(computed) - phase[i] * kPi / 180, 2 * kPi));
    // The measured point's offset from the computed response is added as an angle, so a point near
    // the curve is drawn beside it rather than 360 degrees away.
    return near + Degrees(std::arg(at / computed));
  };

  // Ranges: whole 20 dB steps about the curve (within +/-80 dB, 0 dB in
  // them), whole 45 degree steps about the phase (-180 in them).
  double gainTop = 20, gainBottom = -20, phaseTop = -90, phaseBottom = -270;
  for (std::size_t i = 0; i < w.size(); ++i) {
    // Ranges start at +/-20 dB and -90..-270 degrees, so 0 dB and -180 are always inside. A peak
    // of 33 dB raises the top to ceil(1.65) x 20 = 40; the gain range is capped at +/-80 dB but
    // the phase range is not.
    gainTop = std::max(gainTop, std::min(80.0, std::ceil(gain[i] / 20) * 20));
    gainBottom = std::min(gainBottom, std::max(-80.0, std::floor(gain[i] / 20) * 20));
    phaseTop = std::max(phaseTop, std::ceil(phase[i] / 45) * 45);
    phaseBottom = std::min(phaseBottom, std::floor(phase[i] / 45) * 45);
  }
  // SVG y grows downwards, so the range's top maps to 0 and its bottom to kBodeHeight.
  const auto gainY = [&](double db) { return (gainTop - db) / (gainTop - gainBottom) * kBodeHeight; };
  const auto phaseY = [&](double deg) {
    return (phaseTop - deg) / (phaseTop - phaseBottom) * kBodeHeight;
  };

  SvgCanvas gainPlot(kBodeWidth, kBodeHeight, Rgb(255, 255, 255));
  SvgCanvas phasePlot(kBodeWidth, kBodeHeight, Rgb(255, 255, 255));
  SvgCanvas nyquist(kNyquistSize, kNyquistSize, Rgb(255, 255, 255));
  // Grids: every decade (and 2 and 5 of it, lighter) across both Bode
  // plots; 20 dB and 45 degrees up them; 0 dB and -180 degrees darker.
  for (SvgCanvas* plot : {&gainPlot, &phasePlot}) {
    plot->SetLineWidth(1);
    // The 1.0001 allows for rounding in repeated multiplication by 10, so a decade equal to top
    // still gets its line.
    for (double decade = lowest; decade <= top * 1.0001; decade *= 10) {
      for (const double k : {1.0, 2.0, 5.0}) {
        const double f = decade * k;
        if (f > top) break;
        Line(*plot, frequencyX(f), 0, frequencyX(f), kBodeHeight, k == 1 ? kAxis : kGrid);
      }
    }
  }
  for (double db = gainBottom; db <= gainTop; db += 20) {
    Line(gainPlot, 0, gainY(db), kBodeWidth, gainY(db), db == 0 ? kAxis : kGrid);
  }
  for (double deg = phaseBottom; deg <= phaseTop; deg += 45) {
    Line(phasePlot, 0, phaseY(deg), kBodeWidth, phaseY(deg), deg == -180 ? kAxis : kGrid);
  }
  // The Nyquist plot's axes, the unit circle and, about -1, the circle of
  // radius 1 / Ms.
  const double scale = kNyquistSize / (kReHigh - kReLow);
  const auto reX = [&](double re) { return (re - kReLow) * scale; };
  const auto imY = [&](double im) { return (kImHigh - im) * scale; };
  nyquist.SetLineWidth(1);
  for (double re = -2; re <= 1; re += 1) Line(nyquist, reX(re), 0, reX(re), kNyquistSize, kGrid);
  for (double im = -1; im <= 1; im += 1) Line(nyquist, 0, imY(im), kNyquistSize, imY(im), kGrid);
  Line(nyquist, reX(0), 0, reX(0), kNyquistSize, kAxis);
  Line(nyquist, 0, imY(0), kNyquistSize, imY(0), kAxis);
  // The unit circle, radius one unit about the origin; |L| = 1 where the curve meets it.
  Circle(nyquist, reX(0), imY(0), scale, kGrid);

  // For an open loop no curve, margin or test is drawn, leaving the axes and the cross at -1.
  if (!m.open) {
    // Its radius is 1 / Ms in plane units, so the curve's closest approach to -1 touches this
    // circle.
    Circle(nyquist, reX(-1), imY(0), scale / m.maxSensitivity, kSensitivity);
    // The curve for negative frequencies, its mirror, thin and light; then
    // for positive ones.
    for (const bool mirror : {true, false}) {
      // The mirror is the complex conjugate, the curve for negative frequencies. It is drawn first
      // so the positive branch lies over it.
      nyquist.SetLineWidth(mirror ? 1 : 2);
      for (std::size_t i = 1; i < w.size(); ++i) {
        const double sign = mirror ? -1 : 1;
        Line(nyquist, reX(l[i - 1].real()), imY(sign * l[i - 1].imag()), reX(l[i].real()),
             imY(sign * l[i].imag()), mirror ? kMirror : kCurve);
      }
    }
    gainPlot.SetLineWidth(2);
    phasePlot.SetLineWidth(2);
    for (std::size_t i = 1; i < w.size(); ++i) {
      Line(gainPlot, frequencyX(w[i - 1]), gainY(gain[i - 1]), frequencyX(w[i]), gainY(gain[i]),
           kCurve);
      Line(phasePlot, frequencyX(w[i - 1]), phaseY(phase[i - 1]), frequencyX(w[i]),
           phaseY(phase[i]), kCurve);
    }
    // The margins: the gain margin from the curve up (or down) to 0 dB at
    // the phase crossover, the phase margin from -180 degrees to the curve
    // at the gain crossover, each with a thin line through the other plot.
    if (m.gainMarginFrequency > 0) {
      const double x = frequencyX(m.gainMarginFrequency);
      gainPlot.SetLineWidth(3);
      // At the phase crossover |L| = 1 / GM, whose level is -20 log10 GM. A margin of 2 draws a
      // bar from -6.02 dB up to 0 dB; a margin below 1 draws it downwards.
      Line(gainPlot, x, gainY(-20 * std::log10(m.gainMargin)), x, gainY(0), kGainMarker);
      phasePlot.SetLineWidth(1);
      Line(phasePlot, x, 0, x, kBodeHeight, kGainMarker);
      nyquist.SetLineWidth(2);
      // The curve crosses the negative real axis at -1 / GM, marked there.
      Diamond(nyquist, reX(-1 / m.gainMargin), imY(0), kGainMarker);
    }
    if (m.phaseMarginFrequency > 0) {
      const double x = frequencyX(m.phaseMarginFrequency);
      phasePlot.SetLineWidth(3);
      // From -180 to -180 + PM, the curve's phase at the gain crossover.
      Line(phasePlot, x, phaseY(-180), x, phaseY(-180 + m.phaseMargin), kPhaseMarker);
      gainPlot.SetLineWidth(1);
      Line(gainPlot, x, 0, x, kBodeHeight, kPhaseMarker);
    }
    // The sine tests, over the curves.
    for (SvgCanvas* plot : {&gainPlot, &phasePlot, &nyquist}) plot->SetLineWidth(2);
    for (const SineTestPoint& p : tests) {
      const double x = frequencyX(p.frequency);
      Diamond(gainPlot, x, gainY(Decibels(p.loop)), kMeasured);
      Diamond(phasePlot, x, phaseY(curvePhase(p.frequency, p.loop)), kMeasured);
      Diamond(nyquist, reX(p.loop.real()), imY(p.loop.imag()), kMeasured);
    }
  }
  // -1 as a cross.
  nyquist.SetLineWidth(2);
  // A cross 5 pixels each way about -1, drawn whether or not the loop is open.
  Line(nyquist, reX(-1) - 5, imY(0) - 5, reX(-1) + 5, imY(0) + 5, kBlack);
  Line(nyquist, reX(-1) - 5, imY(0) + 5, reX(-1) + 5, imY(0) - 5, kBlack);

  // The figure: the two Bode plots above, the Nyquist plot below left and
  // the figures and the legend beside it.
  const double phaseTopY = kTop + kBodeHeight + kPanelGap;
  // Panels stack from the top: gain at 44, phase at 278, Nyquist at 520, and the figure is 880
  // high and 728 wide.
  const double nyquistTop = phaseTopY + kBodeHeight + kPanelGap + 8;
  const double height = nyquistTop + kNyquistSize + 40;
  SvgFigure figure(kLeft + kBodeWidth + 24, height);
  // rfind gives npos on a path without '/', and npos + 1 wraps to 0, so the whole name is shown.
  // Time is tick x 0.25 s, and an integral time at or above kIntegralOffTime reads "Off".
  figure.Text(kLeft, 22,
              "Loop of " + Printable(scenarioPath.substr(scenarioPath.rfind('/') + 1), 60) +
                  " after tick " + std::to_string(a.tick) + " (" +
                  Fixed(static_cast<double>(a.tick) * 0.25, 2, " s") + "): gain " + Short(c.gain) +
                  ", integral " +
                  (c.integralTime >= kIntegralOffTime ? std::string("Off")
                                                      : Short(c.integralTime) + " s") +
                  ", derivative " +
                  Short(c.derivativeTime) + " s" + (a.autoMode ? "" : " (MANUAL, as if AUTO)"),
              13);
  figure.Picture(gainPlot, "bode-gain", kLeft, kTop);
  figure.Picture(phasePlot, "bode-phase", kLeft, phaseTopY);
  figure.Picture(nyquist, "nyquist", kLeft, nyquistTop);
  figure.Text(kLeft + kBodeWidth / 2, kTop - 6, "gain of L, dB", 11, "middle");
  figure.Text(kLeft + kBodeWidth / 2, phaseTopY - 6, "phase of L, degrees", 11, "middle");
  for (double db = gainBottom; db <= gainTop; db += 20) {
    figure.Text(kLeft - 6, kTop + gainY(db) + 4, Format("%.0f", db), 10, "end");
  }
  // Phase labels every 90 degrees, starting at the first multiple of 90 at or above the bottom,
  // while grid lines are every 45.
  for (double deg = std::ceil(phaseBottom / 90) * 90; deg <= phaseTop; deg += 90) {
    figure.Text(kLeft - 6, phaseTopY + phaseY(deg) + 4, Format("%.0f", deg), 10, "end");
  }
  for (double decade = lowest; decade <= top * 1.0001; decade *= 10) {
    figure.Text(kLeft + frequencyX(decade), phaseTopY + kBodeHeight + 14, FrequencyText(decade),
                10, "middle");
  }
  figure.Text(kLeft + kBodeWidth, phaseTopY + kBodeHeight + 28,
              "frequency, rad/s (to the Nyquist frequency, " + Short(top) + ")", 10, "end");
  for (double re = -2; re <= 1; re += 1) {
    figure.Text(kLeft + reX(re), nyquistTop + kNyquistSize + 14, Format("%.0f", re), 10, "middle");
  }
  for (double im = -1; im <= 1; im += 1) {
    figure.Text(kLeft - 6, nyquistTop + imY(im) + 4, Format("%.0f", im), 10, "end");
  }
  figure.Text(kLeft + kNyquistSize, nyquistTop + kNyquistSize + 28, "Nyquist plot: Re L, Im L",
              10, "end");

  // The figures and the legend.
  const double x = kLeft + kNyquistSize + 24;
  double y = nyquistTop + 12;
  // Each legend row has a bar swatch, or a small square for the items drawn as diamonds, then its
  // text, and moves y down 18 pixels.
  const auto line = [&](const std::string& text, Colour swatch, bool diamond = false) {
    if (diamond) {
      figure.Rect(x + 5, y - 8, 6, 6, swatch, swatch);
    } else {
      figure.Rect(x, y - 6, 16, 3, swatch, swatch);
    }
    figure.Text(x + 22, y - 2, text, 11);
    y += 18;
  };
  if (m.open) {
    figure.Text(x, y, "the loop is open: L is 0 here", 12);
    y += 20;
  } else {
    line("L computed: the tick linearised", kCurve);
    if (!tests.empty()) line("L measured: set-point sines on the model", kMeasured, true);
    // An infinite margin is written as "inf", with no dB figure or frequency.
    line(std::isinf(m.gainMargin)
             ? std::string("gain margin inf")
             : "gain margin " + Short(m.gainMargin) + " (" +
                   Format("%.2f", 20 * std::log10(m.gainMargin)) + " dB) at " +
                   Short(m.gainMarginFrequency) + " rad/s",
         kGainMarker);
    line(std::isinf(m.phaseMargin) ? std::string("phase margin inf")
                                   : "phase margin " + Format("%.1f", m.phaseMargin) +
                                         " deg at " + Short(m.phaseMarginFrequency) + " rad/s",
         kPhaseMarker);
    line("Ms " + Short(m.maxSensitivity) + " at " + Short(m.maxSensitivityFrequency) +
             " rad/s: the circle 1/Ms about -1",
         kSensitivity);
    y += 6;
    if (!std::isinf(m.gainMargin)) {
      figure.Text(x, y, "at the gain margin the loop rings with a period", 11);
      y += 16;
      // Period 2 pi / w180 of the ring at the phase crossover.
      figure.Text(x, y, "of " + Short(m.OscillationPeriod()) + " s", 11);
      y += 20;
    }
    figure.Text(x, y, std::string(m.stable ? "stable" : "UNSTABLE") +
                          ": the closed loop's largest pole at |z| " +
                          Format("%.6f", m.largestPole), 11);
    y += 24;
    // A stable loop with no tests gets no note here; only the unstable case is explained.
    if (tests.empty() && !m.stable) {
      figure.Text(x, y, "no sine tests: an unstable loop never settles into", 11);
      y += 16;
      figure.Text(x, y, "the swing", 11);
    }
    if (!tests.empty()) {
      double worstGain = 0, worstPhase = 0;
      for (const SineTestPoint& p : tests) {
        // The ratio of measured to computed L gives the deviation directly: its dB is the gain
        // error and its angle the phase error, and each list keeps the worst absolute value.
        const Complex ratio = p.loop / Response(a.loop, p.frequency);
        worstGain = std::max(worstGain, std::fabs(Decibels(ratio)));
        worstPhase = std::max(worstPhase, std::fabs(Degrees(std::arg(ratio))));
      }
      figure.Text(x, y, std::to_string(tests.size()) + " sine tests, the set point swung by 0.1 to 0.5 %:", 11);
      y += 16;
      figure.Text(x, y, "within " + Format("%.2f", worstGain) + " dB and " +
                            Format("%.2f", worstPhase) + " deg of the computed curve", 11);
    }
  }
  // The SVG text of the whole figure, panels and labels together.
  return figure.Document();
}

}  // namespace tarnwick
