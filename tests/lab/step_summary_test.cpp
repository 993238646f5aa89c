// Step summary figures on made-up level sequences whose figures are worked
// out by hand from their definitions, one table row per branch: a step with
// overshoot, one that empties and never reaches the band, one already
// inside, a one-tick block, a load change, overflow. Then which operator
// changes open a block, and how a held drag is headed and counted.
#include "lab/step_summary.h"

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

constexpr Settings kStart{{300, 170, 500}, {20, 500, 0}, false};

struct Tick {
  float level;
  float output = 0;
  float overflowFlow = 0;
  bool overflowPhase = false;
};

// Feeds one block: the outlet valve opened to 60 % and the set point moved
// to `setPoint` before tick 11, then one tick per entry.
StepFigures Feed(float levelBefore, float setPoint, const std::vector<Tick>& ticks) {
  StepSummary summary(0.5);
  auto state = std::make_unique<SimulationState>();
  Settings after = kStart;
  after.slider[0] = 600;
  after.slider[2] = static_cast<std::int16_t>(std::lround(setPoint * 10));
  summary.AfterEvents(11, kStart, after, false, levelBefore, 50);
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    state->TankLevel = ticks[i].level;
    state->SetPoint = setPoint;
    state->ControllerOutput = ticks[i].output;
    state->OverflowFlow = ticks[i].overflowFlow;
    state->OverflowPhase = ticks[i].overflowPhase;
    summary.AfterTick(11 + static_cast<std::int64_t>(i), *state);
  }
  summary.Finish();
  EXPECT_EQ(summary.Blocks().size(), 1u);
  return summary.Blocks().empty() ? StepFigures{} : summary.Blocks().back();
}

constexpr double kNever = -1;

struct Case {
  const char* name;
  float levelBefore, setPoint;
  std::vector<Tick> ticks;
  bool setPointStep;
  double riseTime, peak, peakTime, overshoot, overshootPercent, undershootPercent;
  double deviation, deviationTime, enteredBand, settlingTime, iae;
  float outputLow, outputHigh;
  double emptySeconds, overflowSeconds;
};

