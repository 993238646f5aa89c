// Least-squares step-response fits. For a fixed dead time (and time
// constant) the model is linear in its gain, so the gain and the sum of
// squares come in closed form:
//   x_j = du * shape(t_j),  gain = sum(x y) / sum(x x),
//   SSE = sum(y y) - sum(x y)^2 / sum(x x).
// The dead time is searched on a grid of a quarter sample and refined by
// golden-section search in the best cell; the time constant, for each dead
// time, by golden-section search on its logarithm. The two-lag fit goes
// down a Nelder-Mead simplex instead: three nonlinear parameters are too
// many for nested line searches.
//
// Every sum runs in order, one term after the other, and the file is built
// without the loop vectorizer (lab/CMakeLists.txt), so every build gives
// the same figures.
#include "lab/fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

namespace tarnwick {
namespace {

struct Linear {
  double gain;
  double sse;
};

// Best gain and its sum of squares for the shape s(t) (0 before the dead
// time).
Linear FitGain(const StepRecord& r, const std::function<double(double)>& shape) {
  double xx = 0, xy = 0, yy = 0;
  for (std::size_t j = 0; j < r.change.size(); ++j) {
    const double t = static_cast<double>(j + 1) * r.sampleTime;
    const double x = r.step * shape(t);
    const double y = r.change[j];
    xx += x * x;
    xy += x * y;
    yy += y * y;
  }
  if (!(xx > 0)) return {0, yy};
  return {xy / xx, std::max(0.0, yy - xy * xy / xx)};
}

// Minimum of f over [a, b] by golden-section search (f unimodal there).
double GoldenMinimum(double a, double b, const std::function<double(double)>& f, int steps) {
  const double g = (std::sqrt(5.0) - 1) / 2;
  double c = b - g * (b - a), d = a + g * (b - a);
  double fc = f(c), fd = f(d);
  for (int i = 0; i < steps; ++i) {
    if (fc <= fd) {
      b = d, d = c, fd = fc;
      c = b - g * (b - a), fc = f(c);
    } else {
      a = c, c = d, fc = fd;
      d = a + g * (b - a), fd = f(d);
    }
  }
  return fc <= fd ? c : d;
}

// The dead time that minimises sse(theta): a grid, then the best cell.
double SearchDeadTime(const StepRecord& r, const std::function<double(double)>& sse) {
  const double last = static_cast<double>(r.change.size()) * r.sampleTime / 2;
  // A quarter sample, or coarser on a long record: at most 200 cells.
  const double cell = std::max(r.sampleTime / 4, last / 200);
  const int cells = static_cast<int>(last / cell);
  int best = 0;
  double bestSse = std::numeric_limits<double>::infinity();
  for (int i = 0; i <= cells; ++i) {
    const double value = sse(i * cell);
    if (value < bestSse) bestSse = value, best = i;
  }
  const double low = std::max(0.0, (best - 1) * cell), high = std::min(last, (best + 1) * cell);
  const double refined = GoldenMinimum(low, high, sse, 60);
  return sse(refined) < bestSse ? refined : best * cell;
}

// Against the limit of 0 the searches only come near (to 1E-11 s, say,
// where their sums no longer tell the two apart): a dead time within a
// thousandth of a sample of 0 is on the limit, and written as 0. (The gain
// and the time constants found with it are the same to that.)
bool AtZero(const StepRecord& r, double theta) { return theta < r.sampleTime / 1000; }
double OnLimit(const StepRecord& r, double theta) { return AtZero(r, theta) ? 0 : theta; }

double Rms(const StepRecord& r, double sse) {
  return std::sqrt(sse / static_cast<double>(r.change.size()));
}

std::function<double(double)> Ramp(double theta) {
  return [theta](double t) { return t > theta ? t - theta : 0.0; };
}

std::function<double(double)> Lag(double theta, double tau) {
  return [theta, tau](double t) { return t > theta ? 1 - std::exp(-(t - theta) / tau) : 0.0; };
}

// e^x and ln x from additions, multiplications and divisions alone (and
// the exact scalings by powers of two), for the two-lag fit: the C
// library's exp and log differ in their last bit between libraries (the
// browser edition's from this program's), and a simplex search, unlike the
// line searches of the other fits, takes a different path on the least of
// such differences, to figures a millionth apart. These give the same bits
// in every build, within 2 units in the last place of the true value.
constexpr double kLn2High = 6.93147180369123816490e-01;  // its last 21 bits 0: k ln 2 exact
constexpr double kLn2Low = 1.90821492927058770002e-10;
double PortableExp(double x) {
  if (x < -746) return 0;
  if (x > 709.7) return std::numeric_limits<double>::infinity();
  // x = k ln 2 + r, |r| <= ln 2 / 2; e^r by its series to r^13 / 13!, the
  // next term below 5E-18 of it.
  const double k = std::nearbyint(x / (kLn2High + kLn2Low));
  const double r = (x - k * kLn2High) - k * kLn2Low;
  double term = 1, sum = 1;
  for (int n = 1; n <= 13; ++n) {
    term *= r / n;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(k));
}
double PortableLog(double x) {
  // x = m 2^e, sqrt(1/2) <= m < sqrt(2); ln m = 2 atanh(s), s = (m - 1) /
  // (m + 1), |s| <= 0.172, by its series to s^25 / 25.
  int e = 0;
  double m = std::frexp(x, &e);
  if (m < 0.70710678118654752440) m *= 2, --e;
  const double s = (m - 1) / (m + 1), s2 = s * s;
  double term = s, sum = s;
  for (int n = 3; n <= 25; n += 2) {
    term *= s2;
    sum += term / n;
  }
  return 2 * sum + (e * kLn2Low + e * kLn2High);
}

// Two lags in series, tau1 >= tau2, their unit step response; where the two
// are within a millionth of each other, the limit of equal lags (the
// difference's cancellation would cost more digits than that).
double TwoLags(double s, double tau1, double tau2) {
  if (s <= 0) return 0;
  if (tau1 - tau2 <= 1e-6 * tau1) {
    const double tau = (tau1 + tau2) / 2;
    return 1 - (1 + s / tau) * PortableExp(-s / tau);
  }
  return 1 - (tau1 * PortableExp(-s / tau1) - tau2 * PortableExp(-s / tau2)) / (tau1 - tau2);
}

std::function<double(double)> Lags(double theta, double tau1, double tau2) {
  return [theta, tau1, tau2](double t) { return TwoLags(t - theta, tau1, tau2); };
}

// The note for a dead time on a limit of its search: 0, or half the
// record.
std::string DeadTimeLimit(const StepRecord& r, double theta) {
  const double last = static_cast<double>(r.change.size()) * r.sampleTime / 2;
  if (AtZero(r, theta)) {
    return "theta at its lower limit, 0 s: no dead time is seen; the best fit may start before "
           "the step, which the search does not allow";
  }
  if (theta < 0.99 * last) return {};
  char text[160];
  std::snprintf(text, sizeof text,
                "theta at the search's limit, half the record (%.4G s): the response starts too "
                "late in the record to fit",
                last);
  return text;
}

// Both limits of a log-searched time constant.
constexpr double kHighestTau = 1e6;
double LowestTau(const StepRecord& r) { return r.sampleTime / 100; }

// Nelder-Mead's simplex on f over three parameters, from `start` with steps
// `size`: reflection 1, expansion 2, contraction and shrink 1/2, until the
// simplex's values agree to 1e-15 of their size or `evaluations` run out.
using Point3 = std::array<double, 3>;
Point3 NelderMead(const std::function<double(const Point3&)>& f, const Point3& start,
                  const Point3& size, int evaluations) {
  std::array<Point3, 4> p;
  std::array<double, 4> v;
  p[0] = start;
  for (int i = 1; i < 4; ++i) {
    p[i] = start;
    p[i][i - 1] += size[i - 1];
  }
  for (int i = 0; i < 4; ++i) v[i] = f(p[i]);
  int used = 4;
  const auto along = [](const Point3& from, const Point3& to, double factor) {
    Point3 out;
    for (int k = 0; k < 3; ++k) out[k] = from[k] + factor * (to[k] - from[k]);
    return out;
  };
  while (used < evaluations) {
    // Order best first; a stable order keeps the run the same everywhere.
    std::array<int, 4> order{0, 1, 2, 3};
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return v[a] < v[b]; });
    std::array<Point3, 4> sortedP;
    std::array<double, 4> sortedV;
    for (int i = 0; i < 4; ++i) sortedP[i] = p[order[i]], sortedV[i] = v[order[i]];
    p = sortedP, v = sortedV;
    if (v[3] - v[0] <= 1e-15 * std::fabs(v[0]) + 1e-300) break;
    Point3 centre{};
    for (int i = 0; i < 3; ++i) {
      for (int k = 0; k < 3; ++k) centre[k] += p[i][k] / 3;
    }
    const Point3 reflected = along(centre, p[3], -1);
    const double vr = f(reflected);
    ++used;
    if (vr < v[0]) {
      const Point3 expanded = along(centre, p[3], -2);
      const double ve = f(expanded);
      ++used;
      if (ve < vr) {
        p[3] = expanded, v[3] = ve;
      } else {
        p[3] = reflected, v[3] = vr;
      }
    } else if (vr < v[2]) {
      p[3] = reflected, v[3] = vr;
    } else {
      const bool outside = vr < v[3];
      const Point3 contracted = along(centre, outside ? reflected : p[3], 0.5);
      const double vc = f(contracted);
      ++used;
      if (vc < std::min(vr, v[3])) {
        p[3] = contracted, v[3] = vc;
      } else {
        for (int i = 1; i < 4; ++i) {
          p[i] = along(p[0], p[i], 0.5);
          v[i] = f(p[i]);
        }
        used += 3;
      }
    }
  }
  int best = 0;
  for (int i = 1; i < 4; ++i) {
    if (v[i] < v[best]) best = i;
  }
  return p[best];
}

}  // namespace

