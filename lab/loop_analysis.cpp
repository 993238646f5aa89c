// The loop analysis: the tick linearised, the controller's response, the
// margins and their text.
#include "lab/loop_analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "base/model_constants.h"
#include "lab/lab_text.h"
#include "lab/trace_run.h"
#include "tick/headless_panel.h"
#include "tick/tick.h"

namespace tarnwick {
namespace {

using Complex = std::complex<double>;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kPi = std::numbers::pi;

// 1 - e^(-j theta) and e^(j theta) - 1, written so that a small angle keeps
// its digits: 1 - cos theta = 2 sin^2(theta / 2).
Complex OneMinusDelay(double theta) {
  const double half = std::sin(theta / 2);
  return {2 * half * half, std::sin(theta)};
}
Complex ZMinusOne(double theta) {
  const double half = std::sin(theta / 2);
  return {-2 * half * half, std::sin(theta)};
}

// Solves m x = v (m n x n, row by row) by Gaussian elimination with partial
// pivoting; m and v are overwritten. A singular m gives an infinite x.
std::vector<Complex> Solve(std::vector<Complex> m, std::vector<Complex> v, int n) {
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int row = col + 1; row < n; ++row) {
      if (std::abs(m[row * n + col]) > std::abs(m[pivot * n + col])) pivot = row;
    }
    if (pivot != col) {
      for (int k = 0; k < n; ++k) std::swap(m[col * n + k], m[pivot * n + k]);
      std::swap(v[col], v[pivot]);
    }
    const Complex diagonal = m[col * n + col];
    if (diagonal == Complex(0, 0)) return std::vector<Complex>(n, Complex(kInfinity, 0));
    for (int row = col + 1; row < n; ++row) {
      const Complex factor = m[row * n + col] / diagonal;
      if (factor == Complex(0, 0)) continue;
      for (int k = col; k < n; ++k) m[row * n + k] -= factor * m[col * n + k];
      v[row] -= factor * v[col];
    }
  }
  std::vector<Complex> x(n);
  for (int row = n - 1; row >= 0; --row) {
    Complex sum = v[row];
    for (int k = row + 1; k < n; ++k) sum -= m[row * n + k] * x[k];
    x[row] = sum / m[row * n + row];
  }
  return x;
}

}  // namespace

// ---- The plant, the controller and the loop ---------------------------------

Complex Response(const LinearPlant& p, double frequency) {
  const int n = p.order;
  const double theta = frequency * p.sampleTime;
  // zI - A = (z - 1) I + (I - A): a pole near 1 (the tank's) keeps its
  // digits at low frequencies.
  const Complex zMinusOne = ZMinusOne(theta);
  std::vector<Complex> m(static_cast<std::size_t>(n * n));
  for (int row = 0; row < n; ++row) {
    for (int col = 0; col < n; ++col) {
      const double identity = row == col ? 1 : 0;
      m[row * n + col] = Complex(identity - p.a[row * n + col], 0) +
                         (row == col ? zMinusOne : Complex(0, 0));
    }
  }
  std::vector<Complex> b(p.b.begin(), p.b.end());
  const std::vector<Complex> x = Solve(std::move(m), std::move(b), n);
  Complex y = 0;
  for (int k = 0; k < n; ++k) y += p.c[k] * x[k];
  return y;
}

LinearController ControllerOf(const SimulationState& s) {
  return {.gain = s.Gain,
          .integralTime = s.IntegralTime,
          .derivativeTime = s.DerivativeTime,
          .sampleTime = s.TimeSlice,
          .filterTime = kDerivativeFilterTime};
}

Complex Response(const LinearController& c, double frequency) {
  const double t = c.sampleTime;
  const double theta = frequency * t;
  const Complex difference = OneMinusDelay(theta);  // 1 - q
  const Complex q = std::polar(1.0, -theta);
  Complex response = c.gain;
  if (std::isfinite(c.integralTime)) response += (t / c.integralTime) / difference;
  if (c.derivativeTime != 0) {
    const double a = t / c.filterTime;
    response += (c.derivativeTime / t) * difference * a / (1.0 - (1 - a) * q);
  }
  return response;
}

Complex Response(const Loop& loop, double frequency) {
  return Response(loop.controller, frequency) * Response(loop.plant, frequency);
}

// ---- Eigenvalues and the closed loop's poles --------------------------------

