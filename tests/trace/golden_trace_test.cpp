// Known-good traces: each scenario in tests/trace/golden/ is run through the
// trace tool and its whole CSV compared, character for character, with the
// output stored next to it. The tool writes every value so that it reads
// back bit for bit, so a change of the last bit of any value in any tick
// fails here, naming the scenario, the tick and the column.
//
// Together the scenarios pass through every regime of the model: filling
// from leakage and with the valve open, overflow, draining and the empty
// tank, MANUAL and AUTO with the transfers both ways, integral Off, on and
// at its shortest time, the output held above 100 and below 0 with the
// integral frozen, set point steps, load and tuning changes, and thumb drags.
//
// After a deliberate change to the model, regenerate the stored outputs
// with tests/trace/golden/regenerate.sh and review the diff.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const std::filesystem::path kGoldenDir =
    std::filesystem::path(TARNWICK_SOURCE_DIR) / "tests" / "trace" / "golden";

std::vector<std::string> ScenarioNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kGoldenDir)) {
    if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Standard output of the tool run on a scenario file.
std::string RunTraceTool(const std::filesystem::path& scenario, int& status) {
  const std::string command =
      std::string("'") + TARNWICK_TRACE_BINARY + "' '" + scenario.string() + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  if (!pipe) {
    status = -1;
    return out;
  }
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int raw = pclose(pipe);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  for (std::string part; std::getline(stream, part, separator);) parts.push_back(part);
  return parts;
}

// Empty when equal; otherwise where the first difference lies: the row's
// tick, the column's name from the header, and both texts.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> want = Split(expected, '\n'), got = Split(actual, '\n');
  if (want.empty()) return "the stored trace is empty";
  const std::vector<std::string> header = Split(want[0], ',');
  for (std::size_t row = 0; row < std::max(want.size(), got.size()); ++row) {
    if (row >= want.size()) return "extra row " + got[row];
    if (row >= got.size()) return "missing row " + want[row];
    if (want[row] == got[row]) continue;
    const std::vector<std::string> w = Split(want[row], ','), g = Split(got[row], ',');
    const std::string tick = row == 0 ? "header" : "tick " + (w.empty() ? "?" : w[0]);
    for (std::size_t column = 0; column < std::max(w.size(), g.size()); ++column) {
      const std::string a = column < w.size() ? w[column] : "<none>";
      const std::string b = column < g.size() ? g[column] : "<none>";
      if (a == b) continue;
      const std::string name = column < header.size() ? header[column] : std::to_string(column);
      return tick + ", column " + name + ": expected " + a + ", got " + b;
    }
    return tick + ": rows differ";
  }
  return expected == actual ? "" : "line ends differ";
}

class GoldenTrace : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenTrace, MatchesTheStoredOutputBitForBit) {
  const std::filesystem::path scenario = kGoldenDir / (GetParam() + ".txt");
  const std::filesystem::path stored = kGoldenDir / (GetParam() + ".csv");
  std::ifstream in(stored, std::ios::binary);
  ASSERT_TRUE(in) << stored << " is missing: run tests/trace/golden/regenerate.sh";
  std::ostringstream expected;
  expected << in.rdbuf();

  int status = 0;
  const std::string actual = RunTraceTool(scenario, status);
  ASSERT_EQ(status, 0) << "tarnwick-trace failed on " << scenario;
  const std::string difference = FirstDifference(expected.str(), actual);
  EXPECT_TRUE(difference.empty()) << GetParam() << ": " << difference;
}

std::string ScenarioName(const ::testing::TestParamInfo<std::string>& scenario) {
  return scenario.param;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, GoldenTrace, ::testing::ValuesIn(ScenarioNames()),
                         ScenarioName);

// The comparison itself: a one-bit change in one value is named by its tick
// and column.
TEST(GoldenTraceDiff, NamesTickAndColumnOfTheFirstDifference) {
  const std::string stored = "tick,A,B\n1,0.5,2\n2,0.25,3\n";
  EXPECT_EQ(FirstDifference(stored, stored), "");
  EXPECT_EQ(FirstDifference(stored, "tick,A,B\n1,0.5,2\n2,0.250000015,3\n"),
            "tick 2, column A: expected 0.25, got 0.250000015");
  EXPECT_EQ(FirstDifference(stored, "tick,A,B\n1,0.5,2\n"), "missing row 2,0.25,3");
  EXPECT_EQ(FirstDifference(stored, stored + "3,1,1\n"), "extra row 3,1,1");
}

}  // namespace
