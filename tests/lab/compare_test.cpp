// Runs compared: the CSV rows and text columns carry each run's own step
// figures, and the overlay keeps each pixel column's first, last, lowest
// and highest level.
#include "lab/compare.h"

#include <set>
#include <sstream>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

std::vector<StepFigures> Blocks(const std::string& text) {
  std::istringstream in(text);
  Scenario scenario;
  ParseError error;
  error = ParseScenario(in, scenario);
  EXPECT_EQ(error.message, "") << error.message;
  StepSummary summary(0.5);
  RunTrace(scenario, *scenario.ticks, TraceOutputs{.summary = &summary});
  return summary.Blocks();
}

constexpr const char* kFirm = "ticks 400\n1 slider 0 300\n1 gain 60\n1 integral 50\n1 auto\n201 slider 2 600\n";
constexpr const char* kSoft = "ticks 400\n1 slider 0 300\n1 gain 10\n1 integral 200\n1 auto\n";

TEST(Compare, RowsAndColumnsCarryEachRunsFigures) {
  const std::vector<CompareRun> runs = {{"firm \"1\".txt", Blocks(kFirm)}, {"soft.txt", Blocks(kSoft)}};
  ASSERT_EQ(runs[0].blocks.size(), 2u);
  ASSERT_EQ(runs[1].blocks.size(), 1u);
  const std::string expected = "scenario,block," + SummaryCsvHeader() + "\n" +
                               "\"firm \"\"1\"\".txt\",0," + BlockCsvRow(runs[0].blocks[0]) + "\n" +
                               "\"firm \"\"1\"\".txt\",1," + BlockCsvRow(runs[0].blocks[1]) + "\n" +
                               "\"soft.txt\",0," + BlockCsvRow(runs[1].blocks[0]) + "\n";
  EXPECT_EQ(CompareCsv(runs), expected);

  // Text: a column per run; the IAE row has both runs' IAE of block 0, and
  // only the first run's of block 1.
  const std::string text = CompareText(runs);
  std::vector<std::string> iae;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  IAE", 0) == 0) iae.push_back(line);
  }
  auto cell = [](double value) {
    char figure[40];
    std::snprintf(figure, sizeof figure, "%.1f %% s", value);
    return std::string(figure);
  };
  // A label column of 20 characters, then 30 per run.
  const std::string a = cell(runs[0].blocks[0].iae), b = cell(runs[1].blocks[0].iae);
  const std::string row0 = "  IAE" + std::string(15, ' ') + a + std::string(30 - a.size(), ' ') + b;
  const std::string row1 = "  IAE" + std::string(15, ' ') + cell(runs[0].blocks[1].iae);
  ASSERT_EQ(iae.size(), 2u) << text;
  EXPECT_EQ(iae[0], row0);
  EXPECT_EQ(iae[1], row1);
  EXPECT_EQ(text.rfind("                    firm \"1\".txt", 0), 0u) << text;
}