std::vector<Complex> Eigenvalues(const std::vector<double>& matrix, int n) {
  std::vector<Complex> h(matrix.begin(), matrix.end());
  auto at = [&](int row, int col) -> Complex& { return h[row * n + col]; };
  // A rotation [c s; -conj(s) c] (c real) that takes (x, y) to (r, 0).
  struct Rotation {
    double c;
    Complex s;
  };
  auto rotation = [](Complex x, Complex y) {
    const double norm = std::hypot(std::abs(x), std::abs(y));
    if (norm == 0) return Rotation{1, 0};
    if (std::abs(x) == 0) return Rotation{0, std::conj(y) / std::abs(y)};
    const Complex phase = x / std::abs(x);
    return Rotation{std::abs(x) / norm, phase * std::conj(y) / norm};
  };
  // Rows i, j by the rotation from the left, over columns [from, to].
  auto left = [&](const Rotation& r, int i, int j, int from, int to) {
    for (int k = from; k <= to; ++k) {
      const Complex x = at(i, k), y = at(j, k);
      at(i, k) = r.c * x + r.s * y;
      at(j, k) = -std::conj(r.s) * x + r.c * y;
    }
  };
  // Columns i, j by its conjugate transpose from the right, over rows [from, to].
  auto right = [&](const Rotation& r, int i, int j, int from, int to) {
    for (int k = from; k <= to; ++k) {
      const Complex x = at(k, i), y = at(k, j);
      at(k, i) = r.c * x + std::conj(r.s) * y;
      at(k, j) = -r.s * x + r.c * y;
    }
  };
  // Upper Hessenberg form by rotations (a similarity: the eigenvalues stay).
  for (int col = 0; col + 2 < n; ++col) {
    for (int row = n - 1; row > col + 1; --row) {
      const Rotation r = rotation(at(row - 1, col), at(row, col));
      left(r, row - 1, row, 0, n - 1);
      right(r, row - 1, row, 0, n - 1);
      at(row, col) = 0;
    }
  }
  // Shifted QR steps on the active block [low, high], which shrinks as its
  // last subdiagonal element vanishes.
  std::vector<Complex> values(static_cast<std::size_t>(n));
  constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
  int high = n - 1;
  int iterations = 0;
  while (high >= 0) {
    int low = high;
    while (low > 0 && std::abs(at(low, low - 1)) >
                          kEpsilon * (std::abs(at(low, low)) + std::abs(at(low - 1, low - 1)))) {
      --low;
    }
    if (low == high || iterations > 1000) {
      values[high] = at(high, high);
      --high;
      iterations = 0;
      continue;
    }
    // Wilkinson's shift: the eigenvalue of the trailing 2 x 2 nearer its
    // last diagonal element; now and then an exceptional one, which breaks
    // a cycle.
    const Complex a = at(high - 1, high - 1), b = at(high - 1, high), c = at(high, high - 1),
                  d = at(high, high);
    const Complex mean = (a + d) / 2.0;
    const Complex root = std::sqrt((a - d) * (a - d) / 4.0 + b * c);
    Complex shift = std::abs(mean + root - d) < std::abs(mean - root - d) ? mean + root : mean - root;
    if (iterations % 11 == 10) shift = d + std::abs(c);
    ++iterations;
    for (int k = low; k <= high; ++k) at(k, k) -= shift;
    std::vector<Rotation> rotations;
    for (int k = low; k < high; ++k) {
      const Rotation r = rotation(at(k, k), at(k + 1, k));
      left(r, k, k + 1, k, high);
      at(k + 1, k) = 0;
      rotations.push_back(r);
    }
    for (int k = low; k < high; ++k) {
      right(rotations[k - low], k, k + 1, low, std::min(k + 2, high));
    }
    for (int k = low; k <= high; ++k) at(k, k) += shift;
  }
  return values;
}

std::vector<Complex> ClosedLoopPoles(const Loop& loop) {
  // The controller's states: the integral I and the filtered value F. With
  // e = -y (the set point held) and a = T / Tf:
  //   F' = (1 - a) F + a y,  D = -(Td / T) a (y - F),
  //   I' = I - (T / Ti) y,   u = -Kp y + I' + D,
  //   x' = A x + B u.
  const LinearPlant& p = loop.plant;
  const LinearController& c = loop.controller;
  const int n = p.order;
  const bool integral = std::isfinite(c.integralTime);
  const int size = n + 1 + (integral ? 1 : 0);
  const int iIndex = n + 1, fIndex = n;
  const double t = c.sampleTime, a = t / c.filterTime;
  const double dGain = c.derivativeTime / t * a;
  const double iGain = integral ? t / c.integralTime : 0;
  // u = k_y y + (I) + dGain F, y = C x.
  const double ky = -c.gain - iGain - dGain;
  std::vector<double> m(static_cast<std::size_t>(size * size), 0.0);
  auto at = [&](int row, int col) -> double& { return m[row * size + col]; };
  for (int row = 0; row < n; ++row) {
    for (int col = 0; col < n; ++col) at(row, col) = p.a[row * n + col] + p.b[row] * ky * p.c[col];
    at(row, fIndex) = p.b[row] * dGain;
    if (integral) at(row, iIndex) = p.b[row];
  }
  for (int col = 0; col < n; ++col) at(fIndex, col) = a * p.c[col];
  at(fIndex, fIndex) = 1 - a;
  if (integral) {
    for (int col = 0; col < n; ++col) at(iIndex, col) = -iGain * p.c[col];
    at(iIndex, iIndex) = 1;
  }
  return Eigenvalues(m, size);
}

// ---- Margins -----------------------------------------------------------------

double LoopMargins::OscillationPeriod() const {
  return gainMarginFrequency > 0 ? 2 * kPi / gainMarginFrequency : 0;
}

