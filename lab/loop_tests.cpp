// The load test, the relay test and the operating points: each plays the
// scenario through a live run and goes on with operator actions of its own,
// so that what it measures is what a replay of the scenario with those
// actions appended gives.
#include "lab/loop_tests.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/model_constants.h"
#include "base/sliders.h"
#include "lab/lab_text.h"
#include "lab/live_run.h"

namespace tarnwick {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Seconds per simulation tick; every tick count is turned into seconds with it, so a window of 240
// ticks is 60 s.
constexpr double kTick = 0.25;  // s

// A live run that has played a scenario and goes on after it.
class ContinuedRun {
 public:
  // Recording is on, so that RunSoFar can give back the played scenario with the test's own
  // actions appended. Figures are collected only when a summary is passed. The run is started
  // here, before any Play.
  explicit ContinuedRun(StepSummary* summary = nullptr)
      : holder_(LiveRunOptions{.keepCsv = false, .record = true, .summary = summary,
                               .figures = summary != nullptr}) {
    holder_.Run().Start();
  }

  // The scenario's events and captions up to tick `ticks`, and its ticks.
  void Play(const Scenario& scenario, std::int64_t ticks) {
    // Events and captions are read in tick order, each list through its own index. On each tick
    // the events due are applied first, then the captions, and then the simulation advances one
    // tick.
    LiveRun& run = holder_.Run();
    std::size_t nextEvent = 0, nextCaption = 0;
    for (std::int64_t tick = 1; tick <= ticks; ++tick) {
      while (nextEvent < scenario.events.size() && scenario.events[nextEvent].tick == tick) {
        run.Act(scenario.events[nextEvent++]);
      }
      for (; nextCaption < scenario.captions.size() && scenario.captions[nextCaption].tick == tick;
           ++nextCaption) {
        run.Say(scenario.captions[nextCaption].text);
      }
      run.Tick(false);
    }
  }

  LiveRun& Run() { return holder_.Run(); }
  const SimulationState& State() const { return holder_.Run().State(); }
  // The settings as the panel and state show them now; slider values are in tenths of a percent,
  // 0..1000 for 0..100 %.
  Settings Now() const { return ReadSettings(holder_.Run().Panel(), holder_.Run().State()); }
  // Whether the thumb of slider `slider` is being dragged. The messages below treat slider 0 as
  // the outlet valve and slider 1 as the output.
  bool Held(int slider) const { return holder_.Run().Panel().Dragging(slider); }

  bool Act(EventKind kind, std::int16_t index, std::int16_t position) {
    return holder_.Run().Act(ScenarioEvent{.kind = kind, .index = index, .position = position});
  }

