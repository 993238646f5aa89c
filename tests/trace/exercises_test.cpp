// tarnwick-trace --check: the built-in exercises by name, each solvable (its
// reference solution passes, the run that tunes nothing fails), the table
// and its CSV, and the exit status.
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lab/step_summary.h"
#include "tests/trace/tool_run.h"

namespace tarnwick::trace {
namespace {

const std::string kTrace = std::string("'") + TARNWICK_TRACE_BINARY + "'";
const std::string kSolutions = std::string(TARNWICK_SOURCE_DIR) + "/tests/trace/exercises/";
const std::string kExercises = std::string(TARNWICK_SOURCE_DIR) + "/exercises/";

// The CSV's rows as cells (the reason may hold commas: it comes last).
std::vector<std::vector<std::string>> Rows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  for (std::size_t at = 0; at < csv.size();) {
    const std::size_t end = csv.find('\n', at);
    rows.push_back(SplitCsvRow(csv.substr(at, end - at)));
    at = end + 1;
  }
  return rows;
}

// Every built-in exercise, found by name as a lesson is: its reference
// solution passes and the exercise itself, played with no student action,
// fails; each goal's figure is the one --summary=csv gives for that run.
TEST(Exercises, EveryBuiltInExerciseIsSolvable) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kExercises)) {
    const std::string name = entry.path().stem().string();
    ++count;
    const std::string solution = kSolutions + name + ".solution.txt";
    ASSERT_TRUE(std::filesystem::exists(solution)) << name << " has no reference solution";
    const test::ToolRun run = test::RunCaptured(
        kTrace + " --check=csv " + name + " '" + solution + "' '" + entry.path().string() + "'",
        "check");
    ASSERT_EQ(run.status, 0) << name << ": " << run.err;
    const auto rows = Rows(run.out);
    ASSERT_EQ(rows.size(), 3u) << run.out;
    const std::vector<std::string>& header = rows[0];
    const std::size_t passed = header.size() - 2;
    ASSERT_EQ(header[passed], "passed");
    EXPECT_EQ(rows[1][1], "Reference");
    EXPECT_EQ(rows[1][passed], "yes") << name << ":\n" << run.out;
    EXPECT_EQ(rows[1].back(), "") << name;
    EXPECT_EQ(rows[2][passed], "no") << name << ":\n" << run.out;
    EXPECT_EQ(rows[2].back(), "") << name << ": the untuned run follows the exercise";
  }
  EXPECT_GE(count, 5);
}

// The reference solution's goal figures are the step summary's own cells.
TEST(Exercises, FiguresAreTheSummarysCells) {
  const std::string solution = kSolutions + "3-derivative-overshoot.solution.txt";
  const test::ToolRun check =
      test::RunCaptured(kTrace + " --check=csv 3-derivative-overshoot '" + solution + "'", "check");
  const test::ToolRun summary =
      test::RunCaptured(kTrace + " --summary=csv '" + solution + "'", "summary");
  ASSERT_EQ(check.status, 0) << check.err;
  const auto rows = Rows(check.out), blocks = Rows(summary.out);
  std::size_t overshoot = 0, iae = 0, tick = 0;
  for (std::size_t c = 0; c < blocks[0].size(); ++c) {
    if (blocks[0][c] == "overshoot_pct_of_step") overshoot = c;
    if (blocks[0][c] == "iae") iae = c;
    if (blocks[0][c] == "tick") tick = c;
  }
  bool found = false;
  for (const auto& block : blocks) {
    if (block[tick] != "481") continue;
    found = true;
    EXPECT_EQ(rows[1][2], block[overshoot]);
    EXPECT_EQ(rows[1][4], block[iae]);
  }
  EXPECT_TRUE(found);
}