double LoopMargins::DelayMargin() const {
  if (std::isinf(phaseMargin)) return kInfinity;
  return phaseMargin * kPi / 180 / phaseMarginFrequency;
}

namespace {

// The root of f between a and b (f(a), f(b) of opposite signs), by
// bisection on log w: 60 halvings leave a factor of 1 + 1e-16.
template <typename Function>
double Bisect(Function f, double a, double b) {
  double fa = f(a);
  for (int i = 0; i < 60; ++i) {
    const double middle = std::sqrt(a * b);
    const double fm = f(middle);
    if ((fm < 0) == (fa < 0)) {
      a = middle;
      fa = fm;
    } else {
      b = middle;
    }
  }
  return std::sqrt(a * b);
}

// The phase margin at a gain crossover, degrees in (-180, 180].
double PhaseMarginAt(Complex l) {
  double margin = 180 + std::arg(l) * 180 / kPi;
  if (margin > 180) margin -= 360;
  return margin;
}

}  // namespace

LoopMargins Margins(const Loop& loop) {
  LoopMargins result;
  const std::vector<Complex> poles = ClosedLoopPoles(loop);
  for (const Complex& pole : poles) result.largestPole = std::max(result.largestPole, std::abs(pole));
  result.stable = result.largestPole < 1;

  // A logarithmic grid, 200 points a decade, up to the Nyquist frequency,
  // where L is real (its imaginary part there is rounding and is dropped).
  const double top = kPi / loop.plant.sampleTime;
  const int points = static_cast<int>(std::ceil(200 * std::log10(top / kLowestFrequency)));
  std::vector<double> w(static_cast<std::size_t>(points + 1));
  std::vector<Complex> l(w.size());
  for (int i = 0; i <= points; ++i) {
    w[i] = i == points ? top : kLowestFrequency * std::pow(top / kLowestFrequency, double(i) / points);
    l[i] = Response(loop, w[i]);
  }
  l[points] = Complex(l[points].real(), 0);
  auto response = [&](double frequency) { return Response(loop, frequency); };
  result.open = true;
  for (int i = 0; i <= points; ++i) {
    if (l[i] != Complex(0, 0)) result.open = false;
  }

  // Gain crossovers: |L| passes 1.
  result.phaseMargin = kInfinity;
  for (int i = 0; i < points; ++i) {
    const bool above = std::abs(l[i]) > 1, nextAbove = std::abs(l[i + 1]) > 1;
    if (above == nextAbove) continue;
    const double crossing =
        Bisect([&](double f) { return std::abs(response(f)) - 1; }, w[i], w[i + 1]);
    const double margin = PhaseMarginAt(response(crossing));
    if (margin < result.phaseMargin) {
      result.phaseMargin = margin;
      result.phaseMarginFrequency = crossing;
    }
  }

  // Phase crossovers: L crosses the negative real axis (its imaginary part
  // changes sign where the real part is negative), and the Nyquist
  // frequency when L is negative there. Each gives the factor 1 / |L|.
  std::vector<std::pair<double, double>> crossings;  // (factor, frequency)
  for (int i = 0; i + 1 < points; ++i) {
    const double a = l[i].imag(), b = l[i + 1].imag();
    if ((a < 0) == (b < 0) || (a == 0 && b == 0)) continue;
    const double crossing = Bisect([&](double f) { return response(f).imag(); }, w[i], w[i + 1]);
    const Complex at = response(crossing);
    if (at.real() < 0) crossings.push_back({1 / std::abs(at), crossing});
  }
  if (l[points].real() < 0) crossings.push_back({1 / std::abs(l[points]), top});
  // A stable loop's margin is the smallest factor above 1, how much
  // stronger the controller may get; an unstable loop's the largest below
  // 1, how much weaker brings it back to the edge.
  double upper = kInfinity, upperFrequency = 0, lower = 0, lowerFrequency = 0;
  for (const auto& [factor, frequency] : crossings) {
    if (factor > 1 && factor < upper) upper = factor, upperFrequency = frequency;
    if (factor <= 1 && factor > lower) lower = factor, lowerFrequency = frequency;
  }
  if (result.stable || lower == 0) {
    result.gainMargin = upper;
    result.gainMarginFrequency = upperFrequency;
  } else {
    // Unstable: the factor below 1 that brings the loop back to the edge.
    result.gainMargin = lower;
    result.gainMarginFrequency = lowerFrequency;
  }

  if (result.open) {
    // L is 0: 1 / (1 + L) is 1 at every frequency.
    result.maxSensitivity = 1;
    return result;
  }

  // The sensitivity's peak: the grid's largest, then a golden-section
  // search between its neighbours.
  auto sensitivity = [&](double frequency) { return 1 / std::abs(1.0 + response(frequency)); };
  int best = 0;
  for (int i = 0; i <= points; ++i) {
    if (1 / std::abs(1.0 + l[i]) > 1 / std::abs(1.0 + l[best])) best = i;
  }
  result.maxSensitivity = 1 / std::abs(1.0 + l[best]);
  result.maxSensitivityFrequency = w[best];
  if (best > 0 && best < points) {
    double a = std::log(w[best - 1]), b = std::log(w[best + 1]);
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    for (int i = 0; i < 80; ++i) {
      const double x1 = b - ratio * (b - a), x2 = a + ratio * (b - a);
      if (sensitivity(std::exp(x1)) < sensitivity(std::exp(x2))) {
        a = x1;
      } else {
        b = x2;
      }
    }
    const double peak = std::exp((a + b) / 2);
    if (sensitivity(peak) > result.maxSensitivity) {
      result.maxSensitivity = sensitivity(peak);
      result.maxSensitivityFrequency = peak;
    }
  }
  return result;
}

