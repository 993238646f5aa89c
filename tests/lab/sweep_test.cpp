// Tuning sweeps: the grid text, every grid point the same run as the base
// scenario edited by hand, grid order and the same bits on any number of
// threads, and the block asked for.
#include "lab/sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <sstream>

#include <gtest/gtest.h>

#include "lab/trace_run.h"

namespace tarnwick {
namespace {

Scenario Parse(const std::string& text) {
  std::istringstream in(text);
  Scenario scenario;
  ParseError error;
  error = ParseScenario(in, scenario);
  EXPECT_EQ(error.message, "") << error.line << ": " << error.message;
  return scenario;
}

// A small base: fill, AUTO at 10 s, a gain of its own at 20 s (which a
// gain sweep must drop), a set-point step at 50 s, 150 s in all.
constexpr const char* kBase =
    "ticks 600\n"
    "1 slider 0 300\n"
    "1 slider 1 170\n"
    "41 integral 80\n"
    "41 auto\n"
    "81 gain 45\n"
    "201 slider 2 600\n";

// The same run written out by hand for gain POS and integral IPOS, set at
// the start of block BLOCK of the base (0 at tick 1, 1 at 41, 2 at 81, 3 at
// 201): the base's events before that tick stay, the settings come before
// the block's own events, and the base's gain and integral events from that
// tick on are gone.
std::string ByHand(int gain, int integral, int block = 3) {
  const std::string g = std::to_string(gain), i = std::to_string(integral);
  switch (block) {
    case 0:
      return "ticks 600\n1 gain " + g + "\n1 integral " + i +
             "\n1 slider 0 300\n1 slider 1 170\n41 auto\n201 slider 2 600\n";
    case 1:
      return "ticks 600\n1 slider 0 300\n1 slider 1 170\n41 gain " + g + "\n41 integral " + i +
             "\n41 auto\n201 slider 2 600\n";
    case 2:
      return "ticks 600\n1 slider 0 300\n1 slider 1 170\n41 integral 80\n41 auto\n81 gain " + g +
             "\n81 integral " + i + "\n201 slider 2 600\n";
    default:
      return "ticks 600\n1 slider 0 300\n1 slider 1 170\n41 integral 80\n41 auto\n81 gain 45\n"
             "201 gain " + g + "\n201 integral " + i + "\n201 slider 2 600\n";
  }
}

std::vector<StepFigures> Blocks(const std::string& text) {
  const Scenario scenario = Parse(text);
  StepSummary summary(0.5);
  RunTrace(scenario, *scenario.ticks, TraceOutputs{.summary = &summary});
  return summary.Blocks();
}

std::vector<std::string> BlockRows(const std::string& text) {
  std::vector<std::string> rows;
  for (const StepFigures& block : Blocks(text)) rows.push_back(BlockCsvRow(block));
  return rows;
}

SweepPlan Plan(int block = -1) {
  SweepPlan plan;
  plan.base = Parse(kBase);
  plan.ticks = 600;
  plan.block = block;
  SweepAxis gain, integral;
  EXPECT_EQ(ParseSweep("gain=2:4:1", gain), "");
  EXPECT_EQ(ParseSweep("integral=3:5:1", integral), "");
  plan.axes = {gain, integral};
  EXPECT_EQ(PrepareSweep(plan), "");
  return plan;
}

TEST(Sweep, GridText) {
  const struct {
    const char* text;
    const char* error;  // "" for none
    int from, to, step;
  } cases[] = {
      {"gain=1:10:0.5", "", 10, 100, 5},
      {"integral=0.1:50:0.1", "", 1, 500, 1},
      {"derivative=0:10:2.5", "", 0, 100, 25},
      {"gain=1:11:1", "gain: 1.0 to 11.0 leaves the slider's 0.0 to 10.0", 0, 0, 0},
      {"integral=0:5:1", "integral: 0.0 to 5.0 leaves the slider's 0.1 to 50.0 s", 0, 0, 0},
      {"gain=1:2:0.05", "gain: \"1:2:0.05\" is not FROM:TO:STEP", 0, 0, 0},
      {"gain=2:1:1", "gain: FROM lies above TO", 0, 0, 0},
      {"gain=1:2:0", "gain: STEP must be above 0", 0, 0, 0},
      {"gain=0.1:10:1e-7", "gain: \"0.1:10:1e-7\" is not FROM:TO:STEP", 0, 0, 0},
      {"gain=1:2", "gain: \"1:2\" is not FROM:TO:STEP", 0, 0, 0},
      {"speed=1:2:1", "\"speed=1:2:1\" is not NAME=FROM:TO:STEP", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SweepAxis axis;
    const std::string error = ParseSweep(c.text, axis);
    if (*c.error) {
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << ": " << error;
      continue;
    }
    EXPECT_EQ(error, "") << c.text;
    EXPECT_EQ(axis.from, c.from) << c.text;
    EXPECT_EQ(axis.to, c.to) << c.text;
    EXPECT_EQ(axis.step, c.step) << c.text;
  }
}

TEST(Sweep, EveryPointIsTheBaseWithItsSettingsInGridOrderOnAnyThreads) {
  const SweepPlan plan = Plan();
  EXPECT_EQ(plan.block, 3);  // the last: start, AUTO, gain 4.5, set point
  EXPECT_EQ(plan.changeTick, 201);
  const std::vector<SweepPoint> one = RunSweep(plan, 1);
  const std::vector<SweepPoint> three = RunSweep(plan, 3);
  ASSERT_EQ(one.size(), 9u);
  ASSERT_EQ(three.size(), 9u);
  std::size_t i = 0;
  for (const int gain : {20, 30, 40}) {
    for (const int integral : {30, 40, 50}) {
      SCOPED_TRACE(testing::Message() << "gain " << gain << ", integral " << integral);
      const std::vector<std::string> rows = BlockRows(ByHand(gain, integral));
      ASSERT_EQ(rows.size(), 4u);
      for (const auto* points : {&one, &three}) {
        const SweepPoint& p = (*points)[i];
        EXPECT_EQ(p.position[0], gain);
        EXPECT_EQ(p.position[1], integral);
        ASSERT_TRUE(p.found);
        EXPECT_EQ(BlockCsvRow(p.figures), rows.back());
      }
      ++i;
    }
  }
  // Only the base's events from the block's start on give way: the
  // integral at 41 and the gain at 81 are the history every run shares.
  EXPECT_TRUE(DroppedEvents(plan).empty());
  const std::vector<ScenarioEvent> dropped = DroppedEvents(Plan(1));
  ASSERT_EQ(dropped.size(), 2u);
  EXPECT_EQ(dropped[0].line, 4);  // 41 integral 80
  EXPECT_EQ(dropped[1].line, 6);  // 81 gain 45
}

// Every run meets the block's change from the same state: the level and
// the set point the base scenario itself has at that moment, whatever the
// swept settings.
TEST(Sweep, EveryRunMeetsTheChangeFromTheBasesState) {
  const std::vector<StepFigures> base = Blocks(kBase);
  ASSERT_EQ(base.size(), 4u);
  for (int block = 1; block < 4; ++block) {
    SCOPED_TRACE(block);
    const SweepPlan plan = Plan(block);
    EXPECT_EQ(plan.changeTick, base[static_cast<std::size_t>(block)].firstTick);
    for (const SweepPoint& p : RunSweep(plan, 2)) {
      EXPECT_EQ(p.figures.firstTick, plan.changeTick);
      EXPECT_EQ(p.figures.levelBefore, base[static_cast<std::size_t>(block)].levelBefore);
      EXPECT_EQ(p.figures.setPointBefore, base[static_cast<std::size_t>(block)].setPointBefore);
    }
  }
}

// The command line's path: this thread only reports progress while the
// workers run; the counts it sees only grow, and the results are the same.
TEST(Sweep, ProgressWhileTheWorkersRun) {
  const SweepPlan plan = Plan();
  const std::vector<SweepPoint> quiet = RunSweep(plan, 1);
  for (const unsigned threads : {1u, 2u}) {
    std::vector<std::size_t> seen;
    std::vector<double> shares;
    const std::vector<SweepPoint> reported =
        RunSweep(plan, threads, [&](std::size_t done, std::size_t total, double share) {
          EXPECT_EQ(total, 9u);
          seen.push_back(done);
          shares.push_back(share);
        });
    ASSERT_EQ(reported.size(), quiet.size());
    for (std::size_t i = 0; i < quiet.size(); ++i) {
      EXPECT_EQ(BlockCsvRow(reported[i].figures), BlockCsvRow(quiet[i].figures)) << i;
    }
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    if (!seen.empty()) {
      EXPECT_EQ(seen.back(), 9u);
    }
    if (!shares.empty()) {
      EXPECT_EQ(shares.back(), 1.0);
    }
  }
}

TEST(Sweep, TheBlockAskedFor) {
  for (int block = 0; block < 4; ++block) {
    SCOPED_TRACE(block);
    const std::vector<std::string> rows = BlockRows(ByHand(20, 30, block));
    const std::vector<SweepPoint> points = RunSweep(Plan(block), 2);
    ASSERT_TRUE(points[0].found);
    ASSERT_LT(static_cast<std::size_t>(block), rows.size());
    EXPECT_EQ(BlockCsvRow(points[0].figures), rows[static_cast<std::size_t>(block)]);
  }
  // A block the scenario does not have is refused before any run.
  SweepPlan plan = Plan();
  plan.block = 4;
  EXPECT_EQ(PrepareSweep(plan), "the scenario has 4 blocks, 0 to 3");
}

TEST(Sweep, CsvAndHeatMap) {
  const SweepPlan plan = Plan();
  const std::vector<SweepPoint> points = RunSweep(plan, 2);
  const std::string csv = SweepCsv(plan, points);
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "sweep_gain,sweep_integral_s,block," + SummaryCsvHeader());
  std::getline(lines, line);
  EXPECT_EQ(line, "2.0,3.0,3," + BlockCsvRow(points[0].figures));
  const std::string svg = SweepHeatMap(plan, points, SweepMeasure::Iae, "title");
  // The best run by IAE is named in the legend.
  std::size_t best = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (points[i].figures.iae < points[best].figures.iae) best = i;
  }
  char name[64];
  std::snprintf(name, sizeof name, "best: gain %.1f, integral %.1f", points[best].position[0] / 10.0,
                points[best].position[1] / 10.0);
  EXPECT_NE(svg.find(name), std::string::npos) << name;
  // The legend gives the best run's figure with its name and unit.
  std::snprintf(name, sizeof name, ">IAE %.3g %% s<", points[best].figures.iae);
  EXPECT_NE(svg.find(name), std::string::npos) << name;
}

// The best run's square is centred on its cell (the first setting across,
// the second upwards) and drawn on the page over the map, not inside the
// clipped map, so that a best run at the map's edge shows whole.
TEST(Sweep, BestRunSquareOnItsCell) {
  SweepPlan plan;
  SweepAxis gain, integral;
  ASSERT_EQ(ParseSweep("gain=1:4:1", gain), "");           // 4 columns
  ASSERT_EQ(ParseSweep("integral=1:10:1", integral), "");  // 10 rows
  plan.axes = {gain, integral};
  auto attribute = [](const std::string& element, const std::string& name) {
    const std::size_t at = element.find(" " + name + "=\"");
    return at == std::string::npos ? NAN
                                   : std::strtod(element.c_str() + at + name.size() + 3, nullptr);
  };
  auto element = [](const std::string& svg, std::size_t inside) {
    const std::size_t open = svg.rfind('<', inside);
    return svg.substr(open, svg.find('>', open) - open);
  };
  const struct {
    int column, row;
  } cases[] = {{2, 3}, {0, 9}, {3, 0}, {1, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + ", " + std::to_string(c.row));
    std::vector<SweepPoint> points(40);
    for (std::size_t i = 0; i < points.size(); ++i) {
      const int column = static_cast<int>(i / 10), row = static_cast<int>(i % 10);
      points[i].found = true;
      points[i].position[0] = 10 * (column + 1);
      points[i].position[1] = 10 * (row + 1);
      points[i].figures.iae = 100 + std::abs(column - c.column) * 10 + std::abs(row - c.row);
      points[i].figures.settlingTime = 10;
    }
    const std::string svg = SweepHeatMap(plan, points, SweepMeasure::Iae, "title");
    const std::size_t mapAt = svg.find("<svg id=\"heat-map\"");
    const std::size_t squareAt = svg.find("fill=\"none\" stroke=\"#ff0000\"");
    ASSERT_NE(mapAt, std::string::npos);
    ASSERT_NE(squareAt, std::string::npos);
    EXPECT_GT(squareAt, svg.find("</svg>", mapAt)) << "the square lies inside the clipped map";
    const std::string map = element(svg, mapAt + 1), square = element(svg, squareAt);
    const double cell = attribute(map, "width") / 4;
    EXPECT_DOUBLE_EQ(attribute(map, "height") / 10, cell);
    EXPECT_DOUBLE_EQ(attribute(square, "x") + attribute(square, "width") / 2,
                     attribute(map, "x") + (c.column + 0.5) * cell);
    EXPECT_DOUBLE_EQ(attribute(square, "y") + attribute(square, "height") / 2,
                     attribute(map, "y") + attribute(map, "height") - (c.row + 0.5) * cell);
  }
}

// The upward axis title is written sideways, turned about its own anchor:
// it stays left of the map, at the map's middle height. Turned about any
// other point it lands elsewhere (off the page, for the page's corner).
TEST(Sweep, SidewaysAxisTitleTurnsAboutItsAnchor) {
  SweepPlan plan;
  SweepAxis gain, integral;
  ASSERT_EQ(ParseSweep("gain=1:4:1", gain), "");
  ASSERT_EQ(ParseSweep("integral=1:10:1", integral), "");
  plan.axes = {gain, integral};
  std::vector<SweepPoint> points(40);
  const std::string svg = SweepHeatMap(plan, points, SweepMeasure::Iae, "title");
  const std::size_t label = svg.find(">integral, s</text>");
  ASSERT_NE(label, std::string::npos) << svg;
  const std::size_t open = svg.rfind("<text", label);
  const std::string element = svg.substr(open, label - open);
  auto number = [&](const std::string& after) {
    const std::size_t at = element.find(after);
    return at == std::string::npos ? NAN : std::strtod(element.c_str() + at + after.size(), nullptr);
  };
  const double x = number(" x=\""), y = number(" y=\"");
  // rotate(-90 cx cy): the centre is the text's own anchor.
  const std::size_t rotate = element.find("rotate(-90 ");
  ASSERT_NE(rotate, std::string::npos) << element;
  char* end = nullptr;
  const double cx = std::strtod(element.c_str() + rotate + 11, &end);
  const double cy = std::strtod(end, nullptr);
  EXPECT_EQ(cx, x);
  EXPECT_EQ(cy, y);
  // The map: 10 rows of 40 px from y 40; its left edge at x 70.
  const std::size_t map = svg.find("<svg id=\"heat-map\"");
  ASSERT_NE(map, std::string::npos);
  const double mapX = std::strtod(svg.c_str() + svg.find(" x=\"", map) + 4, nullptr);
  const double mapY = std::strtod(svg.c_str() + svg.find(" y=\"", map) + 4, nullptr);
  const double mapHeight = std::strtod(svg.c_str() + svg.find(" height=\"", map) + 9, nullptr);
  EXPECT_LT(x, mapX);
  EXPECT_GT(x, 0);
  EXPECT_DOUBLE_EQ(y, mapY + mapHeight / 2);
}

// The best run is one that settles: a run that never arrives may have no
// overshoot and the least settling-free IAE, and is still no tuning to
// recommend. A tie on the measure is broken by the IAE and said so.
TEST(Sweep, BestRunSettlesAndTiesAreSaid) {
  SweepPlan plan;
  SweepAxis gain, integral;
  ASSERT_EQ(ParseSweep("gain=1:2:1", gain), "");
  ASSERT_EQ(ParseSweep("integral=1:2:1", integral), "");
  plan.axes = {gain, integral};
  // Grid order: (1, 1), (1, 2), (2, 1), (2, 2).
  const struct {
    double overshoot, settling, iae;
  } runs[] = {
      {0, -1, 30},     // never settles: no overshoot, least IAE, not the best
      {0, 12, 90},     // settles with no overshoot
      {8, 10.25, 40},  // settles, overshoots
      {0, 15, 70},     // settles with no overshoot, less IAE than (1, 2)
  };
  std::vector<SweepPoint> points(4);
  for (std::size_t i = 0; i < 4; ++i) {
    points[i].found = true;
    points[i].position[0] = 10 * (1 + static_cast<int>(i / 2));
    points[i].position[1] = 10 * (1 + static_cast<int>(i % 2));
    points[i].figures.setPointStep = true;
    points[i].figures.overshootPercent = runs[i].overshoot;
    points[i].figures.settlingTime = runs[i].settling;
    points[i].figures.iae = runs[i].iae;
  }
  const struct {
    SweepMeasure measure;
    const char* best;
    const char* figure;
    bool tie;
  } cases[] = {
      {SweepMeasure::Overshoot, ">best: gain 2.0, integral 2.0 s<", ">overshoot 0 % of the step<", true},
      {SweepMeasure::Iae, ">best: gain 2.0, integral 1.0 s<", ">IAE 40 % s<", false},
      // A settling time in full: 10.25 s, not 10.2 s.
      {SweepMeasure::Settling, ">best: gain 2.0, integral 1.0 s<", ">settling time 10.25 s<",
       false},
  };
  for (const auto& c : cases) {
    const std::string svg = SweepHeatMap(plan, points, c.measure, "title");
    EXPECT_NE(svg.find(c.best), std::string::npos) << svg;
    EXPECT_NE(svg.find(c.figure), std::string::npos) << svg;
    EXPECT_EQ(svg.find(">2 runs tie at that; the least IAE of them<") != std::string::npos, c.tie);
    EXPECT_NE(svg.find(">1 of 4 runs do not<"), std::string::npos);
  }
}

// The colour bar carries round values between its ends, each at the height
// its value has on the bar's scale: equal ratios at equal distances on a
// logarithmic bar, equal differences on a linear one.
TEST(Sweep, ColourBarMarksRoundValues) {
  SweepPlan plan;
  SweepAxis gain, integral;
  ASSERT_EQ(ParseSweep("gain=1:10:1", gain), "");
  ASSERT_EQ(ParseSweep("integral=1:10:1", integral), "");
  plan.axes = {gain, integral};
  const struct {
    double low, high;
    std::vector<double> marks;  // expected, by hand, lowest first
    bool logarithmic;
  } cases[] = {
      // 40 to 1800: 1, 2 and 5 times the powers of ten in between.
      {40, 1800, {50, 100, 200, 500, 1000}, true},
      // 3 to 40000: that would be eleven marks, so the powers alone.
      {3, 40000, {10, 100, 1000, 10000}, true},
      // 40 to 60: a linear bar; a step of 5 gives at most five marks.
      {40, 60, {45, 50, 55}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.high);
    std::vector<SweepPoint> points(100);
    for (std::size_t i = 0; i < points.size(); ++i) {
      points[i].found = true;
      points[i].position[0] = 10 + 10 * static_cast<int>(i / 10);
      points[i].position[1] = 10 + 10 * static_cast<int>(i % 10);
      points[i].figures.iae = c.low + (c.high - c.low) * static_cast<double>(i) / 99;
    }
    const std::string svg = SweepHeatMap(plan, points, SweepMeasure::Iae, "title");
    EXPECT_EQ(svg.find("(log scale)") != std::string::npos, c.logarithmic);
    // The marks: texts at the bar's right whose value lies strictly inside.
    std::vector<std::pair<double, double>> found;  // value, height
    for (std::size_t at = 0; (at = svg.find("<text x=\"", at)) != std::string::npos; ++at) {
      const std::size_t y = svg.find(" y=\"", at) + 4;
      const std::size_t open = svg.find('>', at) + 1;
      const std::string text = svg.substr(open, svg.find('<', open) - open);
      char* end = nullptr;
      const double value = std::strtod(text.c_str(), &end);
      if (text.empty() || *end != '\0' || !(value > c.low && value < c.high)) continue;
      if (std::strtod(svg.c_str() + at + 9, nullptr) < 500) continue;  // an axis label
      found.emplace_back(value, std::strtod(svg.c_str() + y, nullptr));
    }
    std::sort(found.begin(), found.end());
    std::vector<double> values;
    for (const auto& f : found) values.push_back(f.first);
    EXPECT_EQ(values, c.marks);
    // Each step between marks spans the share of the bar its values give.
    for (std::size_t i = 1; i + 1 < found.size(); ++i) {
      auto scale = [&](double v) { return c.logarithmic ? std::log(v) : v; };
      const double ratio = (found[i - 1].second - found[i].second) /
                           (found[i].second - found[i + 1].second);
      EXPECT_NEAR(ratio,
                  (scale(found[i].first) - scale(found[i - 1].first)) /
                      (scale(found[i + 1].first) - scale(found[i].first)),
                  0.02)
          << found[i].first;
    }
  }
}

}  // namespace
}  // namespace tarnwick