double ModelFit::Response(double du, double t) const {
  if (integrating) return gain * du * (t > deadTime ? t - deadTime : 0.0);
  if (secondLag > 0) return gain * du * TwoLags(t - deadTime, timeConstant, secondLag);
  return gain * du * (t > deadTime ? 1 - std::exp(-(t - deadTime) / timeConstant) : 0.0);
}

ModelFit FitIntegrator(const StepRecord& r) {
  const double theta =
      SearchDeadTime(r, [&](double th) { return FitGain(r, Ramp(th)).sse; });
  const Linear best = FitGain(r, Ramp(theta));
  ModelFit fit{best.gain, 0, OnLimit(r, theta), Rms(r, best.sse), DeadTimeLimit(r, theta)};
  fit.integrating = true;
  return fit;
}

ModelFit FitFirstOrder(const StepRecord& r) {
  const double lowTau = std::log(LowestTau(r)), highTau = std::log(kHighestTau);
  auto bestLogTau = [&](double theta) {
    return GoldenMinimum(lowTau, highTau, [&](double logTau) {
      return FitGain(r, Lag(theta, std::exp(logTau))).sse;
    }, 80);
  };
  const double theta = SearchDeadTime(r, [&](double th) {
    return FitGain(r, Lag(th, std::exp(bestLogTau(th)))).sse;
  });
  const double tau = std::exp(bestLogTau(theta));
  const Linear best = FitGain(r, Lag(theta, tau));
  // Within 1 % of a limit on the searched logarithm's scale.
  std::string limit;
  if (std::log(tau) > highTau - 0.01) {
    limit = "tau at the search's limit, 1E+06 s: the response shows no bend within the record, "
            "an integrator describes it";
  } else if (std::log(tau) < lowTau + 0.01) {
    limit = "tau at the search's limit, a hundredth of a sample: the response is a step";
  }
  if (std::string thetaLimit = DeadTimeLimit(r, theta); !thetaLimit.empty()) {
    limit += (limit.empty() ? "" : "; ") + thetaLimit;
  }
  return {best.gain, tau, OnLimit(r, theta), Rms(r, best.sse), limit};
}

