// Tests an engineer makes on a running loop, each from where a scenario's
// run leaves it, each a run of the model itself (the scenario played
// through a live run, then the test's own operator actions):
//
//   load test        the outlet valve opened (or closed) by a step, the
//                    controller left to hold the level: how far the level
//                    strays, when, the IAE and when it is back in the band;
//   relay test       the controller's output switched by a relay around its
//                    operating value (Astrom and Hagglund): the limit
//                    cycle's period and amplitude give the ultimate gain and
//                    period, and tuning rules settings from them;
//   operating points the loop analysis of one tuning at several outlet
//                    openings, each run to its steady state first.
//
// The runner and the browser page both call these, so each prints the same
// text. Nothing here uses threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lab/loop_analysis.h"
#include "lab/scenario.h"
#include "lab/simc.h"
#include "lab/step_summary.h"

namespace tarnwick {

// ---- Load test ----------------------------------------------------------------

// The load test's run: after the step, until the level has stayed inside
// the band for kLoadSettledTicks ticks (60 s) running, or kLoadMostTicks
// ticks (2400 s) at most.
constexpr std::int64_t kLoadSettledTicks = 240;
constexpr std::int64_t kLoadMostTicks = 9600;

struct LoadTestResult {
  std::int64_t scenarioTicks = 0;  // the step acts before the tick after these
  std::int16_t outletBefore = 0;   // the outlet slider's positions (0..1000)
  std::int16_t outletAfter = 0;
  bool settled = false;  // false: the run ended at its cap
  StepFigures block;     // the step's block, band as asked
  // The scenario with the outlet's event, and its tick count: --summary of
  // it gives `block` as its last block.
  Scenario scenario;
  std::int64_t ticks = 0;
};

// Runs the load test: `stepTenths` tenths of a percentage point (negative
// closes) on the outlet opening the run of `scenario` over `ticks` ticks
// leaves. Returns an empty string, or why the test cannot be made (a step
// of nothing, an opening beyond 0..100 %, the outlet's thumb held).
std::string LoadTest(const Scenario& scenario, std::int64_t ticks, int stepTenths, double band,
                     LoadTestResult& result);

// The figures as text, headed by the scenario's name (without its folder).
std::string LoadTestText(const LoadTestResult& result, const std::string& scenarioPath);
// A header and one row: outlet_before, outlet_after, settled (1 or 0), then
// the columns of --summary=csv for the step's block (largest_deviation and
// largest_deviation_s are the peak deviation and when, settling_time_s the
// recovery into the band for good).
std::string LoadTestCsv(const LoadTestResult& result);

// ---- Relay test ---------------------------------------------------------------

// The relay test's run: MANUAL, the output at its operating value +/- the
// amplitude, high while the level is below the set point, low above, no
// hysteresis (the model has no noise to chatter on). Each period is counted
// from one switch up to the next; the limit cycle is steady when the mean
// of the last kRelayPeriods periods and of the kRelayPeriods before them
// agree within kRelayAgreement, in period and in amplitude (half the
// level's swing, peak to peak, over the periods). kRelayMostTicks (1200 s)
// at most.
constexpr int kRelayPeriods = 4;
constexpr double kRelayAgreement = 0.01;
constexpr std::int64_t kRelayMostTicks = 4800;

// A rule's settings: the rule's own (ideal) form Kc (e + 1/Ti int e + Td de/dt),
// then this controller's form and sliders (gain Kc, integral Ti / Kc,
// derivative Kc Td), and the margins the loop would have with them.
struct RuleSettings {
  const char* name = "";
  double kc = 0, ti = 0, td = 0;
  ControllerSettings controller;
  LoopMargins margins;
};

struct RelayTestResult {
  std::int64_t scenarioTicks = 0;
  double amplitude = 0;       // d, % of output
  std::int16_t centre = 0;    // the output's operating value (slider position)
  bool steady = false;
  int periods = 0;            // periods run
  double period = 0;          // Tu, s, the mean of the last kRelayPeriods
  double levelAmplitude = 0;  // a, %, half the level's swing over them
  double levelLow = 0, levelHigh = 0;
  double ultimateGain = 0;    // Ku = 4 d / (pi a), % output per % level
  std::int64_t ticks = 0;     // the last tick of the test
  Scenario scenario;          // the scenario with the relay's events
  LoopAnalysis analysis;      // the loop at the scenario's end
  RuleSettings zieglerNichols, tyreusLuyben;
};

// Runs the relay test after `ticks` ticks of `scenario`, the output
// switched by +/- `amplitudeTenths` tenths of a percent. Returns an empty
// string or why it cannot be made (the output's range leaves 0..100 %, the
// output's thumb held, the limit cycle not steady within the cap).
std::string RelayTest(const Scenario& scenario, std::int64_t ticks, int amplitudeTenths,
                      RelayTestResult& result);

std::string RelayTestText(const RelayTestResult& result, const std::string& scenarioPath);
// A header and one row: amplitude, output_centre, periods, ultimate_gain,
// ultimate_period_s, level_amplitude, level_low, level_high, then each
// rule's gain, integral_s, derivative_s (slider values) as zn_* and tl_*.
std::string RelayTestCsv(const RelayTestResult& result);

// ---- Operating points ---------------------------------------------------------

// Each point runs until the level and the valve demand have each moved less
// than 0.001 % over the last 60 s, or kPointMostTicks (3600 s) at most; a
// loop with integral action that rings there does so again under a gentle
// tuning (see settledGently). The point is held when the level is then
// within 0.5 % of the set point.
constexpr std::int64_t kPointMostTicks = 14400;

struct OperatingPointRow {
  std::int16_t outlet = 0;  // slider position asked for
  bool settled = false;
  // The scenario's tuning did not settle here (the loop rings): the steady
  // state was reached under a gentle tuning (gain 1, integral 20 s), then
  // the scenario's set again. Only with integral action, whose steady
  // state does not depend on the tuning.
  bool settledGently = false;
  bool held = false;
  // The figures stand for the point: held, or held off the set point by a
  // proportional controller's offset (integral Off).
  bool analysed = false;
  std::string note;  // why a point is not held, or how it was found; or empty
  LoopAnalysis analysis;
};

// The scenario's tuning at each outlet opening in `outlets` (slider
// positions): the run of `scenario` over `ticks` ticks, then the outlet
// set, run to a steady state and analysed.
std::vector<OperatingPointRow> OperatingPoints(const Scenario& scenario, std::int64_t ticks,
                                               const std::vector<std::int16_t>& outlets);

std::string OperatingPointsText(const std::vector<OperatingPointRow>& rows,
                                const std::string& scenarioPath);
// A header and a row per point: outlet_target, settled, held, note, then
// the columns of --margins=csv (empty for a point not analysed).
std::string OperatingPointsCsv(const std::vector<OperatingPointRow>& rows);

}  // namespace tarnwick