// ---- The tick linearised ------------------------------------------------------

namespace {

// A panel for the perturbed ticks: the sliders stand where the state's
// values put them, and nothing is shown. The plant runs in MANUAL, so the
// controller moves no slider.
class StillPanel : public OperatorPanel {
 public:
  explicit StillPanel(const SimulationState& s)
      : positions_{static_cast<std::int16_t>(std::nearbyint(s.OutletValvePosition * 10.0)),
                   static_cast<std::int16_t>(std::nearbyint(s.ValveDemand * 10.0)),
                   static_cast<std::int16_t>(std::nearbyint(s.SetPoint * 10.0))} {}
  void ShowNumber(Readout, float) override {}
  void ShowNumber(Readout, double) override {}
  void ShowText(Readout, const char*) override {}
  void ShowFillBar(BarLabel, BarLabel, float) override {}
  void ShowSliderPointer(std::int16_t, float) override {}
  void ShowTankBar(float) override {}
  void ShowOverflow(bool, bool) override {}
  void ShowMode(bool) override {}
  std::int16_t ReadSlider(std::int16_t index) override { return positions_[index]; }
  void MoveSlider(std::int16_t index, std::int16_t position) override { positions_[index] = position; }
  std::int16_t ReadTuningSlider(TuningSlider) override { return 0; }
  void SetTimerInterval(std::int32_t) override {}

 private:
  std::int16_t positions_[3];
};

using PlantVector = std::array<double, 5>;

// One model tick from the operating point with the plant's values and the
// valve demand replaced: the model part of the tick as the program runs it,
// in MANUAL, so that the demand is the input and the controller leaves it.
class PlantTick {
 public:
  explicit PlantTick(const SimulationState& s)
      : base_(std::make_unique<SimulationState>(s)), work_(std::make_unique<SimulationState>()) {
    base_->AutoMode = false;
  }

  static PlantVector Values(const SimulationState& s) {
    return {s.LagStage1, s.ValvePosition, s.ValveCv, s.PumpPressure, s.TankLevel};
  }

  // Stores x and u as the state holds them (32-bit fields rounded), ticks,
  // and returns the values after the tick; `stored` gets what was stored.
  PlantVector Step(const PlantVector& x, double u, PlantVector& stored, double& storedU) {
    *work_ = *base_;
    SimulationState& s = *work_;
    s.LagStage1 = static_cast<float>(x[0]);
    s.ValvePosition = static_cast<float>(x[1]);
    s.ValveCv = static_cast<float>(x[2]);
    s.PumpPressure = x[3];
    s.TankLevel = static_cast<float>(x[4]);
    s.ValveDemand = static_cast<float>(u);
    stored = Values(s);
    storedU = s.ValveDemand;
    StillPanel panel(s);
    HeadlessCanvas trend(kTrendPictureWidth, kTrendPictureHeight);
    HeadlessCanvas pump(kPumpChartPictureWidth, kPumpChartPictureHeight);
    HeadlessCanvas valve(kValveChartPictureWidth, kValveChartPictureHeight);
    RunModelTick(s, panel, Pictures{trend, pump, valve});
    return Values(s);
  }

 private:
  std::unique_ptr<SimulationState> base_;
  std::unique_ptr<SimulationState> work_;
};

// The spacing of the values a stored output can take near y: a float's for
// the 32-bit fields, a double's for the pump pressure.
double Spacing(double y, bool isDouble) {
  if (isDouble) return std::nextafter(std::fabs(y), kInfinity) - std::fabs(y);
  const float f = static_cast<float>(std::fabs(y));
  return static_cast<double>(std::nextafter(f, std::numeric_limits<float>::infinity())) - f;
}

// The coefficients of a least-squares fit from its normal equations, held
// as n rows of the n sums and the right-hand side (n x (n + 1), row by row):
// Gaussian elimination with partial pivoting, then back substitution. The
// rows are overwritten.
std::vector<double> SolveNormalEquations(std::vector<double>& augmented, int n) {
  auto at = [&](int row, int col) -> double& { return augmented[row * (n + 1) + col]; };
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int row = col + 1; row < n; ++row) {
      if (std::fabs(at(row, col)) > std::fabs(at(pivot, col))) pivot = row;
    }
    for (int k = 0; k <= n; ++k) std::swap(at(col, k), at(pivot, k));
    for (int row = col + 1; row < n; ++row) {
      const double factor = at(row, col) / at(col, col);
      for (int k = col; k <= n; ++k) at(row, k) -= factor * at(col, k);
    }
  }
  std::vector<double> c(static_cast<std::size_t>(n));
  for (int row = n - 1; row >= 0; --row) {
    double sum = at(row, n);
    for (int k = row + 1; k < n; ++k) sum -= at(row, k) * c[k];
    c[row] = sum / at(row, row);
  }
  return c;
}