ModelFit FitSecondOrder(const StepRecord& r, const ModelFit& firstOrder) {
  const double last = static_cast<double>(r.change.size()) * r.sampleTime / 2;
  const double lowTau = PortableLog(LowestTau(r)), highTau = PortableLog(kHighestTau);
  // The parameters held within their limits, tau2 below tau1 (the response
  // is the same with the two swapped).
  struct Model {
    double theta, tau1, tau2;
  };
  const auto within = [&](const Point3& p) {
    const double theta = std::clamp(p[0], 0.0, last);
    const double a = std::clamp(p[1], lowTau, highTau), b = std::clamp(p[2], lowTau, highTau);
    return Model{theta, PortableExp(std::max(a, b)), PortableExp(std::min(a, b))};
  };
  const auto sse = [&](const Point3& p) {
    const Model m = within(p);
    return FitGain(r, Lags(m.theta, m.tau1, m.tau2)).sse;
  };
  // Starts: the first-order fit's dead time shared between theta and tau2
  // (a second lag shows as dead time to a first-order fit), and two equal
  // lags sharing its time constant.
  const double theta0 = firstOrder.deadTime, tau0 = std::max(firstOrder.timeConstant, LowestTau(r));
  const double tauFloor = r.sampleTime;
  std::vector<Point3> starts;
  for (const double share : {0.25, 0.5, 0.75}) {
    starts.push_back({theta0 * (1 - share), PortableLog(tau0),
                      PortableLog(std::max(theta0 * share, tauFloor))});
  }
  starts.push_back({theta0 / 2, PortableLog(tau0 / 2), PortableLog(std::max(tau0 / 2, tauFloor))});
  const Point3 size{std::max(r.sampleTime, theta0 / 4), 0.3, 0.5};
  Point3 best = starts[0];
  double bestSse = std::numeric_limits<double>::infinity();
  for (const Point3& start : starts) {
    const Point3 end = NelderMead(sse, start, size, 600);
    if (const double value = sse(end); value < bestSse) bestSse = value, best = end;
  }
  // Once more from the best: a simplex that has shrunk may have stopped
  // short in a long valley.
  best = NelderMead(sse, best, size, 600);
  Model m = within(best);
  const Linear fitted = FitGain(r, Lags(m.theta, m.tau1, m.tau2));
  std::string limit;
  const auto note = [&](const std::string& text) { limit += (limit.empty() ? "" : "; ") + text; };
  if (PortableLog(m.tau1) > highTau - 0.01) {
    note("tau1 at the search's limit, 1E+06 s: the response shows no bend within the record, "
         "an integrator describes it");
  }
  if (PortableLog(m.tau2) < lowTau + 0.01) {
    note("tau2 at the search's limit, a hundredth of a sample: no second lag shows, the "
         "first-order fit is this model");
  }
  if (std::string thetaLimit = DeadTimeLimit(r, m.theta); !thetaLimit.empty()) note(thetaLimit);
  ModelFit fit{fitted.gain, m.tau1, OnLimit(r, m.theta), Rms(r, fitted.sse), limit};
  fit.secondLag = m.tau2;
  return fit;
}

}  // namespace tarnwick
