// The README's lessons against the model: each lesson's scenario file runs
// through the trace runner, and every figure the README states must be what
// the runner's step summary reports, to the precision the README gives it
// (a figure written "68.0" must lie within 0.05 of the model's value).
// Each figure is looked up in the README by the phrase around it, so the
// text cannot change without this test seeing it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "lab/identify.h"
#include "lab/loop_analysis.h"
#include "lab/loop_tests.h"
#include "lab/scenario.h"
#include "lab/simc.h"
#include "lab/step_summary.h"
#include "lab/sweep.h"
#include "lab/trace_run.h"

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
  error = ParseScenario(in, scenario);
  EXPECT_EQ(error.message, "") << lesson << ":" << error.line << ": "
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
double Iae(const StepFigures& b) { return b.iae; }
double MinusOutputLow(const StepFigures& b) { return -static_cast<double>(b.outputLow); }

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
    {"1-proportional", "at three minutes stands at 5.5 %", "5.5", 2, LevelAtEnd},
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
    {"2-integral", "at nine minutes it stands at 21.9 %", "21.9", 2, LevelAtEnd},
    {"2-integral", "The output climbs to 154.6 %", "154.6", 2, OutputHigh},
    {"2-integral", "The output drops as low as 4.0 %", "4.0", 3, OutputLow},
    {"2-integral", "runs the tank empty for 24.00 s", "24.00", 3, EmptySeconds},
    {"2-integral", "within ±0.5 % of 15 % from 211.25 s after the step", "211.25", 3,
     SettlingTime},
    // Lesson 3: blocks 1 tuning and AUTO, 2 step to 60 %, 3 back to 50 %,
    // 4 derivative 2 s, 5 step to 60 % again.
    {"3-derivative", "within ±0.5 % of 50 % from 127.50 s after the switch", "127.50", 1,
     SettlingTime},
    {"3-derivative", "four minutes stands at 49.9 %", "49.9", 1, LevelAtEnd},
    {"3-derivative", "the level overshoots to 68.0 %", "68.0", 2, Peak},
    {"3-derivative", "68.0 % 4.50 s after the step", "4.50", 2, PeakTime},
    {"3-derivative", "within ±0.5 % of 60 % only from 31.75 s after it", "31.75", 2,
     SettlingTime},
    {"3-derivative", "the peak to 65.8 %", "65.8", 5, Peak},
    {"3-derivative", "stays within ±0.5 % from 15.25 s after the step", "15.25", 5,
     SettlingTime},
    // Lesson 4 sets lesson 3's first step beside SIMC's: lesson 3's figures.
    {"3-derivative", "against lesson 3's 67.98 %", "67.98", 2, Peak},
    {"3-derivative", "67.98 %, 31.75 s and 69.7 % s", "31.75", 2, SettlingTime},
    {"3-derivative", "67.98 %, 31.75 s and 69.7 % s", "69.7", 2, Iae},
    {"3-derivative", "lesson 3's swung from −29.03 to 77.31 %", "29.03", 2, MinusOutputLow},
    {"3-derivative", "lesson 3's swung from −29.03 to 77.31 %", "77.31", 2, OutputHigh},
    // Lesson 4: blocks 1 SIMC's settings and AUTO, 2 the step to 60 %.
    {"4-simc", "The level peaks at 62.50 %", "62.50", 2, Peak},
    {"4-simc", "62.50 % 10.00 s after the step", "10.00", 2, PeakTime},
    {"4-simc", "stays within ±0.5 % of 60 % from 25.75 s after it", "25.75", 2, SettlingTime},
    {"4-simc", "25.75 s after it, IAE 66.5 % s", "66.5", 2, Iae},
    {"4-simc", "the output moves within 15.13 .. 29.92 %", "15.13", 2, OutputLow},
    {"4-simc", "the output moves within 15.13 .. 29.92 %", "29.92", 2, OutputHigh},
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

// One column of a lesson's CSV, for ticks 1 to `ticks` (index 0 is tick 1).
std::vector<double> Column(const std::string& lesson, std::int64_t ticks, const std::string& column) {
  std::vector<double> values;
  for (std::int64_t tick = 1; tick <= ticks; ++tick) values.push_back(NAN);
  std::ifstream in(std::string(TARNWICK_LESSONS_DIR) + "/" + lesson + ".txt");
  Scenario scenario;
  ParseError error;
  error = ParseScenario(in, scenario);
  EXPECT_EQ(error.message, "") << lesson;
  std::FILE* csv = std::tmpfile();
  if (!csv) return values;
  EXPECT_TRUE(RunTrace(scenario, ticks, csv));
  std::rewind(csv);
  std::string text;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, csv)) > 0;) text.append(buffer, n);
  std::fclose(csv);
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  std::size_t index = 0;
  bool named = false;
  for (std::stringstream header(line); std::getline(header, line, ',') && !named; ++index) {
    named = line == column;
  }
  if (!named) {
    ADD_FAILURE() << "no column " << column;
    return values;
  }
  --index;
  for (std::size_t row = 0; row < values.size() && std::getline(lines, line); ++row) {
    std::stringstream cells(line);
    for (std::size_t i = 0; i <= index; ++i) std::getline(cells, line, ',');
    values[row] = std::stod(line);
  }
  return values;
}