TEST(Exercises, TableAndExitStatus) {
  const std::string solution = kSolutions + "5-load-step.solution.txt";
  const std::string untuned = kExercises + "5-load-step.txt";
  // The table: the goals, then a row per run with its verdict.
  const test::ToolRun table =
      test::RunCaptured(kTrace + " --check 5-load-step '" + solution + "' '" + untuned + "'", "t");
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_NE(table.out.find("goal 1: tick 721 abs(largest_deviation) <= 2\n"), std::string::npos)
      << table.out;
  EXPECT_NE(table.out.find("Reference"), std::string::npos);
  EXPECT_NE(table.out.find("passed\n"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("failed\n"), std::string::npos) << table.out;

  const struct {
    std::string arguments;
    int status;
    const char* err;
  } cases[] = {
      // A plain scenario is no exercise; a lesson is not one either.
      {"--check '" + std::string(TARNWICK_LESSONS_DIR) + "/1-proportional.txt' '" + solution + "'", 2,
       "not an exercise"},
      {"--check no-such-exercise '" + solution + "'", 2, "nor an exercise in"},
      // An unreadable run: the others are still checked, then status 2.
      {"--check 5-load-step /nonexistent/run.txt '" + solution + "'", 2, "could not be read"},
      {"--check 5-load-step", 2, "--check needs an exercise and one run or more"},
      {"--check=xml 5-load-step '" + solution + "'", 2, "the form is text or csv"},
  };
  for (const auto& c : cases) {
    const test::ToolRun run = test::RunCaptured(kTrace + " " + c.arguments, "bad");
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << c.arguments << " gave: " << run.err;
  }
  const test::ToolRun partly = test::RunCaptured(
      kTrace + " --check 5-load-step /nonexistent/run.txt '" + solution + "'", "partly");
  EXPECT_NE(partly.out.find("passed\n"), std::string::npos) << partly.out;
}

// The figures the README's table of built-in exercises gives, untuned and
// for the reference solution, are the runner's table's.
TEST(Exercises, TheReadmesFiguresAreTheRunners) {
  const std::string readme = test::ReadAll(std::string(TARNWICK_SOURCE_DIR) + "/README.md");
  // The figures of a row of the runner's table: "2.48 met  139.69 NOT MET".
  auto figures = [](const std::string& line) {
    std::string out;
    const std::regex figure(R"((\S+) (met|NOT MET))");
    for (std::sregex_iterator it(line.begin(), line.end(), figure), end; it != end; ++it) {
      out += (out.empty() ? "" : ", ") + (*it)[1].str();
    }
    return out;
  };
  int rows = 0;
  const std::regex row(R"(\n\| `(\d-[a-z-]+)`[^|]*\|[^|]*\| ([^|]*) \| [^|]*: ([^|:]*) \|)");
  for (std::sregex_iterator it(readme.begin(), readme.end(), row), end; it != end; ++it, ++rows) {
    const std::string name = (*it)[1];
    const test::ToolRun run = test::RunCaptured(kTrace + " --check " + name + " '" + kSolutions + name +
                                                    ".solution.txt' '" + kExercises + name + ".txt'",
                                                "figures");
    ASSERT_EQ(run.status, 0) << run.err;
    // The rows under the heading: the solution's, then the untuned run's.
    const std::size_t solution = run.out.find("\n", run.out.find("\nfile ") + 1) + 1;
    const std::size_t untuned = run.out.find("\n", solution) + 1;
    EXPECT_EQ((*it)[3].str(), figures(run.out.substr(solution, untuned - solution))) << name;
    EXPECT_EQ((*it)[2].str(), figures(run.out.substr(untuned))) << name;
  }
  EXPECT_EQ(rows, 5);
}

// The README's class table for teachers is what the runner prints for the
// four hand-ins it names (kept beside the reference solutions).
TEST(Exercises, TheReadmesClassTableIsTheRunners) {
  const std::string readme = test::ReadAll(std::string(TARNWICK_SOURCE_DIR) + "/README.md");
  const std::string command =
      "$ tarnwick-trace --check 3-derivative-overshoot alice.txt bob.txt carol.txt dan.txt\n";
  const std::size_t at = readme.find(command);
  ASSERT_NE(at, std::string::npos) << "the README has no class table";
  const std::size_t from = at + command.size();
  const std::string shown = readme.substr(from, readme.find("```", from) - from);
  const test::ToolRun run = test::RunCaptured(
      "cd '" + kSolutions + "class' && " + kTrace +
          " --check 3-derivative-overshoot alice.txt bob.txt carol.txt dan.txt",
      "class");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(shown, run.out);
}

}  // namespace
}  // namespace tarnwick::trace