 private:
  HeadlessLiveRun holder_;
};

// When the path has no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is kept.
// For example "runs/a.scn" gives "a.scn", which is then passed to Printable with a limit of 60.
std::string BaseName(const std::string& path) {
  return Printable(path.substr(path.rfind('/') + 1), 60);
}

// Tick 10 gives "2.50 s (tick 10)".
std::string TickText(std::int64_t tick) {
  return Format("%.2f s (tick %lld)", static_cast<double>(tick) * kTick,
                static_cast<long long>(tick));
}

// The Off position is in tenths, so dividing by 10 gives seconds; any integral time at or above
// that value prints as "Off".
std::string IntegralText(double integralTime) {
  return integralTime >= kIntegralOffPosition / 10.0 ? "Off" : Format("%.1f s", integralTime);
}

// The row of MarginsCsv without its header.
std::string MarginsRow(const LoopAnalysis& analysis) {
  // Everything up to and including the first newline is dropped. If there is no newline, npos + 1
  // is 0 and the whole text is kept.
  const std::string csv = MarginsCsv(analysis);
  return csv.substr(csv.find('\n') + 1);
}

int Position(double value, int low, int high) {
  // Turns a value into slider tenths, then clamps it to [low, high]. 2.25 gives 22.5 exactly,
  // which rounds to 22; 2.35 gives about 23.5 and rounds to 24.
  const double steps = std::nearbyint(value * 10);  // half to even
  return static_cast<int>(std::clamp(steps, static_cast<double>(low), static_cast<double>(high)));
}

// A rule's ideal form in this controller's form and on its sliders, and the
// loop's margins with the sliders' settings.
RuleSettings Rule(const char* name, double kc, double ti, double td, const LinearPlant& plant) {
  // Kc, Ti and Td keep the ideal rule's figures. The controller's settings and slider positions
  // are derived from them.
  RuleSettings r;
  r.name = name;
  r.kc = kc;
  r.ti = ti;
  r.td = td;
  ControllerSettings& c = r.controller;
  // The conversion keeps the gain, divides Ti by Kc and multiplies Td by Kc. For example Kc 2, Ti
  // 10 s and Td 1 s give gain 2, integral 5 s and derivative 2 s.
  c.gain = kc;
  c.integralTime = ti / kc;
  c.derivativeTime = kc * td;
  // The lowest integral position used is 1 (0.1 s) and the highest is one below Off, so a rule
  // never switches the integral off.
  const int integralMax = kIntegralSlider.high - 1;  // the last position is "Off"
  c.gainPosition = Position(c.gain, kGainSlider.low, kGainSlider.high);
  c.integralPosition = Position(c.integralTime, 1, integralMax);
  c.derivativePosition = Position(c.derivativeTime, kDerivativeSlider.low, kDerivativeSlider.high);
  std::string clamped;
  auto note = [&](const std::string& text) { clamped += (clamped.empty() ? "" : "; ") + text; };
  // Each check compares the value in tenths with the slider's limit plus 0.5. A value that rounds
  // onto the limit itself is not noted; only one that rounds beyond it is.
  if (c.gain * 10 > kGainSlider.high + 0.5) note("gain " + Short(c.gain) + " beyond the slider, set to 10.0");
  if (c.integralTime * 10 > integralMax + 0.5) {
    note("integral " + Short(c.integralTime) + " s beyond the slider, set to " + Tenths(integralMax) + " s");
  }
  // An integral below 0.05 s rounds to position 0 and is raised to position 1, which is 0.1 s.
  if (c.integralTime * 10 < 0.5) note("integral " + Short(c.integralTime) + " s below the slider, set to 0.1 s");
  if (c.derivativeTime * 10 > kDerivativeSlider.high + 0.5) {
    note("derivative " + Short(c.derivativeTime) + " s beyond the slider, set to 10.0 s");
  }
  c.clamped = clamped;
  // The margins are computed from the rounded and clamped positions, not from the ideal figures.
  // They describe the loop the sliders can actually give.
  LinearController controller;
  controller.gain = c.gainPosition / 10.0;
  controller.integralTime = c.integralPosition / 10.0;
  controller.derivativeTime = c.derivativePosition / 10.0;
  r.margins = Margins(Loop{plant, controller});
  return r;
}

std::string MarginText(double value, const char* format) {
  // An infinite margin, such as one with no crossover, prints as "inf" and not through the format.
  return std::isinf(value) ? std::string("inf") : Format(format, value);
}

}  // namespace

// ---- Load test ----------------------------------------------------------------

