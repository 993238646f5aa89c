// Exercises that check themselves. An exercise is a scenario file with a
// task (scenario.h: "exercise TITLE", "goal ...", "lock ..."): its events are
// the setup, which happens whatever the student does; the student's actions
// are added at the ticks they happen. A handed-in run is the whole run as a
// scenario file, so it can be replayed and every figure recomputed instead
// of trusted.
//
// Checking a run:
//   1. it holds every event of the exercise at its tick (the student's added;
//      none of the exercise's removed or moved), and runs as many ticks;
//   2. none of the student's own events acts on a locked control;
//   3. every goal holds on the recomputed step figures of the block that
//      starts at the goal's tick (band +/-0.5 % of level, as --summary's
//      default). The block is cut where the next change comes, the
//      student's own included: a cut-short block is judged as it stands.
//      A figure the block does not have (a settling time of "never", a
//      step figure of a block that is no set-point step) meets no goal.
// The runner's --check and the page's live goals both come here, so the
// page's verdict and the runner's agree figure for figure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lab/scenario.h"

namespace tarnwick {

// What a goal came to on one run.
struct GoalResult {
  bool judged = false;     // the goal's block has ended (a live run: may still be open)
  bool hasFigure = false;  // the block has the figure (else: never, or not a step)
  double figure = 0;       // the figure judged (its size for abs(...)); +inf for integral "Off"
  std::string cell;        // the --summary=csv cell as written, empty for none
  bool met = false;        // judged and holding
};

// The figure as a person reads it: two decimals, "never" for a time that
// never came, "none" for a figure the block does not have.
std::string GoalFigureText(const ExerciseGoal& goal, const GoalResult& result);

// One run checked against an exercise.
struct ExerciseCheck {
  std::string title;  // the run's "exercise" line (empty: none)
  std::string name;   // the run's "name" line (empty: none)
  std::vector<GoalResult> goals;  // in the exercise's order
  std::string reason;  // why the run does not follow the exercise; empty when it does
  bool passed = false;  // follows the exercise and meets every goal
};

// What keeps a parsed scenario from being an exercise (no "exercise" line,
// no goal), or an empty text.
std::string ExerciseProblem(const Scenario& exercise);

// Replays `run` for `runTicks` ticks and checks it against `exercise`, whose
// run is `exerciseTicks` long.
ExerciseCheck CheckRun(const Scenario& exercise, std::int64_t exerciseTicks, const Scenario& run,
                       std::int64_t runTicks);

// The same for a run still going (the page's live goals): the run so far,
// `runTicks` ticks, need not have ended; a goal whose block is still open
// is shown with its figure so far and not judged, and nothing is said of
// the run's length. With `ended` it is CheckRun.
ExerciseCheck CheckRunSoFar(const Scenario& exercise, std::int64_t exerciseTicks,
                            const Scenario& run, std::int64_t runTicks, bool ended);

// The verdict as the page says it: "all goals met", or which goals are not
// and why the run does not follow the exercise.
std::string VerdictText(const Scenario& exercise, const ExerciseCheck& check);

// A checked run for the runner's table.
struct CheckedRun {
  std::string file;
  ExerciseCheck check;
};

// The class's table: a legend of the goals, then one row per run (file,
// name, each goal's figure and met or not, the verdict, the reason).
std::string CheckTable(const Scenario& exercise, const std::vector<CheckedRun>& runs);
// The same as CSV: file,name,goal_1,goal_1_met,...,passed,reason; the
// figures as --summary=csv writes them, met and passed "yes" or "no".
std::string CheckCsv(const Scenario& exercise, const std::vector<CheckedRun>& runs);

}  // namespace tarnwick
