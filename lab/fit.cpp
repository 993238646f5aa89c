// Least-squares step-response fits. For a fixed dead time (and time
// constant) the model is linear in its gain, so the gain and the sum of
// squares come in closed form:
//   x_j = du * shape(t_j),  gain = sum(x y) / sum(x x),
//   SSE = sum(y y) - sum(x y)^2 / sum(x x).
// The dead time is searched on a grid of a quarter sample and refined by
// golden-section search in the best cell; the time constant, for each dead
// time, by golden-section search on its logarithm.
#include "lab/fit.h"

#include <algorithm>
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

double Rms(const StepRecord& r, double sse) {
  return std::sqrt(sse / static_cast<double>(r.change.size()));
}

std::function<double(double)> Ramp(double theta) {
  return [theta](double t) { return t > theta ? t - theta : 0.0; };
}

std::function<double(double)> Lag(double theta, double tau) {
  return [theta, tau](double t) { return t > theta ? 1 - std::exp(-(t - theta) / tau) : 0.0; };
}

// The note for a dead time at the search's upper limit, half the record.
std::string DeadTimeLimit(const StepRecord& r, double theta) {
  const double last = static_cast<double>(r.change.size()) * r.sampleTime / 2;
  if (theta < 0.99 * last) return {};
  char text[160];
  std::snprintf(text, sizeof text,
                "theta at the search's limit, half the record (%.4G s): the response starts too "
                "late in the record to fit",
                last);
  return text;
}

}  // namespace

ModelFit FitIntegrator(const StepRecord& r) {
  const double theta =
      SearchDeadTime(r, [&](double th) { return FitGain(r, Ramp(th)).sse; });
  const Linear best = FitGain(r, Ramp(theta));
  return {best.gain, 0, theta, Rms(r, best.sse), DeadTimeLimit(r, theta)};
}

ModelFit FitFirstOrder(const StepRecord& r) {
  const double lowTau = std::log(r.sampleTime / 100), highTau = std::log(1e6);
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
  return {best.gain, tau, theta, Rms(r, best.sse), limit};
}

}  // namespace tarnwick