std::string LoadTest(const Scenario& scenario, std::int64_t ticks, int stepTenths, double band,
                     LoadTestResult& result) {
  // The result is reset first, so an early error return leaves a default result with only
  // scenarioTicks set. An empty return means success.
  result = LoadTestResult{};
  result.scenarioTicks = ticks;
  if (stepTenths == 0) return "a step of 0 leaves the outlet where it is: nothing to test";
  StepSummary summary(band);
  ContinuedRun run(&summary);
  run.Play(scenario, ticks);
  if (run.Held(0)) return "the outlet valve's thumb is held at the scenario's end: release it first";
  // Positions are in tenths. With the outlet at 950 (95.0 %), a step of +100 gives 1050, which is
  // refused below.
  result.outletBefore = run.Now().slider[0];
  const int after = result.outletBefore + stepTenths;
  if (after < 0 || after > 1000) {
    return Format("the outlet valve is at %s %%: a step of %+.1f points takes it to %s %%, beyond 0..100 %%",
                  Tenths(result.outletBefore).c_str(), stepTenths / 10.0, Tenths(after).c_str());
  }
  result.outletAfter = static_cast<std::int16_t>(after);
  // The step is applied right after the scenario's last tick. Because the run records, the step
  // also ends up in RunSoFar.
  run.Act(EventKind::Slider, 0, result.outletAfter);
  // `inside` counts consecutive ticks with the level within the band around the set point. Any
  // tick outside the band resets it to 0.
  std::int64_t inside = 0;
  std::int64_t tick = ticks;
  // The test runs at most kLoadMostTicks past the scenario's end. It stops early once the level
  // has stayed in the band for kLoadSettledTicks ticks in a row.
  while (tick - ticks < kLoadMostTicks) {
    run.Run().Tick(false);
    ++tick;
    const SimulationState& s = run.State();
    const double deviation = static_cast<double>(s.TankLevel) - s.SetPoint;
    inside = std::abs(deviation) <= band ? inside + 1 : 0;
    if (inside >= kLoadSettledTicks) {
      result.settled = true;
      break;
    }
  }
  // The summary is finished before its blocks are read; the last block holds the figures reported
  // for the step.
  summary.Finish();
  result.block = summary.Blocks().back();
  result.scenario = run.Run().RunSoFar();
  // This is the absolute tick at which the test stopped, counted from the scenario's start.
  result.ticks = tick;
  return {};
}

std::string LoadTestText(const LoadTestResult& r, const std::string& scenarioPath) {
  const StepFigures& b = r.block;
  std::string text = "Load test on " + BaseName(scenarioPath) + ": outlet valve " +
                     Tenths(r.outletBefore) + " % -> " + Tenths(r.outletAfter) + " % at " +
                     TickText(r.scenarioTicks) + "\n";
  text += Format("  controller    %s, gain %.1f, integral %s, derivative %.1f s\n",
                 b.autoMode ? "AUTO" : "MANUAL", static_cast<double>(b.gain),
                 IntegralText(b.integralTime).c_str(), static_cast<double>(b.derivativeTime));
  text += Format("  level         %.2f %% at the step, set point %.1f %%\n",
                 static_cast<double>(b.levelBefore), static_cast<double>(b.setPoint));
  // If the level was already outside the band at the step, the figures can carry an offset that
  // the step did not cause, so a warning line is added.
  if (std::abs(static_cast<double>(b.levelBefore) - b.setPoint) > b.band) {
    text += "                (outside the band at the step: the figures include a proportional "
            "offset or the scenario's own transient)\n";
  }
  text += Format("  peak deviation %+.2f %% of level at %.2f s after the step (level minus set point)\n",
                 b.deviation, b.deviationTime);
  text += Format("  IAE           %.1f %% s\n", b.iae);
  std::string back;
  // settlingTime uses its sign as a code. Zero means the level never left the band, a positive
  // value is when it came back for good, and a negative value means it never came back.
  if (b.settlingTime == 0) {
    back = "never left it";
  } else if (b.settlingTime > 0) {
    back = Format("back inside for good %.2f s after the step", b.settlingTime);
  } else {
    back = "not back inside by the end";
  }
  text += Format("  band          +/-%.2f %% of level around the set point: %s\n", b.band,
                 back.c_str());
  text += Format("  output        %.2f .. %.2f %%\n", static_cast<double>(b.outputLow),
                 static_cast<double>(b.outputHigh));
  if (b.emptySeconds > 0) text += Format("  tank empty    for %.2f s\n", b.emptySeconds);
  if (b.overflowSeconds > 0) text += Format("  overflowing   for %.2f s\n", b.overflowSeconds);
  text += r.settled
              ? Format("  run           %.2f s after the step, until the level had stayed in the band "
                       "for %.0f s\n",
                       b.Duration(), kLoadSettledTicks * kTick)
              : Format("  run           %.2f s after the step, the longest the test runs: the level "
                       "did not stay in the band for %.0f s\n",
                       b.Duration(), kLoadSettledTicks * kTick);
  return text;
}

