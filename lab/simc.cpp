// SIMC tuning rules and their conversion to this controller's form.
#include "lab/simc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "lab/lab_text.h"
#include "base/sliders.h"

namespace tarnwick {
namespace {

// A negative closedLoopTime means none was given, so tauc falls back to the dead time of the model
// passed in. Simc passes the effective model, so after the half rule the default includes tau2/2:
// theta 2 and tau2 1 give theta 2.5 and tauc 2.5.
double Tauc(const ProcessModel& model) {
  return model.closedLoopTime >= 0 ? model.closedLoopTime : model.deadTime;
}

// A slider position for `value` in the slider's 0.1 units: the nearest
// step, a half going to the even neighbour, then kept within [low, high].
int Position(double value, int low, int high) {
  // nearbyint rounds in the current rounding mode, which by default is to nearest with ties to
  // even. For example, 1.25 becomes 12.5 steps and then 12.
  const double steps = std::nearbyint(value * 10);  // the default rounding is half to even
  // The clamp is done in double, before the cast, so a huge value never reaches int conversion out
  // of range.
  return static_cast<int>(std::clamp(steps, static_cast<double>(low), static_cast<double>(high)));
}

}  // namespace

std::string CheckModel(const ProcessModel& m) {
  // Each check is written as !(x > 0) so that a NaN also fails it, because every comparison with
  // NaN is false.
  if (!(m.gain > 0) || !std::isfinite(m.gain)) {
    return "the gain k must be a number above 0 (this controller acts in one direction only)";
  }
  if (!m.integrating && (!(m.timeConstant > 0) || !std::isfinite(m.timeConstant))) {
    return "the time constant tau must be a number above 0";
  }
  if (!(m.deadTime >= 0) || !std::isfinite(m.deadTime)) return "the dead time theta must be 0 or more";
  if (!(m.secondLag >= 0) || !std::isfinite(m.secondLag)) return "tau2 must be 0 or more";
  // Only a tauc that was given is checked. A value of +inf passes >= 0 but fails isfinite.
  if (m.closedLoopTime >= 0 && !std::isfinite(m.closedLoopTime)) return "tauc must be a number";
  // With theta 0 and no tauc, Tauc is 0 and the horizon is 0, so Simc would divide by zero. This
  // check refuses that case.
  if (!(Tauc(m) + m.deadTime > 0)) {
    return "tauc + theta must be above 0 (with no dead time, give tauc)";
  }
  return {};
}

EffectiveModel Effective(const ProcessModel& given) {
  EffectiveModel e;
  ProcessModel& m = e.model;
  m = given;
  // The rules need tau >= tau2, so the two lags are swapped when tau2 is the larger.
  if (!m.integrating && m.secondLag > m.timeConstant) {
    std::swap(m.secondLag, m.timeConstant);
    e.swapped = true;
  }
  // Take tau 10, tau2 1 and theta 2. This gives tau 10.5 and theta 2.5 with no tau2, so Simc
  // yields PI. With "pid", tau2 is kept and becomes tauD.
  if (!m.integrating && m.secondLag > 0 && m.secondLag < m.deadTime && !m.derivativeAsked) {
    e.halfRule = true;
    e.lagFolded = m.secondLag;
    m.timeConstant += m.secondLag / 2;
    m.deadTime += m.secondLag / 2;
    m.secondLag = 0;
  }
  return e;
}

SimcSettings Simc(const ProcessModel& given) {
  // The caller passes the model as written. The swap and the half rule are applied here.
  const ProcessModel m = Effective(given).model;
  SimcSettings r;
  r.tauc = Tauc(m);
  r.theta = m.deadTime;
  const double horizon = r.tauc + m.deadTime;  // tauc + theta
  if (m.integrating) {
    r.kc = 1 / (m.gain * horizon);
    r.tauI = 4 * horizon;
  } else {
    r.kc = m.timeConstant / (m.gain * horizon);
    // Take k 1, tau 10 and theta 2 with the default tauc 2. The horizon is 4, so kc is 2.5 and
    // tauI is min(10, 16) = 10.
    r.tauI = std::min(m.timeConstant, 4 * horizon);
    r.tauD = m.secondLag;
  }
  return r;
}

ControllerSettings ToController(const SimcSettings& simc) {
  ControllerSettings c;
  // Series to parallel: the second lag's zero adds tauD / tauI to the gain.
  c.gain = simc.kc * (1 + simc.tauD / simc.tauI);
  // This divides by tauI and kc. Both are above 0 when Simc was given a model that passes
  // CheckModel. In the k 1 example, the integral time is 10 / 2.5 = 4 s, and the gain is 2.5 since
  // tauD is 0.
  c.integralTime = simc.tauI / simc.kc;
  c.derivativeTime = simc.kc * simc.tauD;
  const double gainMax = kGainSlider.high, derivativeMax = kDerivativeSlider.high;
  // Positions are in tenths, so a gain of 2.5 is position 25.
  const int integralMax = kIntegralSlider.high - 1;  // the last position is "Off"
  c.gainPosition = Position(c.gain, kGainSlider.low, kGainSlider.high);
  c.integralPosition = Position(c.integralTime, 1, integralMax);
  c.derivativePosition = Position(c.derivativeTime, kDerivativeSlider.low, kDerivativeSlider.high);
  std::string clamped;
  auto note = [&](const std::string& text) { clamped += (clamped.empty() ? "" : "; ") + text; };
  // The comparisons are in tenths with a half-step margin. A note is written only when rounding
  // would have gone past the top, that is, when the clamp changed the position.
  if (c.gain * 10 > gainMax + 0.5) note("gain " + Short(c.gain) + " clamped to 10.0");
  if (c.integralTime * 10 > integralMax + 0.5) {
    // A shorter integral time is more integral action than the rules give.
    char times[32];
    // Integral action is 1 / IntegralTime, so the clamped time's action is exact / clamped times
    // SIMC's. For example, 99.8 s clamped to 49.9 s gives 2.0.
    std::snprintf(times, sizeof times, "%.1f", c.integralTime / (integralMax / 10.0));
    note("integral " + Short(c.integralTime) + " s clamped to " + Tenths(integralMax) +
         " s: " + times + " times SIMC's integral action, more aggressive than the rules");
  }
  // A time below 0.05 s would round to position 0, under the lowest position 1 allowed here.
  if (c.integralTime * 10 < 0.5) note("integral " + Short(c.integralTime) + " s clamped to 0.1 s");
  if (c.derivativeTime * 10 > derivativeMax + 0.5) {
    note("derivative " + Short(c.derivativeTime) + " s clamped to 10.0 s");
  }
  c.clamped = clamped;
  std::string rounded;
  auto lost = [&](const std::string& text) { rounded += (rounded.empty() ? "" : "; ") + text; };
  // A gain below 0.05, such as 0.04, rounds to position 0. The integral is not checked here
  // because its lowest position is 1.
  if (c.gain > 0 && c.gainPosition == 0) {
    lost("gain " + Short(c.gain) + " rounds to 0.0: no proportional action");
  }
  if (c.derivativeTime > 0 && c.derivativePosition == 0) {
    lost("derivative " + Short(c.derivativeTime) + " s rounds to 0.0 s: no derivative action");
  }
  c.rounded = rounded;
  return c;
}

std::string SettingsLine(const ControllerSettings& c) {
  return "settings: gain " + Tenths(c.gainPosition) + ", integral " +
         Tenths(c.integralPosition) + " s, derivative " + Tenths(c.derivativePosition) +
         " s";
}

std::string ParseModel(const std::string& text, ProcessModel& model) {
  // The model is reset first, so fields that are not given keep their defaults, including tauc -1.
  model = ProcessModel{};
  std::istringstream words(text);
  std::string word;
  bool haveK = false, haveTau = false, haveTheta = false, haveTau2 = false;
  // The words first: "integrating" decides which parameters belong.
  {
    // The flags are read in a first pass so that "tau=5 integrating" still refuses tau, whatever
    // the word order.
    std::istringstream flags(text);
    while (flags >> word) {
      if (word == "integrating") model.integrating = true;
      if (word == "pid") model.derivativeAsked = true;
    }
  }
  while (words >> word) {
    if (word == "integrating" || word == "measured" || word == "pid") continue;
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos) return "\"" + word + "\" is not NAME=VALUE";
    const std::string name = word.substr(0, equals), value = word.substr(equals + 1);
    double number = 0;
    // The parse must consume the whole value, so "3x" is refused, as is an empty value or inf.
    const auto [end, ec] = ReadDouble(value.data(), value.data() + value.size(), number);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() ||
        !std::isfinite(number)) {
      return name + ": \"" + value + "\" is not a number";
    }
    // seen points at the presence flag of the parameter just set, and the duplicate check after
    // the chain uses it.
    bool* seen = nullptr;
    if (name == "k") {
      model.gain = number, seen = &haveK;
    } else if (name == "tau" && !model.integrating) {
      model.timeConstant = number, seen = &haveTau;
    } else if (name == "tau2" && !model.integrating) {
      model.secondLag = number, seen = &haveTau2;
    } else if (name == "theta") {
      model.deadTime = number, seen = &haveTheta;
    } else if (name == "tauc") {
      // tauc has no presence flag because its default of -1 serves as one. A negative tauc is
      // refused, so any tauc already set is >= 0.
      if (model.closedLoopTime >= 0 || number < 0) {
        return number < 0 ? "tauc must be 0 or more" : "tauc is given twice";
      }
      model.closedLoopTime = number;
      continue;
    } else {
      return "\"" + name + "\" is not a parameter of " +
             (model.integrating ? "an integrating model (k, theta, tauc)"
                                : "a first-order model (k, tau, theta, tau2, tauc)");
    }
    if (*seen) return name + " is given twice";
    *seen = true;
  }
  if (!haveK) return "k is missing";
  if (!model.integrating && !haveTau) return "tau is missing";
  if (!haveTheta) return "theta is missing";
  // "pid" would set tauD to tau2, and an integrating model cannot have tau2, since "tau2" is
  // refused for it above.
  if (model.integrating && model.derivativeAsked) {
    return "pid needs a second lag (tau2); an integrating model has none";
  }
  // Presence is checked above. The ranges are checked last, by the same function that Simc's
  // callers rely on.
  return CheckModel(model);
}

