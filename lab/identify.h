// An open-loop step test on the plant, the three model fits, SIMC's settings
// for the better of the first-order and the integrator fits (and, beside
// them, for the two-lag fit), and a closed-loop set-point step with the
// former.
//
// The test: outlet valve set, the controller in AUTO with a firm tuning
// (gain 6, integral 5 s) brings the level to the operating point over
// 1200 s; then MANUAL, which keeps the output where AUTO left it, so the
// level stays put; 10 s later the manual-output slider steps the output.
// The measured value (what the controller sees, one tick behind the tank)
// is recorded from the step until it comes within 5 % of the top or the
// bottom of the tank, or for 600 s.
#pragma once

#include <cstdint>
#include <string>

#include "lab/fit.h"
#include "lab/scenario.h"
#include "lab/simc.h"
#include "lab/step_summary.h"

namespace tarnwick {

// The levels a step test can be made at: the record stops 5 % from the top
// and the bottom, and the set-point step of 10 % after the fit keeps 10 %
// from both, so a level nearer either end leaves no room for one or the
// other.
constexpr double kLowestTestLevel = 10, kHighestTestLevel = 90;
constexpr double kDefaultOutputStep = 5;  // %, towards the side with more room

struct OperatingPoint {
  double level = 50;               // %, held where the set point slider's 0.1 grid puts it
  std::int16_t outletPosition = 300;  // outlet valve slider, 0..1000
  double step = 0;                 // output step, %; 0: 5 % up at 50 % and below, else down
  double tauc = -1;                // SIMC's tauc, s; negative: the dead time
};

// The level a test holds: `level` on the set point slider's 0.1 grid.
// Every choice the test makes by the level is made on this.
double TestLevel(const OperatingPoint& point);

// The output step a test makes: `step`, or the default's 5 % the way the
// level has more room.
double OutputStep(const OperatingPoint& point);

// The shortest record the fits are given, in dead times of the first-order
// fit: the response after its dead time must run on for several more for a
// lag's bend to show apart from the delay (the dead time's search covers
// the first half of the record).
constexpr double kRecordDeadTimes = 5;
// The step's gain and the plant's small-signal gain at the operating point
// may differ by this factor (either way) before the report warns that the
// step has left the straight part of the valve's curve.
constexpr double kSlopeFactor = 1.25;

struct StepTest {
  double outputBefore = 0;  // % held before the step
  double outputAfter = 0;   // % after it, on the slider's grid
  std::int64_t stepTick = 0;  // the step applied before this tick
  StepRecord record;        // measured value minus the level before the step
  double levelBefore = 0;
  // The test failed for want of room: the step leaves the output slider,
  // or the level leaves the record's band at once. A smaller step, or one
  // the other way, may do (the runner's --step).
  bool stepRoom = false;
  // The record over the same stretch from the plant linearised where the
  // level was held (lab/loop_analysis.h): the response to a step of
  // record.step were the plant as straight as at its operating point.
  std::vector<double> smallSignal;
};

struct Identification {
  StepTest test;
  ModelFit firstOrder, integrator, secondOrder;
  bool integratorBetter = false;
  ProcessModel model;          // the better of the first-order and integrator fits, with tauc
  ControllerSettings settings;  // SIMC's, on the sliders
  ProcessModel secondOrderModel;           // the two-lag fit, with tauc
  ControllerSettings secondOrderSettings;  // SIMC's for it (if the model can be tuned)
  std::string secondOrderError;            // why it cannot, or empty
  // The step's gain over the small-signal gain: the least-squares factor
  // between the record and test.smallSignal. 1 where the plant is
  // straight over the step; far from it where the step runs into a bend of
  // the valve's curve (its flat foot), and the fits describe the step, not
  // the plant about its operating point.
  double slopeRatio = 1;
  std::string warning;  // on the step's slope, or empty
  StepFigures closedLoop;         // the set-point step with those settings
  double closedLoopStep = 10;   // +10, or -10 above 80 % (10 % of room kept at the top)
};

// Runs the step test. Returns an empty string or why it could not be done.
std::string RunStepTest(const OperatingPoint& point, StepTest& test);

// The whole identification. Returns an empty string or the error.
std::string Identify(const OperatingPoint& point, Identification& result);

// A set-point step of `step` % from the operating point with the given
// slider positions (gain, integral, derivative), as the last block of a run
// whose level was brought there as in the step test.
StepFigures ClosedLoopStep(const OperatingPoint& point, int gainPosition, int integralPosition,
                         int derivativePosition, double step);

std::string IdentifyReport(const OperatingPoint& point, const Identification& result);

// A fit's dead time with its unit, "1.953 s"; one on the search's lower
// limit (0 exactly) says so: "0 s (at its lower limit)".
std::string DeadTimeText(const ModelFit& fit);

// The step test on a run: the outlet valve where a run of `scenario` over
// `ticks` ticks leaves it (point.outletPosition is set so), the
// identification, and the report headed by a line naming the scenario file
// (`scenarioPath`, shown without its folder). Returns an empty string, or
// the error with an empty report. Both the runner's --identify SCENARIO and
// the browser page's step test on its run so far.
std::string IdentifyAfterRun(const Scenario& scenario, std::int64_t ticks,
                             const std::string& scenarioPath, OperatingPoint& point,
                             Identification& result, std::string& report);

}  // namespace tarnwick