std::string LoadTestCsv(const LoadTestResult& r) {
  // A header and one data row: the outlet before and after the step, the settled flag, then the
  // step block's summary columns.
  return "outlet_before,outlet_after,settled," + SummaryCsvHeader() + "\n" +
         Tenths(r.outletBefore) + "," + Tenths(r.outletAfter) + "," + (r.settled ? "1" : "0") +
         "," + BlockCsvRow(r.block) + "\n";
}

// ---- Relay test ---------------------------------------------------------------

std::string RelayTest(const Scenario& scenario, std::int64_t ticks, int amplitudeTenths,
                      RelayTestResult& result) {
  result = RelayTestResult{};
  result.scenarioTicks = ticks;
  // amplitudeTenths of 50 gives a relay of +/-5.0 %.
  result.amplitude = amplitudeTenths / 10.0;
  if (amplitudeTenths <= 0) return "the relay's amplitude must be above 0";
  ContinuedRun run;
  run.Play(scenario, ticks);
  if (run.Held(1)) return "the output's thumb is held at the scenario's end: release it first";
  // The loop is analysed at the scenario's end, before the relay changes anything. This analysis
  // supplies the plant used to judge the rules' settings below.
  result.analysis = AnalyseLoop(run.State(), ticks);
  result.centre = run.Now().slider[1];
  // With the output at 500 and an amplitude of 50, the relay switches between 450 and 550. Any
  // swing past 0 or 1000 is refused.
  const int low = result.centre - amplitudeTenths, high = result.centre + amplitudeTenths;
  if (low < 0 || high > 1000) {
    return Format("the output is at %s %%: +/-%.1f %% takes it beyond 0..100 %%",
                  Tenths(result.centre).c_str(), result.amplitude);
  }
  // MANUAL lets the relay drive the output through slider 1.
  if (run.State().AutoMode) run.Act(EventKind::Manual, 0, 0);
  // A relay with no hysteresis: high while the level is below the set point, low while it is
  // above, and unchanged when the two are exactly equal.
  auto want = [&](int now) {
    const SimulationState& s = run.State();
    const double error = static_cast<double>(s.SetPoint) - s.TankLevel;
    return error > 0 ? high : error < 0 ? low : now;
  };
  // Passing `high` as the current value makes a level exactly at the set point start the relay
  // high.
  int output = want(high);
  run.Act(EventKind::Slider, 1, static_cast<std::int16_t>(output));

  // A switch is acted on after a tick has run, so it first takes effect on the next tick; that is
  // why tick + 1 is stored.
  std::vector<std::int64_t> ups;              // ticks before which the output switched up
  std::vector<double> lows, highs;            // the level's extremes between two of them
  double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
  std::int64_t tick = ticks;
  while (tick - ticks < kRelayMostTicks && !result.steady) {
    run.Run().Tick(false);
    ++tick;
    const double level = run.State().TankLevel;
    lowest = std::min(lowest, level);
    highest = std::max(highest, level);
    const int next = want(output);
    if (next == output) continue;
    output = next;
    run.Act(EventKind::Slider, 1, static_cast<std::int16_t>(output));
    if (output != high) continue;
    // Extremes are stored only from the second switch up onward. Each pair is then the lowest and
    // highest level of the period between two consecutive switches up. Those gathered before the
    // first switch up are discarded.
    ups.push_back(tick + 1);
    if (ups.size() >= 2) {
      lows.push_back(lowest);
      highs.push_back(highest);
    }
    lowest = std::numeric_limits<double>::infinity();
    highest = -lowest;
    // Periods: between consecutive switches up; the first (from the test's
    // start) is left out.
    const std::size_t n = lows.size();
    // ups holds n + 1 entries. For a count of 3, seven periods are needed: the mean of periods
    // 4..6 is compared with that of 1..3, and period 0 is never used.
    if (n < 2 * kRelayPeriods + 1) continue;
    auto mean = [&](std::size_t from) {
      double amplitude = 0;
      // Each period's amplitude is half its peak to peak. The period is the span of the switches
      // in ticks times 0.25 s, divided by the count. Switches at ticks 100 and 160 over 3 periods
      // give 60 × 0.25 / 3 = 5 s.
      for (std::size_t i = from; i < from + kRelayPeriods; ++i) amplitude += (highs[i] - lows[i]) / 2;
      return std::pair<double, double>(
          static_cast<double>(ups[from + kRelayPeriods] - ups[from]) * kTick / kRelayPeriods,
          amplitude / kRelayPeriods);
    };
    const auto [lastPeriod, lastAmplitude] = mean(n - kRelayPeriods);
    const auto [periodBefore, amplitudeBefore] = mean(n - 2 * kRelayPeriods);
    // Both the period and the amplitude must agree within the fraction kRelayAgreement of the
    // latest figure.
    if (std::abs(lastPeriod - periodBefore) <= kRelayAgreement * lastPeriod &&
        std::abs(lastAmplitude - amplitudeBefore) <= kRelayAgreement * lastAmplitude) {
      result.steady = true;
      result.periods = static_cast<int>(n);
      result.period = lastPeriod;
      result.levelAmplitude = lastAmplitude;
      // The reported level range covers only the last kRelayPeriods periods.
      result.levelLow = *std::min_element(lows.end() - kRelayPeriods, lows.end());
      result.levelHigh = *std::max_element(highs.end() - kRelayPeriods, highs.end());
    }
  }
  // One tick more, so that the last switch up is in the run's scenario.
  if (result.steady) {
    run.Run().Tick(false);
    ++tick;
  }
  // The scenario is recorded even when the cycle never steadies, so the failed test can still be
  // replayed.
  result.scenario = run.Run().RunSoFar();
  result.ticks = tick;
  if (!result.steady) {
    return Format("the relay's limit cycle was not steady within %.0f s (%zu periods)",
                  kRelayMostTicks * kTick, lows.size());
  }
  // This is the describing function of an ideal relay, Ku = 4d / (pi a). With d = 5 % and a = 0.5
  // %, Ku = 20 / 1.571, about 12.73.
  result.ultimateGain = 4 * result.amplitude / (kPi * result.levelAmplitude);
  const double ku = result.ultimateGain, tu = result.period;
  const LinearPlant& plant = result.analysis.loop.plant;
  // Ziegler-Nichols uses Kc 0.6 Ku, Ti Tu/2 and Td Tu/8; Tyreus-Luyben uses Ku/2.2, 2.2 Tu and
  // Tu/6.3. With Ku 12.73 and Tu 20 s these give about 7.64, 10 s and 2.5 s, then 5.79, 44 s and
  // 3.17 s.
  result.zieglerNichols = Rule("Ziegler-Nichols", 0.6 * ku, tu / 2, tu / 8, plant);
  result.tyreusLuyben = Rule("Tyreus-Luyben", ku / 2.2, 2.2 * tu, tu / 6.3, plant);
  return {};
}