std::string SimcReport(const ProcessModel& m) {
  // The model line prints the values as given in m. The half-rule note prints the effective values
  // from e.model.
  const EffectiveModel e = Effective(m);
  const ProcessModel& model = e.model;
  std::string text;
  if (e.swapped) text += "note: tau2 is the larger lag; the rules take the larger as tau\n";
  if (model.integrating) {
    text += "model: integrator with dead time, k " + Short(m.gain) + " %/s per %, theta " +
            Short(m.deadTime) + " s";
  } else {
    const bool second = m.secondLag > 0;
    text += "model: " + std::string(second ? "second" : "first") + "-order lag with dead time, k " +
            Short(m.gain) + " %/%, tau " + Short(e.swapped ? m.secondLag : m.timeConstant) + " s" +
            (second ? ", tau2 " + Short(e.swapped ? m.timeConstant : m.secondLag) + " s" : "") +
            ", theta " + Short(m.deadTime) + " s";
  }
  text += "\n";
  if (e.halfRule) {
    text += "note: tau2 " + Short(e.lagFolded) + " s lies below the dead time " +
            Short(m.deadTime) + " s: by Skogestad's half rule tau becomes " +
            Short(model.timeConstant) + " s and theta " + Short(model.deadTime) +
            " s, a PI controller (add the word pid for derivative action with tauD = tau2)\n";
  }
  // Simc applies Effective again by itself, so it gets the given model here.
  const SimcSettings simc = Simc(m);
  const ControllerSettings c = ToController(simc);
  // The note in parentheses appears only when no tauc was given.
  text += "SIMC, tauc " + Short(simc.tauc) + " s" +
          (m.closedLoopTime < 0 ? " (the effective dead time)" : "") + ": Kc " + Short(simc.kc) +
          ", tauI " + Short(simc.tauI) + " s, tauD " + Short(simc.tauD) + " s (series form)\n";
  text += "this controller: gain Kc (1 + tauD/tauI) = " + Short(c.gain) +
          ", integral tauI / Kc = " + Short(c.integralTime) + " s, derivative Kc tauD = " +
          Short(c.derivativeTime) + " s\n";
  if (!c.clamped.empty()) text += "beyond the sliders: " + c.clamped + "\n";
  if (!c.rounded.empty()) text += "on the sliders' 0.1 steps: " + c.rounded + "\n";
  text += SettingsLine(c) + "\n";
  return text;
}

}  // namespace tarnwick