// Least squares of y = c0 + c1 s + ... + cd s^d over the points (s within
// [-1, 1]): the coefficients and the residuals' root mean square.
std::vector<double> FitPolynomial(const std::vector<double>& s, const std::vector<double>& y,
                                  int degree, double& rms) {
  const int n = degree + 1;
  std::vector<double> normal(static_cast<std::size_t>(n * (n + 1)), 0.0);
  auto at = [&](int row, int col) -> double& { return normal[row * (n + 1) + col]; };
  std::vector<double> powers(static_cast<std::size_t>(n));
  for (std::size_t m = 0; m < s.size(); ++m) {
    powers[0] = 1;
    for (int i = 1; i < n; ++i) powers[i] = powers[i - 1] * s[m];
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) at(i, j) += powers[i] * powers[j];
      at(i, n) += powers[i] * y[m];
    }
  }
  const std::vector<double> c = SolveNormalEquations(normal, n);
  double squares = 0;
  for (std::size_t m = 0; m < s.size(); ++m) {
    double fit = 0;
    for (int i = n - 1; i >= 0; --i) fit = fit * s[m] + c[i];
    squares += (y[m] - fit) * (y[m] - fit);
  }
  rms = std::sqrt(squares / static_cast<double>(s.size()));
  return c;
}

}  // namespace

namespace {

constexpr int kPoints = 1024;  // perturbed ticks per window
constexpr int kHalvings = 7;   // a window that meets a limit is halved this often at most

// The five outputs' derivatives by one input, fitted over one window of
// steps [low, high] about the operating point, and the fit's worst
// residual in units of what a smooth tick leaves.
struct WindowFit {
  std::array<double, 5> slope{};
  double residual = 0;
};

WindowFit FitWindow(PlantTick& tick, const PlantVector& x0, double u0, int input, double low,
                    double high) {
  const double centre = input < 5 ? x0[input] : u0;
  const double middle = (low + high) / 2, scale = (high - low) / 2;
  std::vector<double> steps, outputs[5];
  for (int m = 0; m < kPoints; ++m) {
    const double offset = low + (high - low) * m / (kPoints - 1);
    PlantVector x = x0, stored{};
    double u = u0, storedU = 0;
    (input < 5 ? x[input] : u) += offset;
    const PlantVector y = tick.Step(x, u, stored, storedU);
    // The step as stored, not as asked: a 32-bit field rounds it.
    steps.push_back(((input < 5 ? stored[input] : storedU) - centre - middle) / scale);
    for (int k = 0; k < 5; ++k) outputs[k].push_back(y[k]);
  }
  WindowFit fit;
  const double s0 = -middle / scale;  // the operating point, in the fit's variable
  for (int k = 0; k < 5; ++k) {
    // The changes from the middle's output, so that the fit works on small
    // numbers and an output the input does not reach comes out exactly 0.
    const double reference = outputs[k][kPoints / 2];
    std::vector<double> change;
    for (double y : outputs[k]) change.push_back(y - reference);
    double rms = 0;
    const std::vector<double> c = FitPolynomial(steps, change, 3, rms);
    fit.slope[k] = (c[1] + s0 * (2 * c[2] + 3 * s0 * c[3])) / scale;
    // What a smooth tick leaves of the fit: the rounding of the stored
    // value (a uniform error of a spacing's width has an rms of 0.29
    // spacings) and the curvature beyond the cubic, far below 1e-4 of the
    // output's change over the window. A kink within the window (a limit)
    // leaves a few percent of that change.
    const auto [lowest, highest] = std::minmax_element(outputs[k].begin(), outputs[k].end());
    const double largest = std::max(std::fabs(*lowest), std::fabs(*highest));
    const double allowed = Spacing(largest, k == 3) + 1e-4 * (*highest - *lowest);
    fit.residual = std::max(fit.residual, rms / allowed);
  }
  return fit;
}

}  // namespace