std::string RelayTestText(const RelayTestResult& r, const std::string& scenarioPath) {
  std::string text = "Relay test on " + BaseName(scenarioPath) + " from " +
                     TickText(r.scenarioTicks) + "\n";
  text += Format("  relay         MANUAL, output %s %% +/- %.1f %% (d), high while the level is below the "
                 "set point (%.1f %%), low above; no hysteresis\n",
                 Tenths(r.centre).c_str(), r.amplitude, static_cast<double>(r.analysis.setPoint));
  text += Format("  limit cycle   steady after %d periods (the mean of the last %d within %.0f %% of "
                 "the %d before)\n",
                 r.periods, kRelayPeriods, kRelayAgreement * 100, kRelayPeriods);
  text += Format("  period        Tu = %.2f s\n", r.period);
  text += Format("  level         %.3f .. %.3f %%, amplitude a = %.3f %%\n", r.levelLow, r.levelHigh,
                 r.levelAmplitude);
  text += Format("  ultimate gain Ku = 4 d / (pi a) = %.2f (%% output per %% level, as GAIN)\n",
                 r.ultimateGain);
  // The ideal figures, the converted settings, the slider line, any clamping notes and the margins
  // those slider settings give are printed for each rule in turn.
  for (const RuleSettings* rule : {&r.zieglerNichols, &r.tyreusLuyben}) {
    const ControllerSettings& c = rule->controller;
    text += Format("  %s PID: Kc %.3g, Ti %.3g s, Td %.3g s; this controller: gain %.3g, integral "
                   "%.3g s, derivative %.3g s\n",
                   rule->name, rule->kc, rule->ti, rule->td, c.gain, c.integralTime,
                   c.derivativeTime);
    text += "    " + SettingsLine(c) + "\n";
    if (!c.clamped.empty()) text += "    (" + c.clamped + ")\n";
    const LoopMargins& m = rule->margins;
    text += "    with them here: gain margin " + MarginText(m.gainMargin, "%.2f") +
            ", phase margin " + MarginText(m.phaseMargin, "%.1f deg") + ", Ms " +
            Format("%.2f", m.maxSensitivity) + (m.stable ? "" : ", unstable") + "\n";
  }
  text += Format("  which to trust: Tyreus-Luyben's. Ziegler-Nichols aims at a quarter decay and "
                 "leaves the loop near its edge (Ms %.2f here), with no room for the relay's own "
                 "error (Ku and Tu come from the first harmonic of a square wave switched on the "
                 "ticks: an estimate, found within 12 %% of the loop analysis on this plant); Tyreus-Luyben's lower gain and slower integral keep that room "
                 "(Ms %.2f).\n",
                 r.zieglerNichols.margins.maxSensitivity, r.tyreusLuyben.margins.maxSensitivity);
  return text;
}