// Each row names what its figure is measured against: a proportional
// step that stops short of its set point shows no overshoot past the set
// point but a swing past its final level, and the settling time names its
// band.
TEST(Compare, RowsNameTheirReferenceAndUnit) {
  StepFigures b;
  b.setPointStep = true;
  b.band = 0.5;
  b.overshootPercent = 0;
  b.overshootFinalPercent = 52.4;
  b.settlingTime = -1;
  b.deviation = -12.46;
  b.deviationTime = 2;
  StepFigures load = b;
  load.setPointStep = false;
  load.settlingTime = 31.75;
  const std::string text = CompareText({{"p.txt", {b}}, {"load.txt", {load}}});
  for (const char* line : {
           "  overshoot past SP 0.0 % of step                 -\n",
           "  past final level  52.4 % of move                -\n",
           "  settling time     never (band +/-0.50 %)        31.75 s (band +/-0.50 %)\n",
           "  largest deviation -12.46 % of level at 2.00 s   "
           "-12.46 % of level at 2.00 s\n",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  }
}

TEST(Compare, OverlayColumnsKeepFirstLastLowestHighest) {
  // Ticks 1..10 on 3 columns: x = (tick - 1) / 9 x 3, so the columns hold
  // ticks {1, 2, 3}, {4, 5, 6} and {7, 8, 9, 10} (the last at the edge).
  LevelTrace trace(1, 10, 3);
  SimulationState s{};
  const float levels[] = {0, 10, 5, 8, 30, 40, 35, 60, 20, 70, 50};  // [tick]
  for (std::int64_t tick = 1; tick <= 10; ++tick) {
    s.TankLevel = levels[tick];
    s.SetPoint = tick < 6 ? 50.0f : 60.0f;
    trace.AfterTick(tick, s);
  }
  const struct {
    float first, last, low, high, setFirst, setLast;
  } expected[] = {{10, 8, 5, 10, 50, 50}, {30, 35, 30, 40, 50, 60}, {60, 50, 20, 70, 60, 60}};
  ASSERT_EQ(trace.Columns().size(), 3u);
  for (std::size_t c = 0; c < 3; ++c) {
    const LevelTrace::Column& column = trace.Columns()[c];
    SCOPED_TRACE(c);
    EXPECT_TRUE(column.used);
    EXPECT_EQ(column.first, expected[c].first);
    EXPECT_EQ(column.last, expected[c].last);
    EXPECT_EQ(column.low, expected[c].low);
    EXPECT_EQ(column.high, expected[c].high);
    EXPECT_EQ(column.setPointFirst, expected[c].setFirst);
    EXPECT_EQ(column.setPointLast, expected[c].setLast);
  }
}

TEST(Compare, OverlayHasALegendNamingEachFile) {
  const std::vector<CompareRun> runs = {{"dir/a&b.txt", {}}, {"c.txt", {}}};
  std::vector<LevelTrace> traces(2, LevelTrace(1, 4, kCompareColumns));
  SimulationState s{};
  for (std::int64_t tick = 1; tick <= 4; ++tick) {
    s.TankLevel = 50;
    traces[0].AfterTick(tick, s);
    s.TankLevel = 20;
    traces[1].AfterTick(tick, s);
  }
  const std::string svg = CompareSvg(runs, traces, 1, 4);
  EXPECT_NE(svg.find(">a&amp;b.txt</text>"), std::string::npos);
  EXPECT_NE(svg.find(">c.txt</text>"), std::string::npos);
  EXPECT_NE(svg.find(">thick: the level; thin: the set point, in each run's colour</text>"),
            std::string::npos);
  // Level 50 at row 125 and level 20 at row 200 of the 250-pixel plot, in
  // the runs' own colours; ticks 1..4 fall in columns 0, 200, 400 and 599
  // (the last tick at the right edge), drawn at their centres and joined.
  EXPECT_NE(svg.find("stroke=\"#0000c0\" stroke-width=\"2\" "
                     "d=\"M0.5 125L200.5 125 M200.5 125L400.5 125 M400.5 125L599.5 125\""),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("stroke=\"#00a000\" stroke-width=\"2\" "
                     "d=\"M0.5 200L200.5 200 M200.5 200L400.5 200 M400.5 200L599.5 200\""),
            std::string::npos);
}

// Each run's set point is drawn thin in the run's own colour, so that two
// runs with different set points can be told apart, and as steps: the set
// point moves at once, so a change between two samples is a vertical line
// at the sample that has it, not a ramp. A run with no tick in the picture
// says so in the legend instead of standing there without a line.
TEST(Compare, SetPointsInTheRunsColoursAsSteps) {
  const std::vector<CompareRun> runs = {{"a.txt", {}}, {"short.txt", {}}};
  std::vector<LevelTrace> traces(2, LevelTrace(1, 4, kCompareColumns));
  SimulationState s{};
  for (std::int64_t tick = 1; tick <= 4; ++tick) {
    s.TankLevel = 20;
    s.SetPoint = tick < 3 ? 50.0f : 60.0f;
    traces[0].AfterTick(tick, s);
  }
  const std::string svg = CompareSvg(runs, traces, 1, 4);
  // Level 50 at row 125, 60 at row 100; ticks 1..4 at columns 0, 200, 400
  // and 599; the step at tick 3 drawn upright at its column.
  EXPECT_NE(svg.find("stroke=\"#0000c0\" stroke-width=\"1\" "
                     "d=\"M0.5 125L200.5 125 M200.5 125L400.5 125 M400.5 125L400.5 100 "
                     "M400.5 100L599.5 100\""),
            std::string::npos)
      << svg;
  EXPECT_EQ(svg.find("#ff8000"), std::string::npos) << "one orange for every run's set point";
  EXPECT_NE(svg.find(">short.txt (no tick in the picture)</text>"), std::string::npos) << svg;
}

// Ten runs, ten colours.
TEST(Compare, EveryRunHasAColourOfItsOwn) {
  std::vector<CompareRun> runs;
  for (int i = 0; i < kCompareMostRuns; ++i) {
    // Appended, not chained with +: GCC 12 warns falsely (-Wrestrict) on
    // "r" + to_string(i) + ".txt" here.
    std::string name = "r";
    name += std::to_string(i);
    name += ".txt";
    runs.push_back({name, {}});
  }
  const std::string svg =
      CompareSvg(runs, std::vector<LevelTrace>(runs.size(), LevelTrace(1, 4, kCompareColumns)), 1, 4);
  std::set<std::string> fills;
  for (std::size_t at = 0; (at = svg.find("<rect x=\"48\"", at)) != std::string::npos; ++at) {
    const std::size_t fill = svg.find("fill=\"", at) + 6;
    fills.insert(svg.substr(fill, 7));
  }
  EXPECT_EQ(fills.size(), runs.size()) << svg;
}

}  // namespace
}  // namespace tarnwick