// One column of one row of a lesson's CSV.
double RowValue(const std::string& lesson, std::int64_t tick, const std::string& column) {
  return Column(lesson, tick, column).back();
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

// What the README says the pens and the valve do at a lesson's moments,
// read from the CSV: a value that holds still over ticks FROM..TO, one that
// changes from tick FROM-1 to FROM by more (or not more) than a limit, and
// a highest value.
TEST(Lessons, WhatThePensDoIsWhatTheTraceShows) {
  enum Claim { kFlat, kJumpsMoreThan, kStaysWithin, kHighestIs };
  const struct {
    const char* lesson;
    const char* phrase;
    const char* column;
    std::int64_t from, to;
    Claim claim;
    double limit;
  } cases[] = {
      {"1-proportional", "(the valve demand stops at 100 %)", "ValveDemand", 721, 960, kHighestIs,
       100},
      // Saturated from the tick after the change to the set point of 15 %.
      {"2-integral", "and the I pen goes flat", "IntegralTerm", 962, 2160, kFlat, 0},
      {"2-integral", "the I term moves again at once", "IntegralTerm", 2161, 2161, kJumpsMoreThan,
       0.1},
      // The step to 60 % with a gain of 6: P jumps by 6 x 10.
      {"3-derivative", "at the moment of the step the P pen jumps", "ProportionalTerm", 1921, 1921,
       kJumpsMoreThan, 59},
      // Stays put: it moves by no more than a thousandth of a percent.
      {"3-derivative", "while the D pen stays put", "DerivativeTerm", 1921, 1921, kStaysWithin,
       0.001},
  };
  const std::string readme = ReadmeProse();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lesson) + ": \"" + c.phrase + "\"");
    EXPECT_NE(readme.find(c.phrase), std::string::npos) << "the README no longer says this";
    const std::vector<double> v = Column(c.lesson, c.to, c.column);
    ASSERT_EQ(v.size(), static_cast<std::size_t>(c.to));
    auto at = [&](std::int64_t tick) { return v[static_cast<std::size_t>(tick - 1)]; };
    switch (c.claim) {
      case kFlat:
        for (std::int64_t t = c.from + 1; t <= c.to; ++t) ASSERT_EQ(at(t), at(c.from)) << t;
        break;
      case kJumpsMoreThan:
        EXPECT_GT(std::fabs(at(c.from) - at(c.from - 1)), c.limit);
        break;
      case kStaysWithin:
        EXPECT_LE(std::fabs(at(c.from) - at(c.from - 1)), c.limit);
        break;
      case kHighestIs:
        EXPECT_EQ(*std::max_element(v.begin() + (c.from - 1), v.end()), c.limit);
        break;
    }
  }
  // Lesson 1: with INTEGRAL at Off the I term "moves by a ten-thousandth of
  // the error per second": its change over the minute in AUTO against the
  // error summed over the same ticks.
  {
    EXPECT_NE(readme.find("it moves by a ten-thousandth of the error per second"),
              std::string::npos);
    const std::vector<double> i = Column("1-proportional", 480, "IntegralTerm");
    const std::vector<double> e = Column("1-proportional", 480, "ControlError");
    double errorSeconds = 0;
    for (std::size_t t = 240; t < 480; ++t) errorSeconds += e[t] * 0.25;  // ticks 241..480
    EXPECT_NEAR((i[479] - i[239]) / errorSeconds, 1e-4, 0.05e-4);
  }
  // Lesson 1: "the same gap now takes a third of the error" when the gain
  // goes from 2 to 6.
  {
    EXPECT_NE(readme.find("the same gap now takes a third of the error"), std::string::npos);
    const StepSummary one = RunLesson("1-proportional");
    const double ratio = BelowSetPoint(one.Blocks().at(3)) / BelowSetPoint(one.Blocks().at(2));
    EXPECT_TRUE(ratio > 0.3 && ratio < 0.37) << ratio;
  }
  // Lesson 4: "Slower to rise, quicker to settle" than lesson 3's first step.
  EXPECT_NE(readme.find("Slower to rise, quicker to settle"), std::string::npos);
  const StepFigures hand = RunLesson("3-derivative").Blocks().at(2);
  const StepFigures simc = RunLesson("4-simc").Blocks().at(2);
  EXPECT_GT(simc.riseTime, hand.riseTime);
  EXPECT_LT(simc.settlingTime, hand.settlingTime);
}

