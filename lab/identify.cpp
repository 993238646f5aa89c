// Step test, fits and SIMC settings on the plant itself.
#include "lab/identify.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "lab/lab_text.h"
#include "lab/loop_analysis.h"
#include "lab/trace_run.h"

namespace tarnwick {
namespace {

// Tick counts below turn into seconds through this: 4800 ticks are 1200 s and 2400 are 600 s. The
// step record's sample time is set to it, so the record keeps one sample per tick.
constexpr double kTick = 0.25;             // s
constexpr std::int64_t kWarmUpTicks = 4800;  // 1200 s in AUTO to reach the level
constexpr std::int64_t kHoldTicks = 40;      // 10 s in MANUAL before the step
// The step run ends at stepTick + kRecordTicks - 1, so the record holds at most 2400 samples. The
// margin below can cut it shorter.
constexpr std::int64_t kRecordTicks = 2400;  // at most 600 s of response
constexpr std::int64_t kClosedLoopTicks = 2400;  // 600 s after the set-point step
// Once the level passes above 95 % or below 5 %, recording stops for good, even if the level comes
// back. The samples taken before that are kept.
constexpr double kMargin = 5;  // % from the top and the bottom where the record stops
// Room the closed-loop set-point step keeps from the top (or, stepping
// down, the bottom): its overshoot must not reach the brim.
constexpr double kSetPointRoom = 10;

// A percent in the tenths the sliders take, rounded: 47.26 becomes 473. The level, the set-point
// step and the output are all compared and placed in these units.
std::int16_t LevelPosition(double level) {
  return static_cast<std::int16_t>(std::nearbyint(level * 10));
}

// The warm-up: outlet, set point, the firm tuning and AUTO at tick 1.
Scenario WarmUp(const OperatingPoint& p) {
  Scenario s;
  auto add = [&](std::int64_t tick, EventKind kind, std::int16_t index, std::int16_t position) {
    s.events.push_back({.tick = tick, .kind = kind, .index = index, .position = position});
  };
  // The outlet position is already in tenths of a percent (the report divides it by 10). Slider 2
  // gets the wanted level as its set point, so AUTO brings the level there over the warm-up.
  add(1, EventKind::Slider, 0, p.outletPosition);
  add(1, EventKind::Slider, 2, LevelPosition(p.level));
  add(1, EventKind::Gain, 0, 60);
  add(1, EventKind::Integral, 0, 50);
  add(1, EventKind::Auto, 0, 0);
  return s;
}

// Keeps what the step test needs from each tick.
class Recorder : public TickObserver {
 public:
  // Both runs of the step test call this. The first stops at holdEnd; the second goes on through
  // the step, with stepTick set and the same holdEnd and level.
  void AfterTick(std::int64_t tick, const SimulationState& s) override {
    if (tick == holdEnd) demandBefore = s.ValveDemand;
    // The largest distance of the level from the wanted one, over the MANUAL ticks up to holdEnd.
    // RunStepTest rejects a hold that strays more than 0.05 %.
    if (tick > kWarmUpTicks && tick <= holdEnd) {
      worstHold = std::max(worstHold, std::fabs(static_cast<double>(s.MeasuredValue) - level));
    }
    if (tick == holdEnd) {
      levelBefore = s.MeasuredValue;
      // Set only once. The step run's Recorder is a copy of the hold run's, so it already holds
      // that state and keeps it.
      if (!held) held = std::make_shared<SimulationState>(s);
    }
    // The output is read at the step tick itself, so demandAfter is what the slider really gave,
    // not the requested step.
    if (stepTick > 0 && tick == stepTick) demandAfter = s.ValveDemand;
    // Sampling starts at the step tick, so change[0] is the level change at that tick.
    // SmallSignalStep counts its samples the same way, from 0 ticks after the step.
    if (stepTick > 0 && tick >= stepTick && !stopped) {
      const double pv = s.MeasuredValue;
      if (pv > 100 - kMargin || pv < kMargin) {
        stopped = true;
        stoppedHigh = pv > 100 - kMargin;
      } else {
        change.push_back(pv - levelBefore);
      }
    }
  }
  double level = 0;
  std::int64_t holdEnd = 0, stepTick = 0;
  double demandBefore = 0, demandAfter = 0, levelBefore = 0, worstHold = 0;
  bool stopped = false, stoppedHigh = false;
  std::vector<double> change;
  std::shared_ptr<SimulationState> held;  // the state where the level was held
};

// The response of the plant linearised at `held` to a step of `step` % of
// the valve demand, over `samples` samples: y after 0, 1, ... ticks of the
// step, as the record has it.
std::vector<double> SmallSignalStep(const SimulationState& held, double step,
                                    std::size_t samples) {
  // A discrete state-space model: x(k+1) = A x(k) + b u, y = c x, with A row-major (a[i*n+k]) and
  // x starting at 0. So y[0] is 0. For n = 1, a = 0.9, b = 0.1, c = 1 and a step of 10, y runs 0,
  // 1, 1.9, 2.71.
  const LinearPlant plant = LinearisePlant(held).plant;
  const int n = plant.order;
  std::vector<double> x(static_cast<std::size_t>(n), 0.0), next(x.size());
  std::vector<double> y;
  y.reserve(samples);
  for (std::size_t j = 0; j < samples; ++j) {
    double level = 0;
    for (int i = 0; i < n; ++i) level += plant.c[i] * x[i];
    y.push_back(level);
    for (int i = 0; i < n; ++i) {
      double sum = plant.b[i] * step;
      for (int k = 0; k < n; ++k) sum += plant.a[i * n + k] * x[k];
      next[i] = sum;
    }
    // After the swap, `next` holds the previous state. Each pass overwrites all n entries, so no
    // stale value is read.
    x.swap(next);
  }
  return y;
}

// Keeps the outlet valve's opening as a run leaves it.
class OutletAtEnd : public TickObserver {
 public:
  // Overwritten on every tick, so the last tick's opening is what remains. If no tick runs, the
  // default of 30 stays.
  void AfterTick(std::int64_t, const SimulationState& s) override {
    opening = s.OutletValvePosition;
  }
  float opening = 30;
};

// A figure in %, two decimals unless `format` says otherwise.
std::string Percent(double value, const char* format = "%.2f") { return Format(format, value); }

}  // namespace

// An exact comparison with 0 is enough here: a fitted dead time within a thousandth of a sample of
// 0 is written as exactly 0.
std::string DeadTimeText(const ModelFit& fit) {
  return fit.deadTime == 0 ? "0 s (at its lower limit)" : Short(fit.deadTime) + " s";
}

// The level as the set-point slider takes it: 47.26 becomes 47.3.
double TestLevel(const OperatingPoint& p) { return LevelPosition(p.level) / 10.0; }

// With no step given, a level at or below 50 % steps the output up by kDefaultOutputStep, and a
// higher level steps it down.
double OutputStep(const OperatingPoint& p) {
  if (p.step != 0) return p.step;
  return TestLevel(p) <= 50 ? kDefaultOutputStep : -kDefaultOutputStep;
}

// Runs the plant twice from tick 1: first to the end of the MANUAL hold, to check that the level
// held, then again with the step. Returns an empty string on success. test.stepRoom is set only
// for the room failures.
std::string RunStepTest(const OperatingPoint& p, StepTest& test) {
  if (p.outletPosition <= 0) {
    return "the outlet valve is shut: nothing flows out of the tank, so no output holds the level "
           "steady for a step test; open the outlet valve";
  }
  const double step = OutputStep(p);
  // MANUAL comes at tick 4801, the hold ends at tick 4840, and the step falls at tick 4841.
  const std::int64_t holdEnd = kWarmUpTicks + kHoldTicks;
  Scenario scenario = WarmUp(p);
  scenario.events.push_back({.tick = kWarmUpTicks + 1, .kind = EventKind::Manual});
  Recorder hold;
  hold.level = TestLevel(p);
  hold.holdEnd = holdEnd;
  RunTrace(scenario, holdEnd, TraceOutputs{.observer = &hold});
  if (hold.worstHold > 0.05) {
    const std::string where = "the level does not settle at " + Percent(hold.level, "%.1f") +
                              " % with the outlet valve at " +
                              Percent(p.outletPosition / 10.0, "%.1f") + " %";
    const SimulationState& h = *hold.held;
    // A level below the wanted one, or any output at all, means the output could still have moved.
    // The cases after this have the output at 0 with the level too high.
    if (h.MeasuredValue < hold.level || h.ValveDemand > 0) {
      return where + " (the pump cannot hold it there)";
    }
    // Too high with the output at 0: only the shut control valve's leakage
    // flows in. Against the outflow at the wanted level (the outlet's flow
    // goes with the root of its head plus the level), it either fills the
    // tank on its own, or nearly matches the outflow, and the level comes
    // down too slowly to settle in the warm-up.
    const double outflow = static_cast<double>(h.OutletCv) *
                           std::sqrt(static_cast<double>(h.OutletHead) + hold.level);
    if (h.SupplyFlow >= outflow) {
      return where + ": even shut, the control valve leaks, and its leakage fills the tank faster "
                     "than so small an opening drains it at that level; open the outlet valve "
                     "further";
    }
    return where + ": with the output at 0 % only the shut control valve's leakage flows in, "
                   "nearly as much as so small an opening drains at that level, and the level "
                   "comes down too slowly to settle; open the outlet valve further";
  }
  // The stepped output in slider tenths: 42.37 + 5 gives 473.7, rounded to 474. It must stay
  // within 0..1000.
  const double target = std::nearbyint((hold.demandBefore + step) * 10);
  if (target < 0 || target > 1000) {
    test.stepRoom = true;
    return "the output " + Percent(hold.demandBefore) + " % stepped by " + Short(step) +
           " % leaves the slider's 0..100 %: the test has no room for its step there";
  }
  const auto targetPosition = static_cast<std::int16_t>(target);
  // A step too small to move the slider fails here: 42.37 + 0.04 rounds to 424, the same as 42.37
  // does.
  if (targetPosition == LevelPosition(hold.demandBefore)) {
    return "a step of " + Short(step) + " % does not move the output slider";
  }
  test.stepTick = holdEnd + 1;
  scenario.events.push_back(
      {.tick = test.stepTick, .kind = EventKind::Slider, .index = 1, .position = targetPosition});
  // The copy keeps level, holdEnd and the held state. Only the step fields and the hold's figures
  // are reset; the rest is recomputed as the run passes holdEnd again.
  Recorder run = hold;
  run.stepTick = test.stepTick;
  run.worstHold = 0;
  run.change.clear();
  RunTrace(scenario, test.stepTick + kRecordTicks - 1, TraceOutputs{.observer = &run});
  test.outputBefore = run.demandBefore;
  test.outputAfter = run.demandAfter;
  test.levelBefore = run.levelBefore;
  test.record.sampleTime = kTick;
  // The fit uses the step the slider actually made, so the rounding to tenths is already in the
  // gain.
  test.record.step = run.demandAfter - run.demandBefore;
  test.record.change = run.change;
  // Fewer than 20 samples, which is 5 s of response, are too few to fit.
  if (test.record.change.size() < 20) {
    test.stepRoom = true;
    return "the level reaches " + std::string(run.stoppedHigh ? "the top" : "the bottom") +
           " within " + Percent(static_cast<double>(test.record.change.size()) * kTick) +
           " s of the step: too little room for the step's response there";
  }
  // The small-signal response is as long as the record, and Identify's loop indexes the two
  // together.
  test.smallSignal = SmallSignalStep(*run.held, test.record.step, test.record.change.size());
  return {};
}

// Warms up as the step test does. At tick 4801 the given tuning is set and the set point moves by
// `step`: 47.26 and +10 give position 473 + 100 = 573. The last block of the summary, with the
// same 0.5 band as --summary, is the one this step starts.
StepFigures ClosedLoopStep(const OperatingPoint& p, int gainPosition, int integralPosition,
                         int derivativePosition, double step) {
  Scenario scenario = WarmUp(p);
  const std::int64_t at = kWarmUpTicks + 1;
  const auto position = [](int value) { return static_cast<std::int16_t>(value); };
  scenario.events.push_back({.tick = at, .kind = EventKind::Gain, .position = position(gainPosition)});
  scenario.events.push_back(
      {.tick = at, .kind = EventKind::Integral, .position = position(integralPosition)});
  scenario.events.push_back(
      {.tick = at, .kind = EventKind::Derivative, .position = position(derivativePosition)});
  scenario.events.push_back({.tick = at, .kind = EventKind::Slider, .index = 2,
                             .position = static_cast<std::int16_t>(
                                 LevelPosition(p.level) + LevelPosition(step))});
  StepSummary summary(0.5);
  RunTrace(scenario, at + kClosedLoopTicks - 1, TraceOutputs{.summary = &summary});
  return summary.Blocks().back();
}

std::string Identify(const OperatingPoint& p, Identification& r) {
  if (std::string error = RunStepTest(p, r.test); !error.empty()) return error;
  const StepRecord& record = r.test.record;
  r.firstOrder = FitFirstOrder(record);
  const double seconds = static_cast<double>(record.change.size()) * record.sampleTime;
  // The record must span kRecordDeadTimes dead times of the first-order fit. Otherwise the lag and
  // the dead time cannot be told apart, and the test counts as short of room.
  if (seconds < kRecordDeadTimes * r.firstOrder.deadTime) {
    r.test.stepRoom = true;
    return "the record of " + Percent(seconds) + " s (the level left the band of " +
           Short(kMargin) + " % from the top or the bottom) is shorter than " +
           Short(kRecordDeadTimes) + " dead times (theta " + Short(r.firstOrder.deadTime) +
           " s): too short for the fits to tell a lag from dead time";
  }
  r.integrator = FitIntegrator(record);
  r.secondOrder = FitSecondOrder(record, r.firstOrder);
  // The step's gain against the small-signal gain over the same record.
  double ss = 0, sy = 0;
  for (std::size_t j = 0; j < record.change.size(); ++j) {
    ss += r.test.smallSignal[j] * r.test.smallSignal[j];
    sy += r.test.smallSignal[j] * record.change[j];
  }
  r.slopeRatio = ss > 0 ? sy / ss : 1;
  // Only a warning: the fits and settings are still made, but they describe this step.
  if (r.slopeRatio > kSlopeFactor || r.slopeRatio < 1 / kSlopeFactor) {
    r.warning = "the step's gain is " + Short(r.slopeRatio) +
                " times the small-signal gain (more than " + Short(kSlopeFactor) +
                " times apart): the step reaches a bend of the valve's curve, so the fits and "
                "the settings describe this step, not the loop about " +
                Percent(TestLevel(p), "%.1f") + " %; a smaller step measures the loop there";
  }
  // The two-lag model is tuned apart from the rest. If it cannot be tuned, its error is kept for
  // the report and identification goes on.
  r.secondOrderModel = ProcessModel{.gain = r.secondOrder.gain,
                                    .timeConstant = r.secondOrder.timeConstant,
                                    .secondLag = r.secondOrder.secondLag,
                                    .deadTime = r.secondOrder.deadTime,
                                    .closedLoopTime = p.tauc};
  r.secondOrderError = CheckModel(r.secondOrderModel);
  if (r.secondOrderError.empty()) r.secondOrderSettings = ToController(Simc(r.secondOrderModel));
  // A tie goes to the integrator. Only the first-order and integrator fits compete for the
  // settings the loop is tested with.
  r.integratorBetter = r.integrator.rms <= r.firstOrder.rms;
  const ModelFit& best = r.integratorBetter ? r.integrator : r.firstOrder;
  r.model = ProcessModel{.integrating = r.integratorBetter,
                         .gain = best.gain,
                         .timeConstant = best.timeConstant,
                         .deadTime = best.deadTime,
                         .closedLoopTime = p.tauc};
  if (std::string error = CheckModel(r.model); !error.empty()) {
    return "the fitted model cannot be tuned: " + error;
  }
  r.settings = ToController(Simc(r.model));
  // The set point steps up 10 when that leaves at least kSetPointRoom below the top, otherwise
  // down 10. At 80 % the step goes up; at 85 % it goes down.
  r.closedLoopStep = TestLevel(p) + 10 <= 100 - kSetPointRoom ? 10 : -10;
  r.closedLoop = ClosedLoopStep(p, r.settings.gainPosition, r.settings.integralPosition,
                                r.settings.derivativePosition, r.closedLoopStep);
  return {};
}

std::string IdentifyReport(const OperatingPoint& p, const Identification& r) {
  const StepTest& t = r.test;
  std::string text;
  text += "step test: outlet valve " + Percent(p.outletPosition / 10.0, "%.1f") +
          " %, level held at " + Percent(t.levelBefore) + " % by an output of " +
          Percent(t.outputBefore) + " % in MANUAL; output stepped to " +
          Percent(t.outputAfter) + " % (" + Percent(t.record.step, "%+.2f") + ") at " +
          Percent(static_cast<double>(t.stepTick - 1) * kTick) + " s; measured value recorded for " +
          Percent(static_cast<double>(t.record.change.size()) * kTick) + " s\n";
  text += "small-signal check: the step's gain is " + Short(r.slopeRatio) +
          " times the plant's linearised where the level was held, over the same record\n";
  if (!r.warning.empty()) text += "warning: " + r.warning + "\n";
  const ModelFit& f = r.firstOrder;
  const ModelFit& i = r.integrator;
  const ModelFit& o = r.secondOrder;
  text += "first-order lag with dead time: K " + Short(f.gain) + " %/%, tau " +
          Short(f.timeConstant) + " s, theta " + DeadTimeText(f) + "; residual " +
          Short(f.rms) + " % rms\n";
  if (!f.limit.empty()) text += "  (" + f.limit + ")\n";
  text += "integrator with dead time:      Ki " + Short(i.gain) + " %/s per %, theta " +
          DeadTimeText(i) + "; residual " + Short(i.rms) + " % rms\n";
  if (!i.limit.empty()) text += "  (" + i.limit + ")\n";
  text += "two lags with dead time:        K " + Short(o.gain) + " %/%, tau1 " +
          Short(o.timeConstant) + " s, tau2 " + Short(o.secondLag) + " s, theta " +
          DeadTimeText(o) + "; residual " + Short(o.rms) + " % rms\n";
  if (!o.limit.empty()) text += "  (" + o.limit + ")\n";
  text += std::string("better of the first two fits: ") +
          (r.integratorBetter ? "integrator with dead time" : "first-order lag with dead time") +
          "\n";
  text += SimcReport(r.model);
  const StepFigures& b = r.closedLoop;
  text += "closed-loop set-point step " + Percent(r.closedLoopStep, "%+.0f") +
          " % with these settings, from " + Percent(LevelPosition(p.level) / 10.0, "%.1f") +
          " % to " + Percent(b.setPoint, "%.1f") + " %:\n";
  text += BlockText(b);
  // The two-lag fit's settings, after the figures of the ones tried: for
  // comparison, with the derivative the second lag gives.
  text += "SIMC from the two-lag fit";
  if (!r.secondOrderError.empty()) {
    text += ": the model cannot be tuned: " + r.secondOrderError + "\n";
  } else {
    // Indented: the report's own settings line stays the only one that
    // starts a line.
    text += ":\n";
    const std::string simc = SimcReport(r.secondOrderModel);
    // Puts two spaces before each line of the SIMC report, keeping its newlines.
    for (std::size_t at = 0; at < simc.size();) {
      const std::size_t end = simc.find('\n', at);
      text += "  " + simc.substr(at, end - at + 1);
      at = end + 1;
    }
  }
  return text;
}

// Replays the given scenario only to read where it leaves the outlet valve. It then identifies the
// loop at that opening, with the rest of `point` as passed in. `report` stays empty on failure.
std::string IdentifyAfterRun(const Scenario& scenario, std::int64_t ticks,
                             const std::string& scenarioPath, OperatingPoint& point,
                             Identification& result, std::string& report) {
  report.clear();
  OutletAtEnd outlet;
  RunTrace(scenario, ticks, TraceOutputs{.observer = &outlet});
  // The opening in tenths of a percent: 37.46 % becomes 375, written below as "37.5 %".
  point.outletPosition = static_cast<std::int16_t>(std::nearbyint(outlet.opening * 10.0));
  const std::string base = "outlet valve as " +
                           Printable(scenarioPath.substr(scenarioPath.rfind('/') + 1), 60) +
                           " leaves it: " + std::to_string(point.outletPosition / 10) + "." +
                           std::to_string(point.outletPosition % 10) + " %\n";
  if (std::string error = Identify(point, result); !error.empty()) return error;
  report = base + IdentifyReport(point, result);
  return {};
}

}  // namespace tarnwick
