// The README's lessons against the model: each lesson's scenario file runs
// through the trace runner, and every figure the README states must be what
// the runner's step summary reports, to the precision the README gives it
// (a figure written "68.0" must lie within 0.05 of the model's value).
// Each figure is looked up in the README by the phrase around it, so the
// text cannot change without this test seeing it.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tools/trace/scenario.h"
#include "tools/trace/step_summary.h"
#include "tools/trace/trace_run.h"

namespace tarnwick::trace {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The README's prose with its line breaks folded into spaces, so a phrase
// may be found across a wrapped line.
std::string ReadmeProse() {
  std::string text = ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/README.md");
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

// Runs a lesson from the folder the build puts beside the program, as the
// tool finds it.
StepSummary RunLesson(const std::string& lesson) {
  std::ifstream in(std::string(TARNWICK_LESSONS_DIR) + "/" + lesson + ".txt");
  EXPECT_TRUE(in) << lesson;
  Scenario scenario;
  ParseError error;
  EXPECT_TRUE(ParseScenario(in, scenario, error)) << lesson << ":" << error.line << ": "
                                                  << error.message;
  StepSummary summary(0.5);
  EXPECT_TRUE(scenario.ticks.has_value()) << lesson;
  EXPECT_TRUE(RunTrace(scenario, scenario.ticks.value_or(0), TraceOutputs{.summary = &summary}));
  return summary;
}

// Half a unit in the last decimal place written: "68.0" -> 0.05, "209" -> 0.5.
double StatedPrecision(const std::string& figure) {
  const std::size_t point = figure.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(figure.size() - point - 1);
  return 0.5 * std::pow(10.0, -decimals);
}

struct Figure {
  const char* lesson;
  const char* phrase;  // as the README has it, with the figure in it
  const char* figure;  // the number, as written in the phrase
  int block;           // the summary's block: 0 is the start, then one per change
  double (*value)(const StepFigures&);
};

double LevelBefore(const StepFigures& b) { return b.levelBefore; }
double LevelAtEnd(const StepFigures& b) { return b.levelAtEnd; }
double BelowSetPoint(const StepFigures& b) {
  return static_cast<double>(b.setPoint) - static_cast<double>(b.levelAtEnd);
}
double Peak(const StepFigures& b) { return b.peak; }
double LevelLow(const StepFigures& b) { return b.levelLow; }
double LevelHigh(const StepFigures& b) { return b.levelHigh; }
double PeakTime(const StepFigures& b) { return b.peakTime; }
double OutputHigh(const StepFigures& b) { return b.outputHigh; }
double OutputLow(const StepFigures& b) { return b.outputLow; }
double SettlingTime(const StepFigures& b) { return b.settlingTime; }
double EmptySeconds(const StepFigures& b) { return b.emptySeconds; }

constexpr Figure kFigures[] = {
    // The common start, as lesson 1 runs it.
    {"1-proportional", "let the tank fill for one minute: the level reaches 12.1 %", "12.1", 0,
     LevelAtEnd},
    // Lesson 1: blocks 1 AUTO, 2 outlet to 60 %, 3 gain to 6.
    {"1-proportional", "a minute later it stands at 12.7 %", "12.7", 1, LevelAtEnd},
    {"1-proportional", "12.7 %, 37.3 below the set point of 50 %", "37.3", 1, BelowSetPoint},
    {"1-proportional", "the level of the tick before (12.03 %, where the tank shows 12.08 %",
     "12.08", 1, LevelBefore},
    {"1-proportional", "the level dips to 3.2 %", "3.2", 2, LevelLow},
    {"1-proportional", "settles at 5.5 %", "5.5", 2, LevelAtEnd},
    {"1-proportional", "5.5 %, 44.5 below the set point", "44.5", 2, BelowSetPoint},
    {"1-proportional", "The output leaps to 209 %", "209", 3, OutputHigh},
    {"1-proportional", "the level overshoots to 40.5 %", "40.5", 3, LevelHigh},
    {"1-proportional", "where the lesson's scenario ends, it stands at 34.9 %", "34.9", 3,
     LevelAtEnd},
    {"1-proportional", "an offset of 15.1", "15.1", 3, BelowSetPoint},
    // Lesson 2: blocks 1 integral and AUTO, 2 outlet open and set point 90 %,
    // 3 set point 15 %.
    {"2-integral", "within ±0.5 % of 50 % from 78.50 s after the switch", "78.50", 1,
     SettlingTime},
    {"2-integral", "at four minutes stands at 50.00 %", "50.00", 1, LevelAtEnd},
    {"2-integral", "cannot hold more than 21.9 % against that load", "21.9", 2, LevelAtEnd},
    {"2-integral", "The output climbs to 154.6 %", "154.6", 2, OutputHigh},
    {"2-integral", "The output drops as low as 4.0 %", "4.0", 3, OutputLow},
    {"2-integral", "runs the tank empty for 24.00 s", "24.00", 3, EmptySeconds},
    {"2-integral", "within ±0.5 % of 15 % from 211.25 s after the step", "211.25", 3,
     SettlingTime},
    // Lesson 3: blocks 1 tuning and AUTO, 2 step to 60 %, 3 back to 50 %,
    // 4 derivative 2 s, 5 step to 60 % again.
    {"3-derivative", "at four minutes the level stands at 50.0 %", "50.0", 1, LevelAtEnd},
    {"3-derivative", "the level overshoots to 68.0 %", "68.0", 2, Peak},
    {"3-derivative", "68.0 % 4.50 s after the step", "4.50", 2, PeakTime},
    {"3-derivative", "within ±0.5 % of 60 % only from 32.00 s after it", "32.00", 2,
     SettlingTime},
    {"3-derivative", "the peak to 65.8 %", "65.8", 5, Peak},
    {"3-derivative", "stays within ±0.5 % from 15.25 s after the step", "15.25", 5,
     SettlingTime},
};

TEST(Lessons, EveryFigureTheReadmeStatesIsWhatTheModelDoes) {
  const std::string readme = ReadmeProse();
  std::string lesson;
  StepSummary summary(0.5);
  for (const Figure& f : kFigures) {
    SCOPED_TRACE(std::string(f.lesson) + ": \"" + f.phrase + "\"");
    EXPECT_NE(readme.find(f.phrase), std::string::npos) << "the README no longer says this";
    ASSERT_NE(std::string(f.phrase).find(f.figure), std::string::npos);
    if (lesson != f.lesson) {
      lesson = f.lesson;
      summary = RunLesson(lesson);
    }
    ASSERT_LT(f.block, static_cast<int>(summary.Blocks().size()));
    const double model = f.value(summary.Blocks()[static_cast<std::size_t>(f.block)]);
    EXPECT_NEAR(model, std::stod(f.figure), StatedPrecision(f.figure));
  }
}

// Figures the README reads off one tick's row rather than a block: the
// column's value after `tick`, times `sign`.
struct RowFigure {
  const char* lesson;
  const char* phrase;
  const char* figure;
  std::int64_t tick;
  const char* column;
  double sign;
};

constexpr RowFigure kRowFigures[] = {
    // Lesson 1, the last tick in MANUAL (tick 240, before the switch at 60 s).
    {"1-proportional", "the I readout shows 17 − 2 × (50 − 12.03) = −58.94 %", "58.94", 240,
     "IntegralTerm", -1},
    {"1-proportional", "the level of the tick before (12.03 %", "12.03", 240, "MeasuredValue", 1},
    {"1-proportional", "where the tank shows 12.08 %", "12.08", 240, "TankLevel", 1},
};

// One column of one row of a lesson's CSV.
double RowValue(const std::string& lesson, std::int64_t tick, const std::string& column) {
  std::ifstream in(std::string(TARNWICK_LESSONS_DIR) + "/" + lesson + ".txt");
  Scenario scenario;
  ParseError error;
  EXPECT_TRUE(ParseScenario(in, scenario, error)) << lesson;
  std::FILE* csv = std::tmpfile();
  EXPECT_NE(csv, nullptr);
  if (!csv) return NAN;
  EXPECT_TRUE(RunTrace(scenario, tick, csv));
  std::rewind(csv);
  std::string text;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, csv)) > 0;) text.append(buffer, n);
  std::fclose(csv);
  // The header names the column; the last row is the tick's.
  auto cells = [](const std::string& line) {
    std::vector<std::string> out;
    std::stringstream stream(line);
    for (std::string cell; std::getline(stream, cell, ',');) out.push_back(cell);
    return out;
  };
  const std::vector<std::string> header = cells(text.substr(0, text.find('\n')));
  text.pop_back();
  const std::vector<std::string> row = cells(text.substr(text.rfind('\n') + 1));
  EXPECT_EQ(row.at(0), std::to_string(tick));
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (header[i] == column) return std::stod(row.at(i));
  }
  ADD_FAILURE() << "no column " << column;
  return NAN;
}

