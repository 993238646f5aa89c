// Exercise files: their task lines as the scenario parser reads them, and a
// run checked against an exercise (events kept, locks, goals on the
// recomputed figures).
#include "lab/exercise.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "lab/scenario.h"
#include "lab/step_summary.h"
#include "lab/trace_run.h"

namespace tarnwick {
namespace {

TEST(ExerciseFile, TaskLinesParse) {
  const std::string text =
      "exercise  Tame the step  # a comment\nname Ada  Lovelace\nlock gain\nlock setpoint\n"
      "goal 41 overshoot_pct_of_step <= 10\ngoal 41 abs(largest_deviation) >= -2.5e0\n"
      "ticks 80\n1 slider 0 300\n41 slider 2 600\n";
  Scenario s;
  const ParseError error = ParseScenarioText(text, s);
  ASSERT_EQ(error.message, "");
  EXPECT_EQ(s.exercise, "Tame the step");
  EXPECT_EQ(s.student, "Ada  Lovelace");
  ASSERT_EQ(s.locks.size(), 2u);
  EXPECT_EQ(s.locks[0].role, ControlRole::Gain);
  EXPECT_EQ(s.locks[1].role, ControlRole::SetPoint);
  ASSERT_EQ(s.goals.size(), 2u);
  EXPECT_EQ(s.goals[0].tick, 41);
  EXPECT_EQ(s.goals[0].column, "overshoot_pct_of_step");
  EXPECT_TRUE(s.goals[0].atMost);
  EXPECT_FALSE(s.goals[0].absolute);
  EXPECT_EQ(s.goals[0].value, 10);
  EXPECT_EQ(s.goals[1].column, "largest_deviation");
  EXPECT_TRUE(s.goals[1].absolute);
  EXPECT_FALSE(s.goals[1].atMost);
  EXPECT_EQ(s.goals[1].value, -2.5);
  EXPECT_EQ(s.goals[1].line, 6);
  // The text form carries the task and reads back the same.
  Scenario again;
  ASSERT_EQ(ParseScenarioText(ScenarioText(s, 80), again).message, "");
  EXPECT_EQ(again.exercise, s.exercise);
  EXPECT_EQ(again.student, s.student);
  ASSERT_EQ(again.goals.size(), 2u);
  EXPECT_EQ(GoalText(again.goals[1]), "41 abs(largest_deviation) >= -2.5e0");
  ASSERT_EQ(again.locks.size(), 2u);
  EXPECT_EQ(again.locks[1].role, ControlRole::SetPoint);
}

TEST(ExerciseFile, BadTaskLines) {
  const struct {
    std::string text;
    int line;
    const char* message;
  } cases[] = {
      {"exercise A\nexercise B\n", 2, "the exercise's title is given twice"},
      {"exercise   # no title\n", 1, "\"exercise\" needs a title"},
      {"name A\nname B\n", 2, "the name is given twice"},
      {"exercise A\nlock valve\n", 2, "unknown control \"valve\" (outlet, output, setpoint, gain"},
      {"exercise A\nlock description\n", 2, "unknown control \"description\""},
      {"exercise A\nlock gain\nlock gain\n", 3, "\"gain\" is locked twice"},
      {"exercise A\nlock\n", 2, "\"lock\" takes one argument"},
      {"exercise A\ngoal 5 iae <\n", 2, "\"goal\" takes four arguments"},
      {"exercise A\ngoal 5 iae < 3\n", 2, "\"<\" is not <= or >="},
      {"exercise A\ngoal 5 mode <= 3\n", 2, "\"mode\" is not a number column"},
      {"exercise A\ngoal 5 abs(change) <= 3\n", 2, "\"change\" is not a number column"},
      {"exercise A\ngoal 5 overshoot <= 3\n", 2, "\"overshoot\" is not a number column"},
      {"exercise A\ngoal 5 iae <= three\n", 2, "goal's value \"three\" is not a number"},
      {"exercise A\ngoal 5 iae <= inf\n", 2, "goal's value \"inf\" is not a number"},
      {"exercise A\ngoal x iae <= 3\n", 2, "goal's tick \"x\" is not an integer"},
      // Needs the whole file: the goal's tick is one of its event ticks.
      {"exercise A\ngoal 6 iae <= 3\n5 auto\n7 manual\n", 2, "goal's tick 6 is not a tick of one"},
      {"lock gain\n5 auto\n", 1, "a goal or a lock belongs to an exercise"},
  };
  for (const auto& c : cases) {
    Scenario s;
    const ParseError error = ParseScenarioText(c.text, s);
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_NE(error.message.find(c.message), std::string::npos)
        << c.text << " gave: " << error.message;
    // Fed in pieces (the page's reader), the same error.
    Scenario pieces;
    ScenarioReader reader(pieces);
    for (const char ch : c.text) reader.Feed(std::string_view(&ch, 1));
    const ParseError fed = reader.Finish();
    EXPECT_EQ(fed.line, error.line) << c.text;
    EXPECT_EQ(fed.message, error.message) << c.text;
  }
}

// The exercise of the checker's cases: a set-point step at tick 241 with
// gain locked (set by the exercise itself at tick 1)
// and the level settled by then.
constexpr const char* kExercise =
    "exercise Step\nlock gain\n"
    "goal 241 overshoot_pct_of_step <= 1000\n"
    "ticks 600\n1 slider 0 300\n1 slider 1 170\n1 gain 60\n1 integral 50\n1 auto\n"
    "241 slider 2 600\n";

Scenario Parse(const std::string& text) {
  Scenario s;
  const ParseError error = ParseScenarioText(text, s);
  EXPECT_EQ(error.message, "") << text;
  return s;
}

// The block that starts at `tick`, as the runner's --summary computes it.
StepFigures BlockOf(const Scenario& run, std::int64_t tick) {
  StepSummary summary(0.5);
  RunTrace(run, *run.ticks, TraceOutputs{.summary = &summary});
  for (const StepFigures& b : summary.Blocks()) {
    if (b.firstTick == tick) return b;
  }
  ADD_FAILURE() << "no block at tick " << tick;
  return {};
}

ExerciseCheck Check(const Scenario& exercise, const std::string& runText) {
  const Scenario run = Parse(runText);
  return CheckRun(exercise, *exercise.ticks, run, *run.ticks);
}

// The exercise's own events, and the run with `extra` lines added.
std::string RunWith(const std::string& extra, const std::string& title = "Step") {
  return "exercise " + title + "\nname Bo\nticks 600\n1 slider 0 300\n1 slider 1 170\n1 gain 60\n"
         "1 integral 50\n1 auto\n" + extra + "241 slider 2 600\n";
}

// Each operator and each kind of column, judged against the figure the
// step summary gives for the same run.
TEST(ExerciseCheck, GoalsOnTheRecomputedFigures) {
  const Scenario run = Parse(RunWith(""));
  const StepFigures b = BlockOf(run, 241);
  ASSERT_TRUE(b.setPointStep);
  ASSERT_GT(b.overshootPercent, 1);
  ASSERT_LT(b.deviation, -1);  // the level starts under the new set point
  ASSERT_GT(b.settlingTime, 0);
  const double over = b.overshootPercent, dev = b.deviation, settle = b.settlingTime;
  const struct {
    std::string goal;
    bool met;
    double figure;
  } cases[] = {
      {"overshoot_pct_of_step <= " + std::to_string(over * 1.01), true, over},
      {"overshoot_pct_of_step <= " + std::to_string(over * 0.99), false, over},
      {"overshoot_pct_of_step >= " + std::to_string(over * 0.99), true, over},
      {"overshoot_pct_of_step >= " + std::to_string(over * 1.01), false, over},
      // abs(): the size of a negative figure.
      {"largest_deviation >= " + std::to_string(dev * 0.99), false, dev},
      {"abs(largest_deviation) <= " + std::to_string(-dev * 1.01), true, -dev},
      {"abs(largest_deviation) <= " + std::to_string(-dev * 0.99), false, -dev},
      {"settling_time_s <= " + std::to_string(settle + 0.25), true, settle},
      {"settling_time_s <= " + std::to_string(settle - 0.25), false, settle},
      {"integral_s <= 5", true, 5},
  };
  for (const auto& c : cases) {
    std::string text = kExercise;
    text.replace(text.find("goal 241 ") + 9, text.find('\n', text.find("goal 241 ")) -
                 text.find("goal 241 ") - 9, c.goal);
    const Scenario exercise = Parse(text);
    const ExerciseCheck check = CheckRun(exercise, 600, run, 600);
    ASSERT_EQ(check.goals.size(), 1u);
    EXPECT_EQ(check.reason, "") << c.goal;
    EXPECT_TRUE(check.goals[0].judged) << c.goal;
    EXPECT_TRUE(check.goals[0].hasFigure) << c.goal;
    EXPECT_NEAR(check.goals[0].figure, c.figure, 1e-6) << c.goal;
    EXPECT_EQ(check.goals[0].met, c.met) << c.goal;
    EXPECT_EQ(check.passed, c.met) << c.goal;
    EXPECT_EQ(check.name, "Bo");
  }
}

// A figure the block does not have meets no goal: a settling time of
// "never", a step figure of a block that is no set-point step, the integral
// time of "Off".
TEST(ExerciseCheck, NoFigureMeetsNoGoal) {
  const struct {
    std::string exercise, run;
    const char* shown;
  } cases[] = {
      // The step, cut short a tick later by the student: never settled.
      {"exercise S\ngoal 41 settling_time_s <= 1000\nticks 300\n41 slider 2 600\n",
       "exercise S\nticks 300\n41 slider 2 600\n42 slider 1 0\n", "never"},
      {"exercise S\ngoal 41 settling_time_s >= 0\nticks 300\n41 slider 2 600\n",
       "exercise S\nticks 300\n41 slider 2 600\n42 slider 1 0\n", "never"},
      // The outlet's block has no step figures.
      {"exercise S\ngoal 41 overshoot_pct_of_step <= 1000\nticks 300\n41 slider 0 600\n",
       "exercise S\nticks 300\n41 slider 0 600\n", "none"},
      {"exercise S\ngoal 41 integral_s <= 1000\nticks 300\n41 slider 0 600\n",
       "exercise S\nticks 300\n41 slider 0 600\n", "Off"},
  };
  for (const auto& c : cases) {
    const Scenario exercise = Parse(c.exercise);
    const ExerciseCheck check = Check(exercise, c.run);
    ASSERT_EQ(check.goals.size(), 1u);
    EXPECT_EQ(check.reason, "") << c.run;
    EXPECT_FALSE(check.goals[0].met) << c.exercise;
    EXPECT_FALSE(check.passed) << c.exercise;
    EXPECT_EQ(GoalFigureText(exercise.goals[0], check.goals[0]), c.shown) << c.exercise;
  }
}

// A block the student's own action cuts short is judged as it stands: the
// figures of the block from the goal's tick to the tick before the action.
TEST(ExerciseCheck, ACutShortBlockIsJudged) {
  const Scenario exercise = Parse(
      "exercise Step\ngoal 241 iae <= 1e9\nticks 600\n1 slider 0 300\n1 slider 1 170\n"
      "1 gain 60\n1 integral 50\n1 auto\n241 slider 2 600\n");
  const Scenario run = Parse(
      "exercise Step\nticks 600\n1 slider 0 300\n1 slider 1 170\n1 gain 60\n1 integral 50\n"
      "1 auto\n241 slider 2 600\n281 derivative 20\n");
  const StepFigures b = BlockOf(run, 241);
  ASSERT_EQ(b.lastTick, 280);
  const StepFigures whole = BlockOf(Parse(RunWith("")), 241);
  ASSERT_NE(b.iae, whole.iae);
  const ExerciseCheck check = CheckRun(exercise, 600, run, 600);
  ASSERT_EQ(check.goals.size(), 1u);
  EXPECT_TRUE(check.goals[0].met);
  EXPECT_EQ(check.goals[0].figure, b.iae);
}

// A goal's block starts at its tick even when the events there change
// nothing the step summary sees (the gain set to where it stands).
TEST(ExerciseCheck, AGoalsBlockStartsAtItsTick) {
  const Scenario exercise =
      Parse("exercise G\ngoal 41 iae >= 0\nticks 200\n1 slider 0 300\n41 gain 20\n");
  const ExerciseCheck check = Check(exercise, "exercise G\nticks 200\n1 slider 0 300\n41 gain 20\n");
  ASSERT_EQ(check.goals.size(), 1u);
  EXPECT_TRUE(check.goals[0].hasFigure);
  EXPECT_TRUE(check.passed);
}

// Runs that do not follow the exercise fail with the reason.
TEST(ExerciseCheck, RunsThatDoNotFollowTheExercise) {
  const Scenario exercise = Parse(kExercise);
  const struct {
    std::string run;
    const char* reason;  // empty: follows the exercise
  } cases[] = {
      {RunWith(""), ""},
      // The student's own actions, on unlocked controls, at any tick.
      {RunWith("10 derivative 20\n10 slider 1 300\n"), ""},
      {RunWith("10 gain 20\n"), "the locked control gain was used (\"10 gain 20\")"},
      // Removed: the step is gone.
      {"exercise Step\nticks 600\n1 slider 0 300\n1 slider 1 170\n1 gain 60\n1 integral 50\n"
       "1 auto\n",
       "the exercise's \"241 slider 2 600\" (line 10) is missing"},
      // Moved: the step comes later.
      {"exercise Step\nticks 600\n1 slider 0 300\n1 slider 1 170\n1 gain 60\n1 integral 50\n"
       "1 auto\n245 slider 2 600\n",
       "the exercise's \"241 slider 2 600\" (line 10) was moved to tick 245"},
      {RunWith("", "Another"), "a run of another exercise (\"Another\")"},
      {"exercise Step\nticks 599\n1 slider 0 300\n1 slider 1 170\n1 gain 60\n1 integral 50\n"
       "1 auto\n241 slider 2 600\n",
       "the run has 599 ticks, the exercise 600"},
  };
  for (const auto& c : cases) {
    const ExerciseCheck check = Check(exercise, c.run);
    EXPECT_NE(check.reason.find(c.reason), std::string::npos) << c.run << "\ngave: " << check.reason;
    EXPECT_EQ(check.reason.empty(), std::string(c.reason).empty()) << c.run << "\ngave: " << check.reason;
    EXPECT_EQ(check.passed, check.reason.empty()) << c.run;
  }
}

// A live run: a goal whose block is still open is not judged yet; the same
// run ended is judged as CheckRun judges it.
TEST(ExerciseCheck, LiveGoalsAreJudgedWhenTheirBlockEnds) {
  const Scenario exercise = Parse(kExercise);
  Scenario run = Parse(RunWith(""));
  const ExerciseCheck before = CheckRunSoFar(exercise, 600, run, 30, false);
  EXPECT_FALSE(before.goals[0].judged);
  EXPECT_EQ(before.reason, "");  // the step at 241 has not come yet
  const ExerciseCheck open = CheckRunSoFar(exercise, 600, run, 320, false);
  EXPECT_FALSE(open.goals[0].judged);
  EXPECT_FALSE(open.passed);
  const ExerciseCheck ended = CheckRunSoFar(exercise, 600, run, 600, true);
  EXPECT_TRUE(ended.goals[0].judged);
  EXPECT_TRUE(ended.passed);
  EXPECT_EQ(VerdictText(exercise, ended), "all goals met");
}

}  // namespace
}  // namespace tarnwick