// Every lesson presses AUTO at one minute with its tuning already on the
// sliders, as a student in the window does, so the transfer is bumpless:
// the output at the AUTO tick moves from the manual 17 % only by the gain
// times the measured value's move over that tick plus one tick of
// integration, 0.25 s x error / integral time (none with INTEGRAL Off).
TEST(Lessons, EveryLessonSwitchesToAutoWithoutABump) {
  const struct {
    const char* lesson;
    double gain, integralTime;  // an integral time of 0 stands for Off
  } cases[] = {{"1-proportional", 2, 0}, {"2-integral", 2, 10}, {"3-derivative", 6, 5},
               {"4-simc", 1.3, 12.4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lesson);
    const std::vector<double> output = Column(c.lesson, 241, "ControllerOutput");
    const std::vector<double> pv = Column(c.lesson, 241, "MeasuredValue");
    const std::vector<double> error = Column(c.lesson, 241, "ControlError");
    const std::vector<double> mode = Column(c.lesson, 241, "AutoMode");
    ASSERT_EQ(mode[239], 0);  // tick 240 in MANUAL,
    ASSERT_EQ(mode[240], 1);  // tick 241 in AUTO
    EXPECT_EQ(output[239], 17);
    const double integration = c.integralTime > 0 ? 0.25 * std::fabs(error[240]) / c.integralTime : 0;
    EXPECT_LE(std::fabs(output[240] - 17), c.gain * std::fabs(pv[240] - pv[239]) + integration + 0.01)
        << "the output jumps to " << output[240] << " %";
  }
}

// Lesson 2's full valve against the open outlet: the level it can hold is
// where it comes to rest when the set point of 90 % stays, read after an
// hour of the lesson run without its last event.
TEST(Lessons, LevelTheFullValveHoldsInLessonTwo) {
  const std::string phrase = "cannot hold more than 21.4 % against that load";
  EXPECT_NE(ReadmeProse().find(phrase), std::string::npos) << "the README no longer says this";
  std::ifstream in(std::string(TARNWICK_LESSONS_DIR) + "/2-integral.txt");
  Scenario scenario;
  ParseError error;
  error = ParseScenario(in, scenario);
  ASSERT_EQ(error.message, "");
  ASSERT_EQ(scenario.events.back().tick, 2161);  // the set point down to 15 %
  scenario.events.pop_back();
  auto levelAfter = [&](std::int64_t ticks) {
    StepSummary summary(0.5);
    EXPECT_TRUE(RunTrace(scenario, ticks, TraceOutputs{.summary = &summary}));
    return static_cast<double>(summary.Blocks().back().levelAtEnd);
  };
  const double hour = levelAfter(4 * 3600);
  EXPECT_NEAR(hour, 21.4, StatedPrecision("21.4"));
  // At rest: a second hour moves it by less than a thousandth.
  EXPECT_NEAR(levelAfter(8 * 3600), hour, 0.001);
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

// Lesson 4's picture is what the comparison the README shows draws today.
TEST(Lessons, LessonFourPictureRegenerates) {
  const std::string shown = "--compare 3-derivative 4-simc --svg lesson-4.svg --from 900 --to 1440";
  EXPECT_NE(ReadmeProse().find("tarnwick-trace " + shown), std::string::npos);
  const std::string out = ::testing::TempDir() + "/tarnwick_lesson4_" + std::to_string(getpid());
  const std::string command = "cd '" + out.substr(0, out.rfind('/')) + "' && '" +
                              TARNWICK_TRACE_BINARY + "' --compare 3-derivative 4-simc --svg '" +
                              out + "' --from 900 --to 1440 > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_TRUE(ReadFile(out) == ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/docs/lesson-4.svg"))
      << "regenerate it with: tarnwick-trace " << shown << " (in docs/)";
  std::remove(out.c_str());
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

