// The live run as a front end holds it: actions made between ticks, kept as
// a scenario, rows and figures. What it keeps must be what the runner makes
// of the scenario it records, and what the stored golden traces hold.
#include "lab/live_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "lab/scenario.h"
#include "lab/step_summary.h"
#include "lab/trace_run.h"

namespace tarnwick {
namespace {

const std::filesystem::path kGoldenDir =
    std::filesystem::path(TARNWICK_SOURCE_DIR) / "tests" / "trace" / "golden";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Scenario Parse(const std::string& text) {
  Scenario scenario;
  ParseError error;
  EXPECT_TRUE(ParseScenarioText(text, scenario, error)) << error.line << ": " << error.message;
  return scenario;
}

// Plays a scenario's events and captions as an operator would make them:
// between ticks, through the run's own acting.
void PlayLive(LiveRun& run, const Scenario& scenario, std::int64_t ticks) {
  std::size_t event = 0, caption = 0;
  for (std::int64_t tick = 1; tick <= ticks; ++tick) {
    for (; event < scenario.events.size() && scenario.events[event].tick == tick; ++event) {
      EXPECT_TRUE(run.Act(scenario.events[event])) << "line " << scenario.events[event].line;
    }
    for (; caption < scenario.captions.size() && scenario.captions[caption].tick == tick; ++caption) {
      run.Say(scenario.captions[caption].text);
    }
    run.Tick();
  }
}

std::string CsvText(const LiveRun& run) { return {run.Csv().begin(), run.Csv().end()}; }

std::string SummaryOf(const Scenario& scenario, std::int64_t ticks) {
  StepSummary summary(0.5);
  EXPECT_TRUE(RunTrace(scenario, ticks, TraceOutputs{.summary = &summary}));
  std::string text;
  for (const StepFigures& block : summary.Blocks()) text += BlockText(block);
  return text;
}

// Each stored trace, played live action by action (drags held over ticks,
// modes, tuning and load), gives the stored CSV character for character;
// the scenario the run records gives it again through the runner's parser.
TEST(LiveRun, PlayedLiveGivesTheStoredTraces) {
  for (const char* name : {"drags_and_modes", "auto_proportional", "integral_windup"}) {
    SCOPED_TRACE(name);
    const Scenario scenario = Parse(ReadFile(kGoldenDir / (std::string(name) + ".txt")));
    const std::string golden = ReadFile(kGoldenDir / (std::string(name) + ".csv"));
    HeadlessLiveRun live;
    live.Run().Start();
    PlayLive(live.Run(), scenario, *scenario.ticks);
    EXPECT_EQ(CsvText(live.Run()), golden);

    const Scenario recorded = Parse(live.Run().ScenarioFile("recorded"));
    ASSERT_EQ(recorded.ticks, scenario.ticks);
    HeadlessLiveRun replay;
    replay.Run().Start();
    PlayLive(replay.Run(), recorded, *recorded.ticks);
    EXPECT_EQ(CsvText(replay.Run()), golden);
  }
}

// What no control can give changes nothing and is not recorded; a thumb
// moved several times between two ticks is kept as its last place; an
// action made after the last tick is not yet part of the run so far.
TEST(LiveRun, RecordsWhatActedAndOnlyThat) {
  HeadlessLiveRun live;
  LiveRun& run = live.Run();
  run.Start();
  run.Tick();
  EXPECT_FALSE(run.Act({.kind = EventKind::Release, .index = 2}));  // nothing held
  EXPECT_TRUE(run.Act({.kind = EventKind::Drag, .index = 2, .position = 700}));
  EXPECT_TRUE(run.Act({.kind = EventKind::Drag, .index = 2, .position = 650}));
  EXPECT_FALSE(run.Act({.kind = EventKind::Slider, .index = 2, .position = 100}));  // held
  EXPECT_TRUE(run.Act({.kind = EventKind::Gain, .position = 60}));
  run.Say("held at 65 %");
  run.Tick();
  EXPECT_TRUE(run.Act({.kind = EventKind::Release, .index = 2}));
  run.Tick();
  EXPECT_TRUE(run.Act({.kind = EventKind::Auto}));  // after the last tick: pending

  EXPECT_EQ(run.ScenarioFile("a test"),
            "# a test\n"
            "ticks 3\n"
            "2 drag 2 650\n"
            "2 gain 60\n"
            "2 say held at 65 %\n"
            "3 release 2\n");
  EXPECT_EQ(run.Panel().SliderPosition(2), 650);
  EXPECT_EQ(run.Panel().TuningPosition(TuningSlider::HScroll1), 60);
}

// The figures the run keeps as it goes are those the runner gives for the
// scenario it records, block for block, the caption heading its step.
TEST(LiveRun, FiguresEqualTheRunnersForTheRecordedScenario) {
  HeadlessLiveRun live;
  LiveRun& run = live.Run();
  run.Start();
  const auto ticks = [&](int n) {
    for (int i = 0; i < n; ++i) run.Tick();
  };
  run.Act({.kind = EventKind::Slider, .index = 0, .position = 300});
  run.Act({.kind = EventKind::Slider, .index = 1, .position = 170});
  ticks(240);
  run.Act({.kind = EventKind::Integral, .position = 100});
  run.Act({.kind = EventKind::Auto});
  run.Say("AUTO with integral 10 s");
  ticks(200);
  run.Act({.kind = EventKind::Drag, .index = 2, .position = 580});
  ticks(3);
  run.Act({.kind = EventKind::Drag, .index = 2, .position = 600});
  ticks(2);
  run.Act({.kind = EventKind::Release, .index = 2});
  ticks(300);

  std::string live_text;
  for (const StepFigures& block : run.Summary()->Blocks()) live_text += BlockText(block);
  StepFigures open;
  ASSERT_TRUE(run.Summary()->OpenBlock(open));
  live_text += BlockText(open);
  const Scenario recorded = Parse(run.ScenarioFile());
  EXPECT_EQ(live_text, SummaryOf(recorded, run.Ticks()));
  EXPECT_NE(live_text.find("AUTO with integral 10 s"), std::string::npos);
}

// A run that keeps no CSV and records nothing (the runner's) holds no
// memory for them however long it runs.
TEST(LiveRun, KeepsOnlyWhatItIsAskedFor) {
  HeadlessLiveRun live({.keepCsv = false, .record = false, .figures = false});
  LiveRun& run = live.Run();
  run.Start();
  run.Act({.kind = EventKind::Auto});
  for (int i = 0; i < 100; ++i) run.Tick();
  EXPECT_TRUE(run.Csv().empty());
  EXPECT_EQ(run.Summary(), nullptr);
  EXPECT_EQ(run.ScenarioFile(), "ticks 100\n");
  EXPECT_TRUE(run.State().AutoMode);
}

}  // namespace
}  // namespace tarnwick