TEST(Lessons, EveryRowFigureTheReadmeStatesIsWhatTheModelDoes) {
  const std::string readme = ReadmeProse();
  for (const RowFigure& f : kRowFigures) {
    SCOPED_TRACE(std::string(f.lesson) + ": \"" + f.phrase + "\"");
    EXPECT_NE(readme.find(f.phrase), std::string::npos) << "the README no longer says this";
    ASSERT_NE(std::string(f.phrase).find(f.figure), std::string::npos);
    EXPECT_NEAR(f.sign * RowValue(f.lesson, f.tick, f.column), std::stod(f.figure),
                StatedPrecision(f.figure));
  }
}

// The README's lesson pictures are what the tool draws today, byte for
// byte, at the moments their captions give.
TEST(Lessons, PicturesRegenerateByteForByte) {
  const struct {
    const char* lesson;
    int tick;
    const char* picture;
  } pictures[] = {{"1-proportional", 800, "docs/lesson-1.svg"},
                  {"2-integral", 2240, "docs/lesson-2.svg"},
                  {"3-derivative", 2080, "docs/lesson-3.svg"}};
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.picture);
    const std::string command = std::string("'") + TARNWICK_TRACE_BINARY + "' --svg - --at " +
                                std::to_string(p.tick) + " " + p.lesson;
    std::string drawn;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[1 << 16];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        drawn.append(buffer, n);
      }
      EXPECT_EQ(pclose(pipe), 0);
    }
    EXPECT_TRUE(drawn == ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/" + p.picture))
        << "regenerate it with: " << command << " > " << p.picture;
  }
}