// The gnuplot example of the guide and of the manual page, run as written
// in a folder holding the example's step.csv, writes step.png. gnuplot is
// optional, and so is this check.
TEST(Lessons, PlottingExampleWritesAPicture) {
  if (std::system("command -v gnuplot > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "gnuplot is not installed";
  }
  const std::string folder = ::testing::TempDir() + "/tarnwick_plot_" + std::to_string(getpid());
  ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
  const std::string readme = ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/README.md");
  {
    const std::size_t begin = readme.find("ticks 1200\n");
    ASSERT_NE(begin, std::string::npos);
    std::ofstream(folder + "/step.txt")
        << readme.substr(begin, readme.find("\nSCENARIO\n", begin) + 1 - begin);
  }
  ASSERT_EQ(std::system(("cd '" + folder + "' && '" + TARNWICK_TRACE_BINARY +
                         "' step.txt > step.csv")
                            .c_str()),
            0);
  for (const std::string& document :
       {std::string("README.md"), std::string("docs/man/tarnwick-trace.1.scd")}) {
    SCOPED_TRACE(document);
    std::string text = ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/" + document);
    const std::size_t begin = text.find("gnuplot -e \"");
    ASSERT_NE(begin, std::string::npos);
    const std::size_t end = text.find("'\"\n", begin);
    ASSERT_NE(end, std::string::npos);
    std::string command = text.substr(begin, end + 2 - begin);
    // The manual page's source doubles the backslash that the page shows.
    for (std::size_t at; (at = command.find("\\\\")) != std::string::npos;) command.erase(at, 1);
    std::remove((folder + "/step.png").c_str());
    EXPECT_EQ(std::system(("cd '" + folder + "' && " + command + " > /dev/null").c_str()), 0)
        << command;
    EXPECT_EQ(ReadFile(folder + "/step.png").substr(0, 4), "\x89PNG") << command;
  }
  std::system(("rm -r '" + folder + "'").c_str());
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
       {{0, start + ", gain 2.0 -> 6.0, integral Off -> 5.0 s"},
        {60, "AUTO"},
        {240, "set point 50.0 % -> 60.0 %"},
        {360, "set point 60.0 % -> 50.0 %"},
        {420, "derivative 0.0 s -> 2.0 s"},
        {480, "set point 50.0 % -> 60.0 %"}}},
      {"4-simc",
       {{0, start + ", gain 2.0 -> 1.3, integral Off -> 12.4 s"},
        {60, "AUTO"},
        {240, "set point 50.0 % -> 60.0 %"}}},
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

// Lesson 4's step test and SIMC's settings: each figure the README gives
// is what --identify finds at 50 % with the outlet at 30 %, and the lesson's
// scenario uses the settings it suggests.
TEST(Lessons, StepTestAndSettingsOfLessonFour) {
  const std::string readme = ReadmeProse();
  Identification r;
  ASSERT_EQ(Identify(OperatingPoint{}, r), "");
  const ModelFit& lag = r.firstOrder;
  const ModelFit& ramp = r.integrator;
  const SimcSettings simc = Simc(r.model);
  const struct {
    const char* phrase;
    const char* figure;
    double value;
  } figures[] = {
      {"MANUAL then keeps the output where AUTO left it, 16.29 %", "16.29", r.test.outputBefore},
      {"the output steps to 21.30 % on the manual-output slider", "21.30", r.test.outputAfter},
      {"K 134.6 %/%", "134.6", lag.gain},
      {"tau 661.7 s and theta 1.953 s", "661.7", lag.timeConstant},
      {"tau 661.7 s and theta 1.953 s", "1.953", lag.deadTime},
      {"fits better (0.05746 % rms)", "0.05746", lag.rms},
      {"Ki 0.1966 %/s per %", "0.1966", ramp.gain},
      {"theta 1.685 s (0.127 %", "1.685", ramp.deadTime},
      {"theta 1.685 s (0.127 %", "0.127", ramp.rms},
      {"Kc = tau / (K (tauc + theta)) = 1.258", "1.258", simc.kc},
      {"tauI = min(tau, 4 (tauc + theta)) = 15.63 s", "15.63", simc.tauI},
      {"that is GAIN 1.3 and INTEGRAL 12.4 s", "1.3", r.settings.gainPosition / 10.0},
      {"that is GAIN 1.3 and INTEGRAL 12.4 s", "12.4", r.settings.integralPosition / 10.0},
  };
  for (const auto& f : figures) {
    SCOPED_TRACE(f.phrase);
    EXPECT_NE(readme.find(f.phrase), std::string::npos) << "the README no longer says this";
    EXPECT_NEAR(f.value, std::stod(f.figure), StatedPrecision(f.figure));
  }
  EXPECT_TRUE(r.integratorBetter == false);  // "A first-order lag ... fits better"
  EXPECT_NE(readme.find(SettingsLine(r.settings)), std::string::npos) << SettingsLine(r.settings);
  // "The measured value stays put for half a second": two samples.
  ASSERT_GT(r.test.record.change.size(), 3u);
  EXPECT_EQ(r.test.record.change[1], 0);
  EXPECT_GT(r.test.record.change[2], 0);
  // The lesson runs the suggested settings, set while the tank fills.
  const std::string lesson = ReadFile(std::string(TARNWICK_LESSONS_DIR) + "/4-simc.txt");
  EXPECT_NE(lesson.find("\n1 gain " + std::to_string(r.settings.gainPosition) + "\n"),
            std::string::npos);
  EXPECT_NE(lesson.find("\n1 integral " + std::to_string(r.settings.integralPosition) + "\n"),
            std::string::npos);
}

// The two-lag fit at lesson 4's point: each figure the README gives for it,
// for SIMC's PID from it and for lesson 4 run with that PID, and for the
// small-signal check, is what the lab finds; the picture is what
// --identify --svg draws today.
TEST(Lessons, TwoLagFitOfLessonFour) {
  const std::string readme = ReadmeProse();
  Identification r, foot, low;
  ASSERT_EQ(Identify(OperatingPoint{}, r), "");
  ASSERT_EQ(Identify({.level = 20, .step = -10}, foot), "");
  EXPECT_NE(Identify({.level = 10, .step = -10}, low), "");
  const ModelFit& f = r.secondOrder;
  const SimcSettings simc = Simc(r.secondOrderModel);
  // Lesson 4's scenario with the two-lag fit's settings in place of its own.
  std::string lesson = ReadFile(std::string(TARNWICK_LESSONS_DIR) + "/4-simc.txt");
  const auto replace = [&](const std::string& from, const std::string& to) {
    const std::size_t at = lesson.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    lesson.replace(at, from.size(), to);
  };
  replace("\n1 gain 13\n", "\n1 gain " + std::to_string(r.secondOrderSettings.gainPosition) + "\n");
  replace("\n1 integral 124\n",
          "\n1 integral " + std::to_string(r.secondOrderSettings.integralPosition) +
              "\n1 derivative " + std::to_string(r.secondOrderSettings.derivativePosition) + "\n");
  std::istringstream in(lesson);
  Scenario scenario;
  ASSERT_EQ(ParseScenario(in, scenario).message, "");
  StepSummary summary(0.5);
  RunTrace(scenario, scenario.ticks.value_or(0), TraceOutputs{.summary = &summary});
  const StepFigures& step = summary.Blocks().back();
  const struct {
    const char* phrase;
    const char* figure;
    double value;
  } figures[] = {
      {"It gives K 108.5 %/%, tau1 527.7 s, tau2 1.285 s", "108.5", f.gain},
      {"It gives K 108.5 %/%, tau1 527.7 s, tau2 1.285 s", "527.7", f.timeConstant},
      {"It gives K 108.5 %/%, tau1 527.7 s, tau2 1.285 s", "1.285", f.secondLag},
      {"and theta 0.7896 s, a residual of 0.006438 % rms", "0.7896", f.deadTime},
      {"and theta 0.7896 s, a residual of 0.006438 % rms", "0.006438", f.rms},
      {"the dead time together, 2.075 s,", "2.075", f.secondLag + f.deadTime},
      {"first-order fit waits at 0 until 1.953 s", "1.953", r.firstOrder.deadTime},
      {"the integrator's line starts at 1.685 s", "1.685", r.integrator.deadTime},
      {"h = tauc + theta = 1.579 s", "1.579", simc.tauc + simc.theta},
      {"Kc = tau1 / (K h) = 3.08,", "3.08", simc.kc},
      {"tauI = min(tau1, 4 h) = 6.316 s", "6.316", simc.tauI},
      {"tauD = tau2 = 1.285 s", "1.285", simc.tauD},
      {"GAIN 3.7, INTEGRAL 2.1 s and DERIVATIVE 4.0 s", "3.7",
       r.secondOrderSettings.gainPosition / 10.0},
      {"GAIN 3.7, INTEGRAL 2.1 s and DERIVATIVE 4.0 s", "2.1",
       r.secondOrderSettings.integralPosition / 10.0},
      {"GAIN 3.7, INTEGRAL 2.1 s and DERIVATIVE 4.0 s", "4.0",
       r.secondOrderSettings.derivativePosition / 10.0},
      {"into the band after 16.00 s instead", "16.00", step.settlingTime},
      {"IAE 38.5 % s, with nearly the same peak (62.54 %)", "38.5", step.iae},
      {"IAE 38.5 % s, with nearly the same peak (62.54 %)", "62.54", step.peak},
      {"swings from 7.92 to 55.67 %", "7.92", step.outputLow},
      {"swings from 7.92 to 55.67 %", "55.67", step.outputHigh},
      {"its gain is 1.117 times the plant's linearised", "1.117", r.slopeRatio},
      {"has 0.7253 times the small-signal gain", "0.7253", foot.slopeRatio},
      {"the record's limit within 5.50 s, under 5 dead times", "5.50",
       static_cast<double>(low.test.record.change.size()) * 0.25},
  };
  for (const auto& c : figures) {
    SCOPED_TRACE(c.phrase);
    EXPECT_NE(readme.find(c.phrase), std::string::npos) << "the README no longer says this";
    EXPECT_NEAR(c.value, std::stod(c.figure), StatedPrecision(c.figure));
  }
  EXPECT_NE(foot.warning, "");
  EXPECT_GT(f.secondLag, f.deadTime);  // "With tau2 above theta"
  // The picture.
  const std::string shown = "--identify --svg identify-lesson-4.svg";
  EXPECT_NE(readme.find("`" + shown + "`"), std::string::npos);
  const std::string out = ::testing::TempDir() + "/tarnwick_identify_" + std::to_string(getpid());
  const std::string command = "'" + std::string(TARNWICK_TRACE_BINARY) + "' --identify --svg '" +
                              out + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_TRUE(ReadFile(out) ==
              ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/docs/identify-lesson-4.svg"))
      << "regenerate it with: tarnwick-trace " << shown << " (in docs/)";
  std::remove(out.c_str());
}

// The heat map of lesson 3's first step: the grid the README's command
// sweeps holds the three tunings it names, the best of them is the least
// IAE of its neighbours, and each figure the README gives for them is what
// the sweep's run at those settings reports.
TEST(Lessons, SweepFiguresOfLessonThree) {
  const std::string readme = ReadmeProse();
  const std::string grid = "--sweep gain=0.1:10:0.1 --sweep integral=0.2:20:0.2 --block 2";
  EXPECT_NE(readme.find("tarnwick-trace " + grid + " \\"), std::string::npos);
  SweepPlan plan;
  {
    std::ifstream in(std::string(TARNWICK_LESSONS_DIR) + "/3-derivative.txt");
    ParseError error;
    error = ParseScenario(in, plan.base);
    ASSERT_EQ(error.message, "");
  }
  plan.ticks = *plan.base.ticks;
  plan.block = 2;
  ASSERT_EQ(PrepareSweep(plan), "");
  SweepAxis gain, integral;
  ASSERT_EQ(ParseSweep("gain=0.1:10:0.1", gain), "");
  ASSERT_EQ(ParseSweep("integral=0.2:20:0.2", integral), "");
  // A run of the grid at gain and integral positions (tenths).
  auto run = [&](int g, int i) {
    const auto gains = gain.Positions(), integrals = integral.Positions();
    EXPECT_NE(std::find(gains.begin(), gains.end(), g), gains.end()) << g;
    EXPECT_NE(std::find(integrals.begin(), integrals.end(), i), integrals.end()) << i;
    SweepPlan one = plan;
    one.axes = {gain, integral};
    one.axes[0].from = one.axes[0].to = g;
    one.axes[1].from = one.axes[1].to = i;
    return RunSweep(one, 1).at(0).figures;
  };
  const StepFigures best = run(29, 200), simc = run(13, 124), hand = run(60, 50);
  // The best run against its neighbours on the grid (it lies on the edge of
  // the integral's range, so it has none above).
  for (const int g : {28, 29, 30}) {
    for (const int i : {198, 200}) {
      if (g != 29 || i != 200) {
        EXPECT_GT(run(g, i).iae, best.iae) << g << " " << i;
      }
    }
  }
  const StepFigures lesson = RunLesson("3-derivative").Blocks().at(2);
  const StepFigures lesson4 = RunLesson("4-simc").Blocks().at(2);
  const struct {
    const char* phrase;
    const char* figure;
    double value;
  } figures[] = {
      {"the lesson's level of 49.92 %", "49.92", best.levelBefore},
      {"GAIN 2.9 and INTEGRAL 20.0 s, IAE 38.5 % s", "38.5", best.iae},
      {"a peak of 63.69 %, settling time 13.50 s", "63.69", best.peak},
      {"a peak of 63.69 %, settling time 13.50 s", "13.50", best.settlingTime},
      {"INTEGRAL 12.4 s give 62.8 % s there", "62.8", simc.iae},
      {"less than lesson 4's 66.5", "66.5", lesson4.iae},
      {"INTEGRAL 5 s 69.7 % s, the lesson's figure", "69.7", hand.iae},
      {"INTEGRAL 5 s 69.7 % s, the lesson's figure", "69.7", lesson.iae},
      {"overshoots by more than a third of the step", "33.3", best.overshootPercent},
      {"where SIMC's overshoots by a fifth", "20", simc.overshootPercent},
      {"swings the output from 6.00 to 45.29 %", "6.00", best.outputLow},
      {"swings the output from 6.00 to 45.29 %", "45.29", best.outputHigh},
  };
  for (const auto& f : figures) {
    SCOPED_TRACE(f.phrase);
    EXPECT_NE(readme.find(f.phrase), std::string::npos) << "the README no longer says this";
    // "more than a third": above it, by less than a tenth of the step;
    // "a fifth": within two hundredths of the step.
    const std::string figure = f.figure;
    if (figure == "33.3") {
      EXPECT_GT(f.value, 100.0 / 3);
      EXPECT_LT(f.value, 100.0 / 3 + 10);
    } else {
      EXPECT_NEAR(f.value, std::stod(figure), figure == "20" ? 2.0 : StatedPrecision(figure));
    }
  }
  // The sweep's run with lesson 3's tuning is the lesson itself.
  EXPECT_EQ(BlockCsvRow(hand), BlockCsvRow(lesson));
  // The picture in docs/ names the same best run and measures the same step.
  const std::string picture = ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/docs/sweep-lesson-3.svg");
  for (const char* text : {">best: gain 2.9, integral 20.0 s<", ">IAE 38.5 % s<",
                           ">Sweep of 3-derivative.txt, block 2 at 240.00 s: set point 50.0 % -&gt; "
                           "60.0 %<"}) {
    EXPECT_NE(picture.find(text), std::string::npos) << text;
  }
  // "nearly three times as far as SIMC's settings do"
  const double ratio = (best.outputHigh - best.outputLow) / (simc.outputHigh - simc.outputLow);
  EXPECT_TRUE(ratio > 2.5 && ratio < 3.0) << ratio;
}


Scenario ReadLesson(const std::string& lesson) {
  std::ifstream in(std::string(TARNWICK_LESSONS_DIR) + "/" + lesson + ".txt");
  Scenario scenario;
  EXPECT_EQ(ParseScenario(in, scenario).message, "") << lesson;
  return scenario;
}

// The loop's section: the block the README shows is what --margins prints
// for lesson 3 today, and each figure it gives for lesson 3 before
// DERIVATIVE and for lesson 4 is what the analysis finds there.
TEST(Lessons, LoopMarginsTheReadmeGives) {
  const std::string readme = ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/README.md");
  const Scenario three = ReadLesson("3-derivative"), four = ReadLesson("4-simc");
  LoopAnalysis last, before, simc;
  ASSERT_EQ(AnalyseAfterRun(three, *three.ticks, last), "");
  EXPECT_NE(readme.find("$ tarnwick-trace --margins 3-derivative\n" +
                        MarginsText(last, "3-derivative.txt") + "```\n"),
            std::string::npos)
      << MarginsText(last, "3-derivative.txt");
  ASSERT_EQ(AnalyseAfterRun(three, 1680, before), "");
  ASSERT_EQ(AnalyseAfterRun(four, *four.ticks, simc), "");
  const std::string prose = ReadmeProse();
  EXPECT_NE(prose.find("(`--margins --at 1680 3-derivative`, at 50 %)"), std::string::npos);
  const LoopMargins &b = before.margins, &s = simc.margins;
  const struct {
    const char* phrase;
    const char* figure;
    double value;
  } figures[] = {
      {"its gain margin is 1.497 (3.51 dB", "1.497", b.gainMargin},
      {"(3.51 dB, a ring", "3.51", 20 * std::log10(b.gainMargin)},
      {"period of 6.466 s)", "6.466", b.OscillationPeriod()},
      {"its phase margin 14.1° (0.3202 s", "14.1", b.phaseMargin},
      {"(0.3202 s of dead time)", "0.3202", b.DelayMargin()},
      {"and Ms 5.066:", "5.066", b.maxSensitivity},
      {"have a gain margin of 6.491 (16.25 dB)", "6.491", s.gainMargin},
      {"6.491 (16.25 dB)", "16.25", 20 * std::log10(s.gainMargin)},
      {"a phase margin of 50.6° at", "50.6", s.phaseMargin},
      {"50.6° at 0.2395 rad/s", "0.2395", s.phaseMarginFrequency},
      {"and Ms 1.476: a robust loop", "1.476", s.maxSensitivity},
      {"DERIVATIVE 2 s adds lead where the loop rings: gain margin 2.045", "2.045",
       last.margins.gainMargin},
      {"phase margin 23.9°, Ms 3.084", "23.9", last.margins.phaseMargin},
      {"phase margin 23.9°, Ms 3.084", "3.084", last.margins.maxSensitivity},
  };
  for (const auto& f : figures) {
    SCOPED_TRACE(f.phrase);
    EXPECT_NE(prose.find(f.phrase), std::string::npos) << "the README no longer says this";
    EXPECT_NEAR(f.value, std::stod(f.figure), StatedPrecision(f.figure));
  }
  EXPECT_EQ(before.loop.controller.derivativeTime, 0);
}

// The section on the load test, the relay test and the operating points:
// each block the README shows is what the runner prints for lesson 3 today
// (the runner prints the lab's text, checked in lab_cli_test), and each
// figure of the prose is what the tests give.
TEST(Lessons, LoadRelayAndOperatingPointsTheReadmeGives) {
  const std::string readme = ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/README.md");
  const Scenario three = ReadLesson("3-derivative"), four = ReadLesson("4-simc");
  LoadTestResult load, simcLoad;
  ASSERT_EQ(LoadTest(three, *three.ticks, 100, 0.5, load), "");
  ASSERT_EQ(LoadTest(four, *four.ticks, 100, 0.5, simcLoad), "");
  RelayTestResult relay;
  ASSERT_EQ(RelayTest(three, *three.ticks, 50, relay), "");
  const std::vector<OperatingPointRow> rows =
      OperatingPoints(three, *three.ticks, {100, 300, 500, 700});
  const struct {
    const char* command;
    std::string text;
  } blocks[] = {
      {"--load-test 10 3-derivative", LoadTestText(load, "3-derivative.txt")},
      {"--relay 3-derivative", RelayTestText(relay, "3-derivative.txt")},
      {"--margins --outlets 10,30,50,70 3-derivative", OperatingPointsText(rows, "3-derivative.txt")},
  };
  for (const auto& b : blocks) {
    EXPECT_NE(readme.find(std::string("$ tarnwick-trace ") + b.command + "\n" + b.text + "```\n"),
              std::string::npos)
        << b.text;
  }
  const std::string prose = ReadmeProse();
  const struct {
    const char* phrase;
    const char* figure;
    double value;
  } figures[] = {
      {"take the level 3.80 % away", "3.80", -simcLoad.block.deviation},
      {"need 31.25 s to", "31.25", simcLoad.block.settlingTime},
      {"(IAE 62.6 % s)", "62.6", simcLoad.block.iae},
      {"At 50 % the gain margin falls to 1.61", "1.61", rows[2].analysis.margins.gainMargin},
      {"Ms rises to 4.47", "4.47", rows[2].analysis.margins.maxSensitivity},
  };
  for (const auto& f : figures) {
    SCOPED_TRACE(f.phrase);
    EXPECT_NE(prose.find(f.phrase), std::string::npos) << "the README no longer says this";
    EXPECT_NEAR(f.value, std::stod(f.figure), StatedPrecision(f.figure));
  }
  // The points the plant cannot hold, as the README names them.
  const std::vector<OperatingPointRow> ends = OperatingPoints(three, *three.ticks, {50, 1000});
  EXPECT_NE(ends[0].note.find("leakage fills the tank faster than the outlet drains it"),
            std::string::npos) << ends[0].note;
  EXPECT_NE(ends[1].note.find("control valve fully open"), std::string::npos) << ends[1].note;
  EXPECT_NE(prose.find("with the outlet at 5 % the shut control valve's leakage fills the tank"),
            std::string::npos);
}

// Lesson 4's word on theta: the sampled plant's phase from the valve demand
// to the measured value, at the step test's operating point, lies within
// the README's dead times of its continuous description (two lags of 1 s
// and the tank's lag, 10 / (0.765 / (2 sqrt(400))) s), and steps of +1 %
// and -1 % fit the thetas it gives.
TEST(Lessons, SampledPlantAndThetaOfLessonFour) {
  const std::string prose = ReadmeProse();
  const struct {
    double frequency;
    const char* phrase;
    const char* bound;
  } delays[] = {
      {0.1, "lies within 0.12 s of dead time of that description at 0.1 rad/s", "0.12"},
      {1, "and within 0.001 s at 1 rad/s", "0.001"},
  };
  Scenario warmUp;
  ASSERT_EQ(ParseScenarioText("1 slider 0 300\n1 gain 60\n1 integral 50\n1 auto\n", warmUp).message,
            "");
  LoopAnalysis at;
  ASSERT_EQ(AnalyseAfterRun(warmUp, 4800, at), "");
  const double tank = 10 / (0.765 / (2 * std::sqrt(400.0)));
  for (const auto& d : delays) {
    SCOPED_TRACE(d.phrase);
    EXPECT_NE(prose.find(d.phrase), std::string::npos) << "the README no longer says this";
    const double sampled = std::arg(Response(at.linearisation.plant, d.frequency));
    const double continuous = -2 * std::atan(d.frequency) - std::atan(d.frequency * tank);
    const double delay = std::remainder(continuous - sampled, 2 * std::numbers::pi) / d.frequency;
    EXPECT_LE(std::fabs(delay), std::stod(d.bound)) << delay;
  }
  const struct {
    double step;
    const char* figure;
  } steps[] = {{1, "1.94"}, {-1, "2.07"}};
  EXPECT_NE(prose.find("output steps of +1 % and −1 % fit a theta of 1.94 s and 2.07 s"),
            std::string::npos);
  for (const auto& c : steps) {
    Identification r;
    ASSERT_EQ(Identify(OperatingPoint{.step = c.step}, r), "");
    EXPECT_NEAR(r.firstOrder.deadTime, std::stod(c.figure), StatedPrecision(c.figure)) << c.step;
  }
}


// The loop's picture is what --margins --svg draws today, and the README's
// word on the sine tests is what the picture says of them.
TEST(Lessons, LoopPictureRegenerates) {
  const std::string shown = "--margins --svg loop-lesson-3.svg 3-derivative";
  EXPECT_NE(ReadmeProse().find("tarnwick-trace " + shown), std::string::npos);
  const std::string out = ::testing::TempDir() + "/tarnwick_loop_" + std::to_string(getpid());
  const std::string command = "cd '" + out.substr(0, out.rfind('/')) + "' && '" +
                              TARNWICK_TRACE_BINARY + "' --margins --svg '" + out +
                              "' 3-derivative > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string drawn = ReadFile(out);
  EXPECT_TRUE(drawn == ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/docs/loop-lesson-3.svg"))
      << "regenerate it with: tarnwick-trace " << shown << " (in docs/)";
  const std::size_t within = drawn.find(">within ");
  ASSERT_NE(within, std::string::npos);
  // "within 0.03 dB and 0.13 deg of the computed curve" in the picture,
  // "within 0.03 dB and 0.13°" in the README.
  std::string said = drawn.substr(within + 1, drawn.find(" deg", within) - within - 1);
  EXPECT_NE(ReadmeProse().find("They lie on the curve, " + said + "°"), std::string::npos) << said;
  std::remove(out.c_str());
}

}  // namespace
}  // namespace tarnwick::trace
