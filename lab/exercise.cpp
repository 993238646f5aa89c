// Checking a run against an exercise: the events compared, the locks
// looked for among the student's own events, the run replayed through a
// live run and the goals judged on its step figures.
#include "lab/exercise.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "lab/lab_text.h"
#include "lab/live_run.h"
#include "lab/step_summary.h"

namespace tarnwick {
namespace {

// Half width of the settling band used for the replay's step figures.
constexpr double kBand = 0.5;  // --summary's default band, % of level

// The tick and the event's name, then its index and position only where its syntax has them, each
// separated by a space.
std::string EventText(const ScenarioEvent& event) {
  const EventSyntax& syntax = SyntaxOf(event.kind);
  std::string text = std::to_string(event.tick);
  (text += ' ') += syntax.name;
  if (syntax.indexed) (text += ' ') += std::to_string(event.index);
  if (syntax.positioned) (text += ' ') += std::to_string(event.position);
  return text;
}

// The tick is left out, so the same action at another tick still counts as the same.
bool SameAction(const ScenarioEvent& a, const ScenarioEvent& b) {
  return a.kind == b.kind && a.index == b.index && a.position == b.position;
}

// Why the run's events do not hold the exercise's (each of its events at its
// tick) or use a locked control; empty when they do not.
std::string EventProblems(const Scenario& exercise, const Scenario& run) {
  // A run event answers at most one exercise event, so two equal events in the exercise need two
  // in the run.
  std::vector<bool> matched(run.events.size(), false);
  std::string problems;
  auto add = [&](const std::string& problem) {
    if (!problems.empty()) problems += "; ";
    problems += problem;
  };
  std::vector<const ScenarioEvent*> missing;
  // First pass: each exercise event takes the first unmatched run event with its action at the
  // same tick.
  for (const ScenarioEvent& wanted : exercise.events) {
    bool found = false;
    for (std::size_t i = 0; i < run.events.size() && !found; ++i) {
      if (!matched[i] && run.events[i].tick == wanted.tick && SameAction(run.events[i], wanted)) {
        matched[i] = found = true;
      }
    }
    if (!found) missing.push_back(&wanted);
  }
  // An event of the exercise at another tick was moved; otherwise removed.
  for (const ScenarioEvent* wanted : missing) {
    std::string problem = "the exercise's \"" + EventText(*wanted) + "\" (line " +
                          std::to_string(wanted->line) + ")";
    std::int64_t movedTo = -1;
    for (std::size_t i = 0; i < run.events.size() && movedTo < 0; ++i) {
      if (!matched[i] && SameAction(run.events[i], *wanted)) {
        matched[i] = true;
        movedTo = run.events[i].tick;
      }
    }
    add(movedTo < 0 ? problem + " is missing"
                    : problem + " was moved to tick " + std::to_string(movedTo));
  }
  // The student's own events: none may act on a locked control.
  for (std::size_t i = 0; i < run.events.size(); ++i) {
    if (matched[i]) continue;
    const ScenarioEvent& e = run.events[i];
    const ControlRole role = SyntaxOf(e.kind).ControlFor(e.index).role;
    for (const ExerciseLock& lock : exercise.locks) {
      // Each such event is reported once, at the first lock on its control's role.
      if (lock.role == role) {
        add(std::string("the locked control ") + Control(role).roleName + " was used (\"" +
            EventText(e) + "\")");
        break;
      }
    }
  }
  return problems;
}

// The goal judged on a block's figures.
GoalResult Judge(const ExerciseGoal& goal, const StepFigures& block, bool judged) {
  GoalResult result;
  result.judged = judged;
  // The goal's column is looked up among the summary's CSV columns, and the block's cell is read
  // from its CSV row at the same place.
  const std::vector<std::string> columns = SummaryCsvColumns();
  const std::vector<std::string> cells = SplitCsvRow(BlockCsvRow(block));
  const auto at = std::find(columns.begin(), columns.end(), goal.column) - columns.begin();
  // A column not in the list gives the index one past the end; with no cell there, the result
  // keeps no cell and no figure.
  if (at >= static_cast<std::ptrdiff_t>(cells.size())) return result;
  result.cell = cells[static_cast<std::size_t>(at)];
  // "Off" reads as infinity, so an "at most" goal fails on it and an "at least" goal is met.
  if (result.cell == "Off") {
    result.hasFigure = true;
    result.figure = std::numeric_limits<double>::infinity();
  } else if (!result.cell.empty()) {
    const char* begin = result.cell.data();
    const char* end = begin + result.cell.size();
    // A figure counts only when the whole cell parses as a number; text left after it gives none.
    result.hasFigure = ReadDouble(begin, end, result.figure).ptr == end;
  }
  // An absolute goal compares the magnitude: -3 is judged as 3.
  if (result.hasFigure && goal.absolute) result.figure = std::fabs(result.figure);
  // A figure from a block that is not yet judged is kept for display but never counts as met.
  result.met = judged && result.hasFigure &&
               (goal.atMost ? result.figure <= goal.value : result.figure >= goal.value);
  return result;
}

std::string CsvCell(const std::string& text) {
  // A cell is quoted only when it holds a comma, a quote or a line end; inner quotes are doubled.
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string cell = "\"";
  for (const char c : text) {
    if (c == '"') cell += '"';
    cell += c;
  }
  return cell + "\"";
}

}  // namespace

std::string GoalFigureText(const ExerciseGoal& goal, const GoalResult& result) {
  if (!result.hasFigure) {
    // A missing figure reads "never" for the three time columns and "none" for any other.
    const bool time = goal.column == "settling_time_s" || goal.column == "rise_time_s" ||
                      goal.column == "first_inside_s";
    return time ? "never" : "none";
  }
  if (std::isinf(result.figure)) return "Off";
  return Format("%.2f", result.figure);
}

std::string ExerciseProblem(const Scenario& exercise) {
  // An empty string means the exercise can be checked.
  if (!exercise.exercise) return "not an exercise: it has no line \"exercise TITLE\"";
  if (exercise.goals.empty()) return "the exercise has no goal (\"goal TICK COLUMN <= VALUE\")";
  return {};
}

ExerciseCheck CheckRunSoFar(const Scenario& exercise, std::int64_t exerciseTicks,
                            const Scenario& run, std::int64_t runTicks, bool ended) {
  ExerciseCheck check;
  // Title and name come from the run's own lines, empty where it has none.
  check.title = run.exercise.value_or("");
  check.name = run.student.value_or("");

  std::string reason;
  auto add = [&](const std::string& problem) {
    if (problem.empty()) return;
    if (!reason.empty()) reason += "; ";
    reason += problem;
  };
  // Only compared when both have an exercise line.
  if (run.exercise && exercise.exercise && *run.exercise != *exercise.exercise) {
    add("a run of another exercise (\"" + *run.exercise + "\")");
  }
  // The tick count is checked only once the run has ended; a live run is shorter until then.
  if (ended && runTicks != exerciseTicks) {
    add("the run has " + std::to_string(runTicks) + " ticks, the exercise " +
        std::to_string(exerciseTicks));
  }
  // A live run has only the exercise's events up to where it stands.
  Scenario wanted = exercise;
  if (!ended) {
    // Exercise events after the run's current tick are dropped, so a live run is not told they are
    // missing.
    std::erase_if(wanted.events, [&](const ScenarioEvent& e) { return e.tick > runTicks; });
  }
  add(EventProblems(wanted, run));

  // The replay: a goal's block starts at its tick even where the events
  // there change nothing, and is cut by the next change, whoever made it.
  StepSummary summary(kBand);
  // Only the step summary is kept from the replay.
  HeadlessLiveRun replay({.keepCsv = false, .record = false, .summary = &summary, .figures = false});
  LiveRun& live = replay.Run();
  live.Start();
  std::size_t next = 0;
  // The run's events are taken in order as their ticks come up, so they must be sorted by tick and
  // start at tick 1 or later. Each tick's events act before any goal's block opens there, and both
  // come before the tick runs.
  for (std::int64_t tick = 1; tick <= runTicks; ++tick) {
    while (next < run.events.size() && run.events[next].tick == tick) live.Act(run.events[next++]);
    for (const ExerciseGoal& goal : exercise.goals) {
      // A block is opened at each goal's tick even where no event changes anything, so every goal
      // has a block to judge.
      if (goal.tick == tick) summary.OpenBlockAt(tick);
    }
    live.Tick(false);
  }
  StepFigures open;
  // The open block is copied before Finish, so a live run can show figures for its current block.
  const bool hasOpen = summary.OpenBlock(open);
  if (ended) summary.Finish();

  for (const ExerciseGoal& goal : exercise.goals) {
    const StepFigures* block = nullptr;
    bool closed = true;
    // Where several closed blocks start at the goal's tick, the last one is used.
    for (const StepFigures& b : summary.Blocks()) {
      if (b.firstTick == goal.tick) block = &b;
    }
    // Otherwise the open block is used, shown but not judged.
    if (!block && hasOpen && open.firstTick == goal.tick) {
      block = &open;
      closed = false;
    }
    if (block) {
      check.goals.push_back(Judge(goal, *block, closed));
    } else {
      // No block there: the run never reached the tick, or (a run that
      // does not follow the exercise) nothing happened at it.
      GoalResult none;
      // Judged as unmet once the run has ended or passed the tick; until then the goal is still
      // pending.
      none.judged = ended || goal.tick <= runTicks;
      check.goals.push_back(none);
    }
  }
  check.reason = reason;
  // Passing needs an ended run, no reason against it and every goal met.
  check.passed = ended && reason.empty() &&
                 std::all_of(check.goals.begin(), check.goals.end(),
                             [](const GoalResult& g) { return g.met; });
  return check;
}

ExerciseCheck CheckRun(const Scenario& exercise, std::int64_t exerciseTicks, const Scenario& run,
                       std::int64_t runTicks) {
  return CheckRunSoFar(exercise, exerciseTicks, run, runTicks, true);
}

std::string VerdictText(const Scenario& exercise, const ExerciseCheck& check) {
  if (check.passed) return "all goals met";
  std::string text;
  // Unmet goals are listed numbered from 1, up to the shorter of the two goal lists.
  for (std::size_t i = 0; i < check.goals.size() && i < exercise.goals.size(); ++i) {
    if (check.goals[i].met) continue;
    text += text.empty() ? "not met: " : "; ";
    text += "goal " + std::to_string(i + 1) + " (" + GoalText(exercise.goals[i]) + ", got " +
            GoalFigureText(exercise.goals[i], check.goals[i]) + ")";
  }
  if (!check.reason.empty()) {
    if (!text.empty()) text += "; ";
    text += "does not follow the exercise: " + check.reason;
  }
  return text;
}

std::string CheckTable(const Scenario& exercise, const std::vector<CheckedRun>& runs) {
  std::string text = "exercise: " + exercise.exercise.value_or("") + "\n";
  for (std::size_t i = 0; i < exercise.goals.size(); ++i) {
    text += "goal " + std::to_string(i + 1) + ": tick " + GoalText(exercise.goals[i]) + "\n";
  }
  text += "\n";
  // Rows of cells, then padded to the widest cell of each column.
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> header = {"file", "name"};
  for (std::size_t i = 0; i < exercise.goals.size(); ++i) {
    header.push_back("goal " + std::to_string(i + 1));
  }
  header.push_back("verdict");
  rows.push_back(header);
  for (const CheckedRun& run : runs) {
    // The file is passed to Printable with a limit of 60 and the name with 40; a missing name
    // shows "-".
    std::vector<std::string> row = {Printable(run.file, 60),
                                    run.check.name.empty() ? "-" : Printable(run.check.name, 40)};
    for (std::size_t i = 0; i < exercise.goals.size(); ++i) {
      // Indexes the run's goals by the exercise's goals, so each check needs one result per
      // exercise goal.
      const GoalResult& g = run.check.goals[i];
      row.push_back(GoalFigureText(exercise.goals[i], g) + (g.met ? " met" : " NOT MET"));
    }
    row.push_back(run.check.passed ? "passed" : "failed");
    rows.push_back(row);
  }
  std::vector<std::size_t> widths(header.size(), 0);
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::string line;
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      if (c > 0) line += "  ";
      line += rows[r][c];
      // Every column but the last is padded to its widest cell, so lines do not end in spaces.
      if (c + 1 < rows[r].size()) line += std::string(widths[c] - rows[r][c].size(), ' ');
    }
    text += line + "\n";
    // Row r > 0 is run r - 1; its reason, when it has one, goes on a line under it.
    if (r > 0 && !runs[r - 1].check.reason.empty()) {
      text += "  reason: " + Printable(runs[r - 1].check.reason, 400) + "\n";
    }
  }
  return text;
}

std::string CheckCsv(const Scenario& exercise, const std::vector<CheckedRun>& runs) {
  std::string text = "file,name";
  for (std::size_t i = 0; i < exercise.goals.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    ((((text += ",goal_") += n) += ",goal_") += n) += "_met";
  }
  text += ",passed,reason\n";
  for (const CheckedRun& run : runs) {
    text += CsvCell(run.file) + "," + CsvCell(run.check.name);
    for (const GoalResult& g : run.check.goals) {
      (text += ',') += CsvCell(g.cell);
      text += g.met ? ",yes" : ",no";
    }
    // Passed as yes/no, then the reason, quoted where it needs to be.
    text += std::string(run.check.passed ? ",yes," : ",no,") + CsvCell(run.check.reason) + "\n";
  }
  return text;
}

}  // namespace tarnwick