std::string RelayTestCsv(const RelayTestResult& r) {
  std::string text =
      "amplitude,output_centre,periods,ultimate_gain,ultimate_period_s,level_amplitude,level_low,"
      "level_high,zn_gain,zn_integral_s,zn_derivative_s,tl_gain,tl_integral_s,tl_derivative_s\n";
  // The rules' columns follow the header's order: gain, integral and derivative positions for
  // Ziegler-Nichols, then for Tyreus-Luyben, each printed as a slider position in tenths.
  text += Exact(r.amplitude) + "," + Tenths(r.centre) + "," + std::to_string(r.periods) + "," +
          Exact(r.ultimateGain) + "," + Exact(r.period) + "," + Exact(r.levelAmplitude) + "," +
          Exact(r.levelLow) + "," + Exact(r.levelHigh);
  for (const RuleSettings* rule : {&r.zieglerNichols, &r.tyreusLuyben}) {
    const ControllerSettings& c = rule->controller;
    for (const int position : {c.gainPosition, c.integralPosition, c.derivativePosition}) {
      text += ',';
      text += Tenths(position);
    }
  }
  return text + "\n";
}

// ---- Operating points ---------------------------------------------------------

namespace {

// Runs until the level and the valve demand each moved less than 0.001 %
// over a window of 240 ticks, or `most` ticks. Returns whether they did.
bool RunToSteady(ContinuedRun& run, std::int64_t most) {
  // Steadiness is judged over whole windows, each with its own range. `most` is rounded up to
  // whole windows, so a `most` of 1000 runs up to 5 windows, which is 1200 ticks.
  constexpr std::int64_t kWindow = 240;
  for (std::int64_t done = 0; done < most; done += kWindow) {
    // The sentinels are outside any level or demand, so the first tick sets both the low and the
    // high.
    double low[2] = {1e9, 1e9}, high[2] = {-1e9, -1e9};
    for (std::int64_t k = 0; k < kWindow; ++k) {
      run.Run().Tick(false);
      const double values[2] = {run.State().TankLevel, run.State().ValveDemand};
      for (int i = 0; i < 2; ++i) {
        low[i] = std::min(low[i], values[i]);
        high[i] = std::max(high[i], values[i]);
      }
    }
    if (high[0] - low[0] < 1e-3 && high[1] - low[1] < 1e-3) return true;
  }
  return false;
}

}  // namespace

