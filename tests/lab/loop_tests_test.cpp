// The tests on a running loop: the load test's figures are those a replay
// of the scenario with the outlet's event appended gives, and it stops where
// its rule says; the relay test's ultimate gain and period agree with the
// loop analysis of a proportional controller at the same point, and its
// figures and settings follow from the run it made; the operating-point
// table's rows are the analyses of the same runs made by hand, and a point
// the plant cannot hold says why.
#include "lab/loop_tests.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "lab/trace_run.h"

namespace tarnwick {
namespace {

constexpr double kPi = std::numbers::pi;

Scenario Parsed(const char* text) {
  Scenario scenario;
  EXPECT_EQ(ParseScenarioText(text, scenario).message, "") << text;
  return scenario;
}

Scenario Lesson(const char* name) {
  std::ifstream file(std::string(TARNWICK_SOURCE_DIR) + "/lessons/" + name);
  Scenario scenario;
  EXPECT_EQ(ParseScenario(file, scenario).message, "") << name;
  return scenario;
}

// Records the level, the set point and the state after a run's ticks.
class Recorder : public TickObserver {
 public:
  void AfterTick(std::int64_t, const SimulationState& s) override {
    level.push_back(s.TankLevel);
    setPoint.push_back(s.SetPoint);
    last = std::make_unique<SimulationState>(s);
  }
  std::vector<double> level, setPoint;  // index: tick - 1
  std::unique_ptr<SimulationState> last;
};

// The scenario's events up to `ticks` and one more at the tick after it.
Scenario Appended(const Scenario& scenario, std::int64_t ticks, ScenarioEvent event) {
  Scenario out;
  for (const ScenarioEvent& e : scenario.events) {
    if (e.tick <= ticks) out.events.push_back(e);
  }
  for (const ScenarioCaption& c : scenario.captions) {
    if (c.tick <= ticks) out.captions.push_back(c);
  }
  event.tick = ticks + 1;
  out.events.push_back(event);
  return out;
}

// The load test against a replay made here: the scenario, the outlet's
// event appended at the tick after its end (at the outlet's known opening
// plus the step), run as long as the test ran, gives the test's block as
// its last, column for column; the test ran to the first tick at which the
// level had stayed inside the band for 240 ticks, or to its cap.
TEST(LoadTest, FiguresAreThoseOfTheReplayWithTheOutletsEvent) {
  const struct {
    const char* name;
    Scenario scenario;
    std::int64_t ticks;
    std::int16_t outlet;  // where the scenario leaves it
    int step;
    double band;
  } cases[] = {
      {"PI at 30 %, opened by 10", Parsed("1 slider 0 300\n1 gain 40\n1 integral 100\n1 auto\n"),
       4800, 300, 100, 0.5},
      {"lesson 3's end, closed by 5.5", Lesson("3-derivative.txt"), 2400, 300, -55, 0.5},
      {"P only: never back in a narrow band", Parsed("1 slider 0 300\n1 gain 20\n1 auto\n"), 4800,
       300, 150, 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadTestResult result;
    ASSERT_EQ(LoadTest(c.scenario, c.ticks, c.step, c.band, result), "");
    EXPECT_EQ(result.outletBefore, c.outlet);
    EXPECT_EQ(result.outletAfter, c.outlet + c.step);
    const Scenario replay =
        Appended(c.scenario, c.ticks,
                 {.kind = EventKind::Slider, .index = 0,
                  .position = static_cast<std::int16_t>(c.outlet + c.step)});
    StepSummary summary(c.band);
    Recorder levels;
    RunTrace(replay, result.ticks, TraceOutputs{.summary = &summary, .observer = &levels});
    ASSERT_FALSE(summary.Blocks().empty());
    EXPECT_EQ(BlockCsvRow(result.block), BlockCsvRow(summary.Blocks().back()));
    EXPECT_EQ(result.block.firstTick, c.ticks + 1);
    // The stop rule, counted here from the replay's levels.
    std::int64_t firstSettled = -1, inside = 0;
    for (std::int64_t tick = c.ticks + 1; tick <= c.ticks + kLoadMostTicks; ++tick) {
      if (tick > result.ticks) break;
      const double deviation = levels.level[tick - 1] - levels.setPoint[tick - 1];
      inside = std::abs(deviation) <= c.band ? inside + 1 : 0;
      if (inside == kLoadSettledTicks) {
        firstSettled = tick;
        break;
      }
    }
    if (result.settled) {
      EXPECT_EQ(result.ticks, firstSettled);
    } else {
      EXPECT_EQ(firstSettled, -1);
      EXPECT_EQ(result.ticks, c.ticks + kLoadMostTicks);
    }
  }
}

TEST(LoadTest, RefusesAStepThatLeavesTheValvesRange) {
  const Scenario scenario = Parsed("1 slider 0 300\n1 gain 40\n1 integral 100\n1 auto\n");
  LoadTestResult result;
  for (const int step : {701, -301, 0}) {
    const std::string error = LoadTest(scenario, 400, step, 0.5, result);
    EXPECT_NE(error, "") << step;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  EXPECT_EQ(LoadTest(scenario, 400, 700, 0.5, result), "");
  EXPECT_EQ(LoadTest(scenario, 400, -300, 0.5, result), "");
}

// A proportional controller's loop at an operating point (settled by a PI
// controller first, whose integral is then turned off): the analysis gives
// the gain at which it oscillates and the period (validated against the
// model ringing in loop_analysis_test). The relay test made there estimates
// both from the first harmonic of its square wave, switching on ticks (a
// switch comes up to a tick late, which the period of some 6 s feels):
// measured over outlets 30 and 60 %, levels 50 and 70 % and swings of 1, 2
// and 5 %, Ku from 11.0 % below to 2.4 % above the analysis', Tu from 0.5 %
// below to 6.8 % above; held to 12 % and 7 %. The relay's own figures come
// from the run it recorded, replayed here: the period between its last
// switches up, the level's swing over them, Ku = 4 d / (pi a), and each
// rule's settings worked from them by hand.
TEST(RelayTest, UltimateGainAndPeriodAgreeWithTheLoopAnalysis) {
  struct Case {
    std::string name;
    Scenario scenario;
    int amplitude;  // tenths of a percent
  };
  std::vector<Case> cases;
  for (const int outlet : {300, 600}) {
    for (const int setPoint : {500, 700}) {
      for (const int amplitude : {10, 20, 50}) {
        const std::string text = "1 slider 0 " + std::to_string(outlet) + "\n1 slider 2 " +
                                 std::to_string(setPoint) +
                                 "\n1 gain 20\n1 integral 100\n1 auto\n4700 integral 500\n";
        cases.push_back({text + "relay " + std::to_string(amplitude), Parsed(text.c_str()), amplitude});
      }
    }
  }
  constexpr std::int64_t kTicks = 4800;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RelayTestResult relay;
    ASSERT_EQ(RelayTest(c.scenario, kTicks, c.amplitude, relay), "");
    // The loop analysis of the same point and controller.
    Recorder end;
    RunTrace(c.scenario, kTicks, TraceOutputs{.observer = &end});
    const LoopAnalysis analysis = AnalyseLoop(*end.last, kTicks);
    ASSERT_TRUE(std::isinf(analysis.loop.controller.integralTime) ||
                analysis.loop.controller.integralTime >= 10000);
    const double ku = analysis.loop.controller.gain * analysis.margins.gainMargin;
    const double tu = analysis.margins.OscillationPeriod();
    EXPECT_NEAR(relay.ultimateGain, ku, 0.12 * ku) << "Ku " << ku << ", relay " << relay.ultimateGain;
    EXPECT_NEAR(relay.period, tu, 0.07 * tu) << "Tu " << tu << ", relay " << relay.period;
    EXPECT_NEAR(analysis.level, analysis.setPoint, 0.01);

    // The relay's figures from its own run, replayed.
    Recorder run;
    RunTrace(relay.scenario, relay.ticks, TraceOutputs{.observer = &run});
    std::vector<std::int64_t> ups;  // ticks before which the output went up
    const int high = relay.centre + c.amplitude;
    for (const ScenarioEvent& e : relay.scenario.events) {
      if (e.tick > kTicks + 1 && e.kind == EventKind::Slider && e.index == 1 && e.position == high) {
        ups.push_back(e.tick);
      }
    }
    ASSERT_GE(ups.size(), 5u);
    const std::int64_t from = ups[ups.size() - 5], to = ups.back();
    EXPECT_NEAR(relay.period, (to - from) * 0.25 / 4, 1e-9);
    double amplitude = 0;
    for (std::size_t p = ups.size() - 5; p + 1 < ups.size(); ++p) {
      double low = 1e9, highest = -1e9;
      for (std::int64_t tick = ups[p] - 1; tick < ups[p + 1] - 1; ++tick) {
        low = std::min(low, run.level[tick]);
        highest = std::max(highest, run.level[tick]);
      }
      amplitude += (highest - low) / 2 / 4;
    }
    EXPECT_NEAR(relay.levelAmplitude, amplitude, 1e-9);
    const double d = c.amplitude / 10.0;
    EXPECT_NEAR(relay.ultimateGain, 4 * d / (kPi * amplitude), 1e-9);
    // Each rule's settings, worked here: Ziegler-Nichols Kc 0.6 Ku, Ti Tu/2,
    // Td Tu/8; Tyreus-Luyben Kc Ku/2.2, Ti 2.2 Tu, Td Tu/6.3; in this
    // controller's form gain Kc, integral Ti/Kc, derivative Kc Td, on the
    // sliders' tenths.
    const double k = relay.ultimateGain, t = relay.period;
    const struct {
      const RuleSettings& rule;
      double gain, integral, derivative;
    } rules[] = {
        {relay.zieglerNichols, 0.6 * k, (t / 2) / (0.6 * k), 0.6 * k * t / 8},
        {relay.tyreusLuyben, k / 2.2, 2.2 * t / (k / 2.2), k / 2.2 * t / 6.3},
    };
    for (const auto& r : rules) {
      SCOPED_TRACE(r.rule.name);
      EXPECT_EQ(r.rule.controller.gainPosition, std::min(100.0, std::nearbyint(r.gain * 10)));
      EXPECT_EQ(r.rule.controller.integralPosition,
                std::clamp(std::nearbyint(r.integral * 10), 1.0, 499.0));
      EXPECT_EQ(r.rule.controller.derivativePosition, std::min(100.0, std::nearbyint(r.derivative * 10)));
    }
  }
}

TEST(RelayTest, RefusesARelayBeyondTheOutputsRange) {
  // A small outlet needs little output: 5 % below it leaves 0..100 %.
  const Scenario scenario = Parsed("1 slider 0 100\n1 slider 2 200\n1 gain 20\n1 integral 100\n1 auto\n");
  RelayTestResult result;
  const std::string error = RelayTest(scenario, 4800, 500, result);
  EXPECT_NE(error.find("beyond 0..100 %"), std::string::npos) << error;
}

// Each row is the analysis of a run made here: the scenario, the outlet's
// event appended, run as long as the row's run; where the outlet is shut,
// the leakage of the shut control valve overfills the tank, and the row
// says so rather than failing.
TEST(OperatingPoints, RowsAreTheAnalysesOfTheRunsAndSayWhatCannotBeHeld) {
  const Scenario scenario = Parsed("1 slider 0 300\n1 gain 30\n1 integral 80\n1 auto\n");
  constexpr std::int64_t kTicks = 2400;
  const std::vector<std::int16_t> outlets = {0, 100, 300, 700};
  const std::vector<OperatingPointRow> rows = OperatingPoints(scenario, kTicks, outlets);
  ASSERT_EQ(rows.size(), outlets.size());
  for (const OperatingPointRow& row : rows) {
    SCOPED_TRACE(row.outlet);
    if (row.outlet == 0) {
      EXPECT_FALSE(row.held);
      EXPECT_NE(row.note.find("leakage"), std::string::npos) << row.note;
      continue;
    }
    ASSERT_TRUE(row.held) << row.note;
    const Scenario replay = Appended(scenario, kTicks, {.kind = EventKind::Slider, .index = 0,
                                                        .position = row.outlet});
    Recorder end;
    RunTrace(replay, row.analysis.tick, TraceOutputs{.observer = &end});
    EXPECT_NEAR(end.last->TankLevel, end.last->SetPoint, 0.5);
    const LoopAnalysis expected = AnalyseLoop(*end.last, row.analysis.tick);
    EXPECT_EQ(row.analysis.outletOpening, row.outlet / 10.0f);
    EXPECT_EQ(MarginsCsv(row.analysis), MarginsCsv(expected));
  }
  // The valve's curve changes the loop's gain: the margins differ between
  // the openings.
  EXPECT_NE(rows[1].analysis.margins.gainMargin, rows[3].analysis.margins.gainMargin);
}

// A tuning safe at one load rings at another: gain 8, integral 5 s holds
// the level at 50 % with the outlet at 10 %, but at 50 % its loop rings and
// never settles. That row is still analysed, at the steady state the
// integral leads to under any tuning (the level at the set point), with the
// scenario's controller: unstable, a gain margin below 1.
TEST(OperatingPoints, ALoopThatRingsIsAnalysedAtItsSteadyState) {
  const Scenario scenario = Parsed("1 slider 0 300\n1 gain 80\n1 integral 50\n1 auto\n");
  const std::vector<OperatingPointRow> rows = OperatingPoints(scenario, 4800, {100, 500});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(rows[0].settledGently);
  EXPECT_TRUE(rows[0].analysis.margins.stable);
  const OperatingPointRow& ringing = rows[1];
  EXPECT_TRUE(ringing.settledGently);
  EXPECT_TRUE(ringing.held) << ringing.note;
  EXPECT_NEAR(ringing.analysis.level, 50, 0.01);
  EXPECT_EQ(ringing.analysis.loop.controller.gain, 8.0f);
  EXPECT_NEAR(ringing.analysis.loop.controller.integralTime, 5.0, 1e-6);
  EXPECT_FALSE(ringing.analysis.margins.stable);
  EXPECT_LT(ringing.analysis.margins.gainMargin, 1);
}

}  // namespace
}  // namespace tarnwick

namespace tarnwick {
namespace {

// A proportional controller holds the level away from the set point: the
// row is not held, but its figures stand for where the level is (the same
// as the analysis of a replay made here), and its note says why.
TEST(OperatingPoints, AProportionalOffsetIsAnalysedWhereTheLevelStands) {
  const Scenario scenario = Parsed("1 slider 0 300\n1 gain 60\n1 auto\n");
  const std::vector<OperatingPointRow> rows = OperatingPoints(scenario, 2400, {500});
  ASSERT_EQ(rows.size(), 1u);
  const OperatingPointRow& row = rows[0];
  EXPECT_FALSE(row.held);
  EXPECT_TRUE(row.analysed);
  EXPECT_EQ(row.note.rfind("integral Off: the level ", 0), 0u) << row.note;
  const Scenario replay =
      Appended(scenario, 2400, {.kind = EventKind::Slider, .index = 0, .position = 500});
  Recorder end;
  RunTrace(replay, row.analysis.tick, TraceOutputs{.observer = &end});
  EXPECT_GT(std::abs(end.last->TankLevel - end.last->SetPoint), 1);
  EXPECT_EQ(MarginsCsv(row.analysis), MarginsCsv(AnalyseLoop(*end.last, row.analysis.tick)));
  EXPECT_NE(OperatingPointsCsv(rows).find(MarginsCsv(row.analysis).substr(MarginsCsv(row.analysis).find('\n') + 1)),
            std::string::npos);
}

}  // namespace
}  // namespace tarnwick