// The example scenario of the guide and of the manual page runs with each
// of the commands they show.
TEST(Lessons, ExampleScenarioRunsWithTheCommandsShown) {
  for (const std::string& document :
       {std::string("README.md"), std::string("docs/man/tarnwick-trace.1.scd")}) {
    SCOPED_TRACE(document);
    const std::string text = ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/" + document);
    const std::size_t begin = text.find("ticks 1200\n");
    ASSERT_NE(begin, std::string::npos);
    const std::string scenario = text.substr(begin, text.find("\n400 slider 2 600\n", begin) +
                                                        18 - begin);
    ASSERT_EQ(scenario.back(), '\n') << scenario;
    const std::string file = ::testing::TempDir() + "/tarnwick_example_" +
                             std::to_string(getpid()) + ".txt";
    std::ofstream(file) << scenario;
    for (const char* options : {"", "--summary", "--summary=csv", "--svg - --at 600"}) {
      SCOPED_TRACE(options);
      const std::string command = std::string("'") + TARNWICK_TRACE_BINARY + "' " + options +
                                  " '" + file + "' 2>&1";
      std::string out;
      if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[1 << 16];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
          out.append(buffer, n);
        }
        EXPECT_EQ(pclose(pipe), 0) << out.substr(0, 200);
      }
      EXPECT_GT(out.size(), 500u);
    }
    std::remove(file.c_str());
  }
}

// Each lesson's blocks are the changes its text describes, at the times it
// gives (one minute, two minutes, ...), so that every figure above is read
// from the step it belongs to.
TEST(Lessons, BlocksFollowTheOperatorsChanges) {
  using Change = std::pair<double, std::string>;  // seconds, what changed
  const std::string start = "outlet valve 0.0 % -> 30.0 %, manual output 0.0 % -> 17.0 %";
  const struct {
    const char* lesson;
    std::vector<Change> changes;
  } cases[] = {
      {"1-proportional",
       {{0, start},
        {60, "AUTO"},
        {120, "outlet valve 30.0 % -> 60.0 %"},
        {180, "gain 2.0 -> 6.0"}}},
      {"2-integral",
       {{0, start},
        {60, "integral Off -> 10.0 s, AUTO"},
        {240, "outlet valve 30.0 % -> 100.0 %, set point 50.0 % -> 90.0 %"},
        {540, "set point 90.0 % -> 15.0 %"}}},
      {"3-derivative",
       {{0, start},
        {60, "gain 2.0 -> 6.0, integral Off -> 5.0 s, AUTO"},
        {240, "set point 50.0 % -> 60.0 %"},
        {360, "set point 60.0 % -> 50.0 %"},
        {420, "derivative 0.0 s -> 2.0 s"},
        {480, "set point 50.0 % -> 60.0 %"}}},
  };
  for (const auto& c : cases) {
    const StepSummary summary = RunLesson(c.lesson);
    std::vector<Change> changes;
    for (const StepFigures& block : summary.Blocks()) {
      changes.emplace_back(static_cast<double>(block.firstTick - 1) * 0.25, block.change);
    }
    EXPECT_EQ(changes, c.changes) << c.lesson;
  }
}

}  // namespace
}  // namespace tarnwick::trace