Linearisation LinearisePlant(const SimulationState& state) {
  Linearisation result;
  LinearPlant& plant = result.plant;
  plant.order = 5;
  plant.sampleTime = state.TimeSlice;
  plant.a.assign(25, 0.0);
  plant.b.assign(5, 0.0);
  plant.c = {0, 0, 0, 0, 1};  // the level, which the next tick measures

  PlantTick tick(state);
  const PlantVector x0 = PlantTick::Values(state);
  const double u0 = state.ValveDemand;
  // Half widths: 1 % for the lag stage, the stem, the level and the demand,
  // 1 pressure unit, 0.1 of the valve's coefficient (a 30th of its range,
  // at most half its value, so that the flow stays above 0).
  const double nominal[6] = {1, 1, std::min(0.1, x0[2] / 2), 1, 1, 1};
  for (int input = 0; input < 6; ++input) {
    const double centre = input < 5 ? x0[input] : u0;
    double h = nominal[input];
    for (int halving = 0;; ++halving) {
      // The window [-h, h], moved inside the limits of the level and the
      // demand (0..100 %) where it would reach past one, so that no
      // perturbed tick meets a limit the operating point does not.
      double low = -h, high = h;
      if (input == 4 || input == 5) {
        if (centre + low < kLowestLevel) low = kLowestLevel - centre, high = low + 2 * h;
        if (centre + high > kFullLevel) high = kFullLevel - centre, low = high - 2 * h;
      }
      const WindowFit fit = FitWindow(tick, x0, u0, input, low, high);
      if (fit.residual < 1 || halving == kHalvings) {
        for (int k = 0; k < 5; ++k) (input < 5 ? plant.a[k * 5 + input] : plant.b[k]) = fit.slope[k];
        result.step[input] = h;
        result.worstResidual = std::max(result.worstResidual, fit.residual);
        break;
      }
      // A kink within the window: a smaller one, nearer the operating point.
      h /= 2;
    }
  }
  result.smooth = result.worstResidual < 1;
  return result;
}

// ---- At an operating point ---------------------------------------------------

LoopAnalysis AnalyseLoop(const SimulationState& s, std::int64_t tick) {
  LoopAnalysis a;
  a.tick = tick;
  a.level = s.TankLevel;
  a.setPoint = s.SetPoint;
  a.outletOpening = s.OutletValvePosition;
  a.valveDemand = s.ValveDemand;
  a.controllerOutput = s.ControllerOutput;
  a.autoMode = s.AutoMode;
  a.overflowing = s.OverflowFlow > 0;
  a.valveAtLeakage = ControlValveCv(s.ValvePosition) < kValveCvFloor;
  a.linearisation = LinearisePlant(s);
  a.loop = {a.linearisation.plant, ControllerOf(s)};
  a.margins = Margins(a.loop);
  return a;
}

namespace {

// Keeps the state after the run's last tick.
class LastState : public TickObserver {
 public:
  explicit LastState(std::int64_t last) : last_(last) {}
  void AfterTick(std::int64_t tick, const SimulationState& s) override {
    if (tick == last_) state = std::make_unique<SimulationState>(s);
  }
  std::unique_ptr<SimulationState> state;

 private:
  std::int64_t last_;
};

}  // namespace

std::string AnalyseAfterRun(const Scenario& scenario, std::int64_t ticks, LoopAnalysis& result) {
  if (ticks < 1) return "the run has no tick: there is no operating point to analyse";
  LastState last(ticks);
  RunTrace(scenario, ticks, TraceOutputs{.observer = &last});
  result = AnalyseLoop(*last.state, ticks);
  return {};
}

// ---- Sine tests on the model -------------------------------------------------

namespace {

// Records the measured value and the valve demand of the ticks after `from`.
class SineRecorder : public TickObserver {
 public:
  explicit SineRecorder(std::int64_t from) : from_(from) {}
  void AfterTick(std::int64_t tick, const SimulationState& s) override {
    if (tick <= from_) return;
    measured.push_back(s.MeasuredValue);
    demand.push_back(s.ValveDemand);
  }
  std::vector<double> measured, demand;

 private:
  std::int64_t from_;
};

// The part of x at the angle theta a sample, over samples [first, first +
// count): x fitted by least squares as c0 + c1 k + c2 sin(theta k) + c3
// cos(theta k), the constant and the slope taking up the operating point
// and a slow drift, and the sine and cosine returned as the phasor a with
// c2 sin + c3 cos = Re(a e^(j theta k)), a = c3 - j c2.
Complex Phasor(const std::vector<double>& x, std::size_t first, std::size_t count, double theta) {
  std::vector<double> normal(4 * 5, 0.0);
  for (std::size_t i = first; i < first + count; ++i) {
    const double k = static_cast<double>(i - first);
    const double f[4] = {1, k / static_cast<double>(count), std::sin(theta * static_cast<double>(i)),
                         std::cos(theta * static_cast<double>(i))};
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) normal[r * 5 + c] += f[r] * f[c];
      normal[r * 5 + 4] += f[r] * x[i];
    }
  }
  const std::vector<double> c = SolveNormalEquations(normal, 4);
  // c2 sin + c3 cos = Re((c3 - j c2) e^(j theta k)).
  return {c[3], -c[2]};
}

}  // namespace