TEST(StepSummary, FiguresOfEachBranch) {
  const Case cases[] = {
      // Step +10. 10 % of it (51) reached exactly at 0.25 s; 90 % (59)
      // first at 59.6, 0.75 s: rise 0.5 s. Peak 62 at 1.25 s, 2 past = 20 %.
      // Band 60 +/- 0.5: first 59.6 (0.75 s); last outside 60.8, the 6th
      // sample, so settled from the 7th, 1.75 s. Largest deviation -9 (51)
      // at 0.25 s. IAE = 0.25 x (9 + 4 + 0.4 + 1 + 2 + 0.8 + 0.4 + 0.2 +
      // 0.1 + 0).
      {"step up with overshoot", 50, 60,
       {{51, 80}, {56, 100}, {59.6f, 40}, {61, -10}, {62, 5}, {60.8f, 20}, {60.4f, 17},
        {59.8f, 16}, {60.1f, 16}, {60, 16}},
       true, 0.5, 62, 1.25, 2, 20, 0, -9, 0.25, 0.75, 1.75, 4.475, -10, 100, 0, 0},
      // Step -7 from 22 to 15. 10 % on (21.3) at 20, 0.25 s; 90 % on (15.7)
      // at 10, 0.5 s: rise 0.25 s. Furthest down 0 at 0.75 s, 15 past the
      // set point = 15 / 7 = 214.29 %. Never within 15 +/- 0.5. Under 0.1 %:
      // 0, 0.05 and 0: 0.75 s. First went up against the step by 1: 14.29 %.
      {"step down that empties, never inside", 22, 15,
       {{23, 1}, {20, 1}, {10, 1}, {0, 1}, {0.05f, 1}, {0, 1}, {12, 1}},
       true, 0.25, 0, 1.0, 15, 1500.0 / 7, 100.0 / 7, -15, 1.0, kNever, kNever,
       0.25 * (8 + 5 + 5 + 15 + 14.95 + 15 + 3), 1, 1, 0.75, 0},
      // Inside the band at the change and never leaving: both times 0.
      // Step 50.1f - 49.8f, about 0.3: 10 % on at 49.9f, 0.25 s; 90 % on at
      // 50.1f, 0.5 s. Monotone to the set point: no overshoot; peak first
      // reached at 0.5 s.
      {"already inside, no overshoot", 49.8f, 50.1f, {{49.9f, 30}, {50.1f, 20}, {50.1f, 10}},
       true, 0.25, 50.1f, 0.5, 0, 0, 0, 49.9f - static_cast<double>(50.1f), 0.25, 0, 0,
       0.25 * (static_cast<double>(50.1f) - 49.9f), 10, 30, 0, 0},
      // One tick, outside at the change, inside after it: entered and
      // settled after the one sample; 90 % of the step at once: rise 0.
      {"one tick", 40, 60, {{59.9f, 55}},
       true, 0, 59.9f, 0.25, 0, 0, 0, 59.9f - 60.0, 0.25, 0.25, 0.25,
       0.25 * (60.0 - 59.9f), 55, 55, 0, 0},
      // Overflow in the 2nd to 4th ticks; the splash phase flips while it
      // lasts and stays set after it. 3 ticks overflow: 0.75 s. Outside the
      // band at the change, inside from the first sample: both 0.25 s.
      {"overflow", 99, 100,
       {{99.5f, 70}, {100, 70, 2, true}, {100, 70, 2, false}, {100, 70, 1, true},
        {99.9f, 70, 0, true}, {99.8f, 70, 0, true}},
       true, 0.25, 100, 0.5, 0, 0, 0, -0.5, 0.25, 0.25, 0.25,
       0.25 * (0.5 + 0 + 0 + 0 + (100.0 - 99.9f) + (100.0 - 99.8f)), 70, 70, 0, 0.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StepFigures b = Feed(c.levelBefore, c.setPoint, c.ticks);
    EXPECT_EQ(b.firstTick, 11);
    EXPECT_EQ(b.lastTick, 10 + static_cast<std::int64_t>(c.ticks.size()));
    EXPECT_EQ(b.setPointStep, c.setPointStep);
    EXPECT_DOUBLE_EQ(b.step, static_cast<double>(c.setPoint) - c.levelBefore);
    EXPECT_DOUBLE_EQ(b.riseTime, c.riseTime);
    EXPECT_DOUBLE_EQ(b.peak, c.peak);
    EXPECT_DOUBLE_EQ(b.peakTime, c.peakTime);
    EXPECT_NEAR(b.overshoot, c.overshoot, 1e-5);
    EXPECT_NEAR(b.overshootPercent, c.overshootPercent, 1e-4);
    EXPECT_NEAR(b.undershootPercent, c.undershootPercent, 1e-4);
    EXPECT_NEAR(b.deviation, c.deviation, 1e-6);
    EXPECT_DOUBLE_EQ(b.deviationTime, c.deviationTime);
    EXPECT_DOUBLE_EQ(b.enteredBand, c.enteredBand);
    EXPECT_DOUBLE_EQ(b.settlingTime, c.settlingTime);
    EXPECT_NEAR(b.iae, c.iae, 1e-5);
    EXPECT_EQ(b.outputLow, c.outputLow);
    EXPECT_EQ(b.outputHigh, c.outputHigh);
    EXPECT_DOUBLE_EQ(b.emptySeconds, c.emptySeconds);
    EXPECT_DOUBLE_EQ(b.overflowSeconds, c.overflowSeconds);
  }
}

// A load change leaves the set point alone: no step figures, and the
// largest deviation keeps its sign, however slightly the level stood off
// the set point before the change.
TEST(StepSummary, LoadChangeGivesTheLargestDeviation) {
  const StepFigures b =
      Feed(49.97f, 50, {{49.5f}, {47}, {44.16f}, {46}, {50.38f}, {50.1f}});
  EXPECT_FALSE(b.setPointStep);
  EXPECT_DOUBLE_EQ(b.deviation, 44.16f - 50.0);
  EXPECT_DOUBLE_EQ(b.deviationTime, 0.75);
  EXPECT_DOUBLE_EQ(b.enteredBand, 0);
  EXPECT_DOUBLE_EQ(b.settlingTime, 1.25);  // last outside: 46, the 4th sample
  EXPECT_EQ(b.levelLow, 44.16f);
  EXPECT_EQ(b.levelHigh, 50.38f);
  const std::string text = BlockText(b);
  EXPECT_NE(text.find("largest deviation -5.84 % of level at 0.75 s"), std::string::npos) << text;
  EXPECT_EQ(text.find("overshoot"), std::string::npos) << text;
}

TEST(StepSummary, BlocksOpenOnRealChangesOnly) {
  StepSummary summary(0.5);
  auto state = std::make_unique<SimulationState>();
  Settings dragged = kStart;
  dragged.slider[0] = 600;
  Settings moved = dragged;
  moved.slider[0] = 900;
  Settings automatic = moved;
  automatic.autoMode = true;
  // Tick 1 without events opens the start block; the same settings again
  // and the further moves of a drag open none, but the drag's block is
  // headed with where it was let go; a mode switch opens one; a block
  // asked for at a tick whose events change nothing (a sweep's) is no
  // start.
  summary.OpenBlockAt(6);
  summary.AfterEvents(1, kStart, kStart, false, 0, 0);
  summary.AfterTick(1, *state);
  summary.AfterEvents(2, kStart, kStart, false, 0, 0);
  summary.AfterTick(2, *state);
  summary.AfterEvents(3, kStart, dragged, false, 0, 0);
  summary.AfterTick(3, *state);
  summary.AfterEvents(4, dragged, moved, true, 0, 0);
  summary.AfterTick(4, *state);
  summary.AfterEvents(5, moved, automatic, false, 0, 0);
  summary.AfterTick(5, *state);
  summary.AfterEvents(6, automatic, automatic, false, 0, 0);
  summary.AfterTick(6, *state);
  summary.Finish();
  ASSERT_EQ(summary.Blocks().size(), 4u);
  EXPECT_EQ(summary.Blocks()[0].change, "start");
  EXPECT_EQ(summary.Blocks()[0].lastTick, 2);
  EXPECT_EQ(summary.Blocks()[1].change, "outlet valve 30.0 % -> 90.0 %");
  EXPECT_EQ(summary.Blocks()[1].lastTick, 4);
  EXPECT_EQ(summary.Blocks()[2].change, "AUTO");
  EXPECT_EQ(summary.Blocks()[3].change, "no net change");
}

// The open block, read before the run ends, has the figures it closes with
// (a step with overshoot and settling, figures that only closing sets).
TEST(StepSummary, OpenBlockReadsAsItWouldClose) {
  StepSummary summary(0.5);
  auto state = std::make_unique<SimulationState>();
  Settings stepped = kStart;
  stepped.slider[2] = 600;
  summary.AfterEvents(11, kStart, stepped, false, 50, 50);
  StepFigures open;
  EXPECT_FALSE(summary.OpenBlock(open)) << "no tick yet";
  const float levels[] = {52, 58, 61, 60.2f, 60};
  for (int i = 0; i < 5; ++i) {
    state->TankLevel = levels[i];
    state->SetPoint = 60;
    summary.AfterTick(11 + i, *state);
  }
  ASSERT_TRUE(summary.OpenBlock(open));
  summary.Finish();
  ASSERT_EQ(summary.Blocks().size(), 1u);
  EXPECT_DOUBLE_EQ(open.overshoot, 1);
  EXPECT_DOUBLE_EQ(open.overshootPercent, 10);
  EXPECT_DOUBLE_EQ(open.settlingTime, 1.0);
  EXPECT_EQ(BlockText(open), BlockText(summary.Blocks()[0]));
  EXPECT_FALSE(summary.OpenBlock(open)) << "closed";
}

// While the set point's thumb is held the set point follows it: the level
// figures count from its last move, against the set point it was left at.
TEST(StepSummary, HeldSetPointDragCountsFromTheLastMove) {
  StepSummary summary(0.5);
  auto state = std::make_unique<SimulationState>();
  Settings at55 = kStart;
  at55.slider[2] = 550;
  Settings at60 = kStart;
  at60.slider[2] = 600;
  state->SetPoint = 50;
  summary.AfterEvents(11, kStart, at55, false, 50, 50);
  const struct {
    float level, setPoint;
  } ticks[] = {{51, 55}, {52, 55}, {53, 60}, {58, 60}, {60.2f, 60}};
  for (std::size_t i = 0; i < std::size(ticks); ++i) {
    if (i == 2) summary.AfterEvents(13, at55, at60, true, 52, 55);
    state->TankLevel = ticks[i].level;
    state->SetPoint = ticks[i].setPoint;
    summary.AfterTick(11 + static_cast<std::int64_t>(i), *state);
  }
  summary.Finish();
  ASSERT_EQ(summary.Blocks().size(), 1u);
  const StepFigures& b = summary.Blocks()[0];
  EXPECT_EQ(b.change, "set point 50.0 % -> 60.0 %");
  EXPECT_EQ(b.originTick, 13);
  EXPECT_EQ(b.levelAtOrigin, 52);
  // The step is the whole move, from the level at the drag's start (50) to
  // the set point it was left at (60), not the rest of it after the last
  // move (8).
  EXPECT_DOUBLE_EQ(b.step, 10);
  // 10 % on (51) at 53, 0.25 s after the move; 90 % on (59) at 60.2, 0.75 s.
  EXPECT_DOUBLE_EQ(b.riseTime, 0.5);
  EXPECT_DOUBLE_EQ(b.settlingTime, 0.75);
  EXPECT_DOUBLE_EQ(b.OriginSeconds(), 3);
  // Peak 60.2: 0.2 past the set point, 2 % of the whole move of 10.
  EXPECT_NEAR(b.overshootPercent, 2, 1e-4);
  const std::string text = BlockText(b);
  EXPECT_NE(text.find("  step          +10.00 % of level, from the level at the drag's start "
                      "(50.00 %) to the set point\n"),
            std::string::npos)
      << text;
}

// Overshoot past the set point and past the final level: a proportional
// controller's step from 40 % towards 70 % that peaks at 68 and ends at 58
// never passes the set point (0 %), but swings (68 - 58) / (58 - 40) =
// 55.56 % of its own move (40 to 58) past where it ends, as step-response
// tools report it. Each figure is named with its reference and unit.
TEST(StepSummary, OvershootPastTheFinalLevelAndLabels) {
  const StepFigures b = Feed(40, 70, {{50}, {62}, {68}, {64}, {58}});
  EXPECT_DOUBLE_EQ(b.overshoot, 0);
  EXPECT_DOUBLE_EQ(b.overshootPercent, 0);
  EXPECT_NEAR(b.overshootFinalPercent, 1000.0 / 18, 1e-9);
  const std::string text = BlockText(b);
  for (const char* line : {
           "  step          +30.00 % of level, from the level at the change (40.00 %) to the set "
           "point\n",
           "  overshoot     past the set point: 0.00 % of level, 0.0 % of the step\n",
           "                past the final level (58.00 %): 55.6 % of the level's move to it\n",
           "  undershoot    0.0 % of the step, against it beyond the level at the change\n",
           "  set point     70.0 %; offset -12.00 % of level (level minus set point)\n",
           "  band          +/-0.50 % of level around the set point: never inside\n",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  }
  // Cases by hand: the step up that overshoots 62 past 60 and ends at 60:
  // (62 - 60) / (60 - 50) = 20 %; one that ends where it peaks: 0.
  EXPECT_NEAR(Feed(50, 60, {{56}, {62}, {60}}).overshootFinalPercent, 20, 1e-9);
  EXPECT_DOUBLE_EQ(Feed(50, 60, {{56}, {59}}).overshootFinalPercent, 0);
  // A level that ends where it began has no move to measure against.
  EXPECT_LT(Feed(50, 60, {{51}, {50}}).overshootFinalPercent, 0);
}

// The CSV form: one column per figure, the heading quoted (it holds commas),
// an empty cell where a figure does not apply.
TEST(StepSummary, CsvRowHasOneCellPerColumn) {
  const StepFigures load = Feed(49.97f, 50, {{49.5f}, {47}});
  const StepFigures step = Feed(50, 60, {{52}, {56}});
  auto cells = [](const std::string& row) {
    std::vector<std::string> out(1);
    bool quoted = false;
    for (char c : row) {
      if (c == '"') quoted = !quoted;
      if (c == ',' && !quoted) {
        out.emplace_back();
      } else {
        out.back() += c;
      }
    }
    return out;
  };
  const std::vector<std::string> header = cells(SummaryCsvHeader());
  for (const StepFigures* b : {&load, &step}) {
    const std::vector<std::string> row = cells(BlockCsvRow(*b));
    ASSERT_EQ(row.size(), header.size());
    auto cell = [&](const std::string& name) {
      for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == name) return row[i];
      }
      ADD_FAILURE() << "no column " << name;
      return std::string();
    };
    EXPECT_EQ(cell("change"), "\"outlet valve 30.0 % -> 60.0 %" +
                                  std::string(b == &step ? ", set point 50.0 % -> 60.0 %" : "") +
                                  "\"");
    // No rise time: the load change has none, the step never reaches 90 %.
    EXPECT_EQ(cell("rise_time_s"), "");
    EXPECT_EQ(cell("step"), b == &step ? "10" : "");
  }
}

}  // namespace
}  // namespace tarnwick