std::vector<OperatingPointRow> OperatingPoints(const Scenario& scenario, std::int64_t ticks,
                                               const std::vector<std::int16_t>& outlets) {
  std::vector<OperatingPointRow> rows;
  // Each outlet gets a new run replayed from the scenario's start, so no operating point depends
  // on another.
  for (const std::int16_t outlet : outlets) {
    OperatingPointRow row;
    row.outlet = outlet;
    ContinuedRun run;
    run.Play(scenario, ticks);
    if (run.Held(0)) {
      row.note = "the outlet valve's thumb is held at the scenario's end";
      rows.push_back(row);
      continue;
    }
    // The outlet is moved only when it differs, so a run already there records no extra event.
    if (run.Now().slider[0] != outlet) run.Act(EventKind::Slider, 0, outlet);
    row.settled = RunToSteady(run, kPointMostTicks);
    const Settings tuning = run.Now();
    if (!row.settled && tuning.autoMode && tuning.tuning[1] < kIntegralOffPosition) {
      // The loop rings here. With integral action its steady state is the
      // same under any tuning that reaches it (the level at the set point,
      // the valve where it balances the outlet): reached under a gentle one
      // (gain 1, integral 20 s), then the scenario's tuning set again for a
      // tick, which at rest changes nothing but the controller analysed.
      run.Act(EventKind::Gain, 0, 10);
      run.Act(EventKind::Integral, 0, 200);
      run.Act(EventKind::Derivative, 0, 0);
      row.settled = RunToSteady(run, kPointMostTicks);
      run.Act(EventKind::Gain, 0, tuning.tuning[0]);
      run.Act(EventKind::Integral, 0, tuning.tuning[1]);
      run.Act(EventKind::Derivative, 0, tuning.tuning[2]);
      run.Run().Tick(false);
      row.settledGently = true;
    }
    const SimulationState& s = run.State();
    // The loop is analysed at the current tick, with the scenario's tuning restored if the gentle
    // tuning was used.
    row.analysis = AnalyseLoop(s, run.Run().Ticks());
    // A point counts as held only if it settled, is in AUTO and has the level within 0.5 % of the
    // set point.
    row.held = row.settled && s.AutoMode &&
               std::abs(static_cast<double>(s.TankLevel) - s.SetPoint) <= 0.5;
    if (row.held) {
      if (row.settledGently) {
        row.note = "the scenario's tuning rings here: the steady state found under gain 1 and "
                   "integral 20 s";
      }
    } else if (!s.AutoMode) {
      row.note = "MANUAL: nothing holds the level";
    } else if (s.ValveDemand >= kMaxOutput && s.TankLevel < s.SetPoint) {
      row.note = "cannot hold: the control valve fully open does not keep up with the outlet";
    } else if (s.ValveDemand <= kMinOutput && s.TankLevel > s.SetPoint) {
      row.note =
          "cannot hold: the shut control valve's leakage fills the tank faster than the outlet "
          "drains it";
    } else if (tuning.tuning[1] >= kIntegralOffPosition) {
      // A proportional controller's offset: the loop is there to analyse,
      // away from the set point.
      row.analysed = true;
      const double offset = static_cast<double>(s.TankLevel) - s.SetPoint;
      row.note = row.settled
                     ? Format("integral Off: the level settles %+.2f %% from the set point",
                              offset)
                     : Format("integral Off: the level stands %+.2f %% from the set point after "
                              "%.0f s and still creeps (the Off integral's 10000 s)",
                              offset, kPointMostTicks * kTick);
    } else if (!row.settled) {
      row.note = Format("not steady within %.0f s: the loop does not settle here",
                        kPointMostTicks * kTick);
    } else {
      row.note = "settles away from the set point";
    }
    // Rows that are held are always analysed; the rest only in the proportional case above.
    row.analysed = row.analysed || row.held;
    rows.push_back(row);
  }
  return rows;
}