std::vector<SineTestPoint> SineTests(const Scenario& scenario, std::int64_t ticks,
                                     const LoopAnalysis& analysis) {
  // Periods in ticks, from 100 s down to 1.5 s, a whole number of ticks each
  // so that a sample falls on the same phase every period.
  constexpr int kPeriods[] = {400, 240, 160, 100, 64, 44, 32, 24, 18, 14, 10, 6};
  std::vector<SineTestPoint> points;
  // A loop that is not stable never settles into the swing.
  if (!analysis.margins.stable || analysis.margins.open) return points;
  const double t = analysis.loop.plant.sampleTime;
  const auto centre = static_cast<int>(std::nearbyint(analysis.setPoint * 10.0));
  for (const int period : kPeriods) {
    const double theta = 2 * kPi / period;
    // Settled after three periods, 150 s and eight time constants of the
    // loop's slowest mode (at most 600 s of them), whichever is longest;
    // measured over whole periods, at least 120 s and four of them.
    const double slowest =
        analysis.margins.stable && analysis.margins.largestPole > 0
            ? std::min(600.0, -t / std::log(analysis.margins.largestPole))
            : 0;
    const int settle = std::max({600, 3 * period, static_cast<int>(std::ceil(8 * slowest / t))});
    const int measure = period * std::max(4, (480 + period - 1) / period);
    // The scenario up to the tick analysed; the sine's events after it.
    Scenario test;
    for (const ScenarioEvent& event : scenario.events) {
      if (event.tick <= ticks) test.events.push_back(event);
    }
    // The swing as small as the slider's steps allow where the loop
    // amplifies the set point most: the valve demand's swing, set point to
    // demand Ce / (1 + L) (Ce the controller's action on the error, P and I:
    // D acts on the measured value alone), kept near 0.5 %, with 1 to 5
    // positions (0.1 to 0.5 %) of the slider. The plant's curves bend (the
    // valve's characteristic, the pump's), so a larger swing of the valve
    // would measure their average over it rather than their slope.
    LinearController onError = analysis.loop.controller;
    onError.derivativeTime = 0;
    const double w = theta / t;
    const double demandPerSetPoint =
        std::abs(Response(onError, w) / (1.0 + Response(analysis.loop, w)));
    const int swing = static_cast<int>(
        std::clamp(std::nearbyint(5 / std::max(demandPerSetPoint, 1e-3)), 1.0, 5.0));
    int last = -1;
    for (int k = 0; k < settle + measure; ++k) {
      // Within the slider's 0..1000 (a set point at an end swings on one side).
      const int position = std::clamp(
          centre + static_cast<int>(std::nearbyint(swing * std::sin(theta * static_cast<double>(k)))),
          0, 1000);
      if (position == last) continue;
      last = position;
      test.events.push_back({.tick = ticks + 1 + k, .kind = EventKind::Slider, .index = 2,
                             .position = static_cast<std::int16_t>(position)});
    }
    SineRecorder recorder(ticks);
    RunTrace(test, ticks + settle + measure, TraceOutputs{.observer = &recorder});
    const Complex y = Phasor(recorder.measured, settle, measure, theta);
    const Complex u = Phasor(recorder.demand, settle, measure, theta);
    SineTestPoint point;
    point.frequency = theta / t;
    point.amplitude = swing / 10.0;
    point.plant = y / u;
    point.loop = Response(analysis.loop.controller, point.frequency) * point.plant;
    points.push_back(point);
  }
  return points;
}

// ---- Text --------------------------------------------------------------------

namespace {

std::string Seconds(double seconds) { return Short(seconds) + " s"; }
std::string RadiansPerSecond(double w) { return Short(w) + " rad/s"; }

std::string IntegralText(double integralTime) {
  if (integralTime >= kIntegralOffTime) return "Off (" + Format("%.0f", integralTime) + " s)";
  return Seconds(integralTime);
}

// A pole within this of the unit circle is on it (an integral that nothing
// feeds back, say), neither decaying nor growing.
constexpr double kOnTheCircle = 1e-9;

}  // namespace

std::string MarginsText(const LoopAnalysis& a, const std::string& scenarioPath) {
  const LoopMargins& m = a.margins;
  const LinearController& c = a.loop.controller;
  std::string text;
  text += "loop analysis after tick " + std::to_string(a.tick) + " (" +
          Fixed(static_cast<double>(a.tick) * 0.25, 2, " s") + ") of " +
          Printable(scenarioPath.substr(scenarioPath.rfind('/') + 1), 60) + "\n";
  text += "operating point: level " + Fixed(a.level, 2, " %") + ", set point " +
          Fixed(a.setPoint, 1, " %") + ", outlet valve " + Fixed(a.outletOpening, 1, " %") +
          ", valve demand " + Fixed(a.valveDemand, 2, " %") + "\n";
  text += "controller: gain " + Short(c.gain) + ", integral " + IntegralText(c.integralTime) +
          ", derivative " + Seconds(c.derivativeTime) + (a.autoMode ? ", AUTO" : ", MANUAL") + "\n";
  if (!a.autoMode) {
    text += "note: the controller is in MANUAL; the loop is analysed as if it were in AUTO\n";
  }
  if (a.autoMode && (a.controllerOutput < kMinOutput || a.controllerOutput > kMaxOutput)) {
    text += "note: the controller's output, " + Fixed(a.controllerOutput, 2, " %") +
            ", lies beyond the valve demand's limits: the loop is open at this tick; the figures "
            "are for the loop as it would be within them\n";
  }
  if (a.overflowing || a.level <= kLowestLevel) {
    text += std::string("note: the tank is ") + (a.overflowing ? "overflowing" : "empty") +
            ": the level stands at its limit\n";
  }
  if (a.valveAtLeakage) {
    text += "note: the control valve is shut within its leakage (its flow coefficient held at " +
            Short(kValveCvFloor) + "): a small change of the output does not move it\n";
  }
  if (!a.linearisation.smooth) {
    text += "note: a limit of the model lies within a few hundredths of this operating point: "
            "the figures describe one side of it\n";
  }
  if (m.open) {
    text += "the loop is open: nothing feeds a small change of the level back to it here; gain "
            "margin inf, phase margin inf, Ms 1\n";
    return text;
  }
  const bool gainInfinite = std::isinf(m.gainMargin);
  if (gainInfinite) {
    text += "gain margin: inf (the loop's phase never reaches -180 deg below the Nyquist "
            "frequency, " + RadiansPerSecond(kPi / c.sampleTime) + ")\n";
  } else {
    text += "gain margin: " + Short(m.gainMargin) + " (" +
            Format("%.2f", 20 * std::log10(m.gainMargin)) + " dB) at " +
            RadiansPerSecond(m.gainMarginFrequency) + "\n";
    text += "  the loop oscillates, with a period of " + Seconds(m.OscillationPeriod()) +
            ", with the controller " + Short(m.gainMargin) + " times as strong: gain " +
            Short(c.gain * m.gainMargin) + ", integral " +
            IntegralText(c.integralTime / m.gainMargin) + ", derivative " +
            Seconds(c.derivativeTime * m.gainMargin) + "\n";
  }
  if (std::isinf(m.phaseMargin)) {
    text += "phase margin: inf (the loop's gain never crosses 1)\n";
  } else {
    text += "phase margin: " + Format("%.1f", m.phaseMargin) + " deg at " +
            RadiansPerSecond(m.phaseMarginFrequency) + ", as much lag as " +
            Seconds(m.DelayMargin()) + " of dead time there\n";
  }
  text += "maximum sensitivity Ms: " + Short(m.maxSensitivity) + " at " +
          RadiansPerSecond(m.maxSensitivityFrequency) + "\n";
  const double rate = std::log(m.largestPole) / c.sampleTime;  // 1/s, of the slowest mode
  const std::string pole = "|z| " + Format("%.6f", m.largestPole);
  if (std::fabs(m.largestPole - 1) <= kOnTheCircle) {
    text += "not stable: a closed-loop pole lies on the unit circle (" + pole +
            "), a mode that neither decays nor grows\n";
  } else if (m.stable) {
    text += "stable: the slowest closed-loop pole lies at " + pole + ", a time constant of " +
            Seconds(-1 / rate) + "\n";
  } else {
    std::string negative;
    if (!gainInfinite && m.gainMargin < 1) {
      negative = "the gain margin is below 1 (negative in dB)";
    }
    if (m.phaseMargin < 0) {
      negative += std::string(negative.empty() ? "" : " and ") + "the phase margin is negative";
    }
    text += "UNSTABLE: a closed-loop pole lies at " + pole + ", growing e times every " +
            Seconds(1 / rate) + (negative.empty() ? "" : "; " + negative) + "\n";
  }
  return text;
}

const char* const kMarginsCsvHeader =
    "tick,level,set_point,outlet_valve,valve_demand,auto,gain,integral_time_s,derivative_time_s,"
    "loop_open,stable,largest_pole,gain_margin,gain_margin_db,gain_margin_rad_s,"
    "oscillation_gain,oscillation_period_s,phase_margin_deg,phase_margin_rad_s,delay_margin_s,"
    "max_sensitivity,max_sensitivity_rad_s";

std::string MarginsCsv(const LoopAnalysis& a) {
  const LoopMargins& m = a.margins;
  const LinearController& c = a.loop.controller;
  const bool gain = !std::isinf(m.gainMargin), phase = !std::isinf(m.phaseMargin);
  const std::string cells[] = {
      Exact(a.tick),
      Exact(a.level),
      Exact(a.setPoint),
      Exact(a.outletOpening),
      Exact(a.valveDemand),
      a.autoMode ? "1" : "0",
      Exact(c.gain),
      Exact(c.integralTime),
      Exact(c.derivativeTime),
      m.open ? "1" : "0",
      m.stable ? "1" : "0",
      Exact(m.largestPole),
      Exact(m.gainMargin),
      gain ? Exact(20 * std::log10(m.gainMargin)) : "inf",
      gain ? Exact(m.gainMarginFrequency) : "",
      gain ? Exact(c.gain * m.gainMargin) : "",
      gain ? Exact(m.OscillationPeriod()) : "",
      Exact(m.phaseMargin),
      phase ? Exact(m.phaseMarginFrequency) : "",
      Exact(m.DelayMargin()),
      Exact(m.maxSensitivity),
      m.open ? "" : Exact(m.maxSensitivityFrequency),
  };
  std::string text = std::string(kMarginsCsvHeader) + "\n";
  for (const std::string& cell : cells) text += (&cell == cells ? "" : ",") + cell;
  return text + "\n";
}

}  // namespace tarnwick