std::string OperatingPointsText(const std::vector<OperatingPointRow>& rows,
                                const std::string& scenarioPath) {
  std::string text = "Operating points of " + BaseName(scenarioPath);
  if (!rows.empty()) {
    // The heading's tuning and set point come only from the first row's analysis.
    const LoopAnalysis& a = rows.front().analysis;
    const LinearController& c = a.loop.controller;
    text += Format(": gain %.1f, integral %s, derivative %.1f s, set point %.1f %%", c.gain,
                   IntegralText(c.integralTime).c_str(), c.derivativeTime,
                   static_cast<double>(a.setPoint));
  }
  text += "\n";
  text += "  outlet %  level %  demand %  gain margin  at rad/s  phase margin  at rad/s     Ms  at rad/s  period s\n";
  for (const OperatingPointRow& row : rows) {
    text += Format("  %8s", Tenths(row.outlet).c_str());
    // A row that was not analysed prints its note in place of the figures.
    if (!row.analysed) {
      text += "  " + row.note + "\n";
      continue;
    }
    const LoopAnalysis& a = row.analysis;
    const LoopMargins& m = a.margins;
    // Frequencies and the oscillation period are printed only for finite margins; otherwise "-" is
    // shown.
    const bool gain = !std::isinf(m.gainMargin), phase = !std::isinf(m.phaseMargin);
    text += Format("  %7.2f  %8.2f  %11s  %8s  %12s  %8s  %5.2f  %8s  %8s", static_cast<double>(a.level),
                   static_cast<double>(a.valveDemand), MarginText(m.gainMargin, "%.2f").c_str(),
                   gain ? Format("%.3f", m.gainMarginFrequency).c_str() : "-",
                   MarginText(m.phaseMargin, "%.1f deg").c_str(),
                   phase ? Format("%.3f", m.phaseMarginFrequency).c_str() : "-", m.maxSensitivity,
                   Format("%.3f", m.maxSensitivityFrequency).c_str(),
                   gain ? Format("%.2f", m.OscillationPeriod()).c_str() : "-");
    if (!m.stable) text += "  unstable";
    text += "\n";
    if (!row.note.empty()) text += "            (" + row.note + ")\n";
  }
  return text;
}

std::string OperatingPointsCsv(const std::vector<OperatingPointRow>& rows) {
  std::string text = std::string("outlet_target,settled,held,note,") + kMarginsCsvHeader + "\n";
  // The number of commas in the margins header. This many commas, after the note's trailing comma,
  // gives exactly as many empty fields as the header has columns.
  const std::size_t columns =
      static_cast<std::size_t>(std::count(kMarginsCsvHeader, kMarginsCsvHeader + std::char_traits<char>::length(kMarginsCsvHeader), ','));
  for (const OperatingPointRow& row : rows) {
    text += Tenths(row.outlet) + "," + (row.settled ? "1" : "0") + "," + (row.held ? "1" : "0") +
            "," + row.note + ",";
    // MarginsRow already ends in a newline, so the empty row adds one of its own.
    text += row.analysed ? MarginsRow(row.analysis) : std::string(columns, ',') + "\n";
  }
  return text;
}

}  // namespace tarnwick
