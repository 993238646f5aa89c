// The module's exports, called as the page calls them but natively (and so
// under the sanitizers): a scenario file opened, its events applied by
// their codes, ticked; the run's CSV and scenario as the page downloads
// them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "lab/exercise.h"
#include "lab/loop_analysis.h"
#include "lab/loop_picture.h"
#include "lab/loop_tests.h"
#include "lab/scenario.h"
#include "tests/trace/tool_run.h"
#include "rows/controls.h"
#include "rows/layout.h"
#include "web/window_json.h"

extern "C" {
const char* tw_text();
int tw_start();
void tw_tick();
int tw_act(int code, int index, int position);
const char* tw_csv();
int tw_csv_size();
int tw_scenario_text(const char* comment, int length);
int tw_parse_scenario(const char* text, int length);
void tw_parse_begin();
int tw_parse_piece(const char* bytes, int length);
int tw_parse_end();
double tw_loaded_ticks();
int tw_loaded_event_count();
double tw_loaded_event(int index, int field);
int tw_summary_count();
int tw_loaded_task();
int tw_exercise_check(int ended);
int tw_hand_in(const char* name, int nameLength, const char* comment, int commentLength);
int tw_run_plot_svg(double from, double to, const char* name, int length);
int tw_has_earlier_run();
int tw_compare(int svg, const char* names, int length);
void tw_change_tuning(int slider, int position);
int tw_margins(const char* name, int length);
int tw_margins_svg(const char* name, int length);
int tw_margins_csv();
int tw_load_test(int stepTenths, const char* name, int length);
int tw_relay_test(int amplitudeTenths, const char* name, int length);
}

namespace tarnwick {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Text(int length) { return {tw_text(), static_cast<std::size_t>(length < 0 ? -length : length)}; }

// Opens `text` as the page opens a file and plays it as a lesson plays:
// every event applied by its code before its tick.
void PlayOpened(const std::string& text) {
  ASSERT_EQ(tw_parse_scenario(text.data(), static_cast<int>(text.size())), 0);
  tw_start();
  const auto ticks = static_cast<std::int64_t>(tw_loaded_ticks());
  int next = 0;
  for (std::int64_t tick = 1; tick <= ticks; ++tick) {
    for (; next < tw_loaded_event_count() && tw_loaded_event(next, 0) == static_cast<double>(tick); ++next) {
      EXPECT_EQ(tw_act(static_cast<int>(tw_loaded_event(next, 1)), static_cast<int>(tw_loaded_event(next, 2)),
                       static_cast<int>(tw_loaded_event(next, 3))),
                1);
    }
    tw_tick();
  }
}

std::string DownloadedCsv() { return {tw_csv(), static_cast<std::size_t>(tw_csv_size())}; }

TEST(Binding, OpenedAndPlayedGivesTheStoredTraceAndItsScenario) {
  const std::filesystem::path golden =
      std::filesystem::path(TARNWICK_SOURCE_DIR) / "tests" / "trace" / "golden";
  const std::string scenario = ReadFile(golden / "drags_and_modes.txt");
  PlayOpened(scenario);
  EXPECT_EQ(DownloadedCsv(), ReadFile(golden / "drags_and_modes.csv"));
  EXPECT_GT(tw_summary_count(), 0);

  // The downloaded scenario, opened and played again, gives the same CSV.
  const std::string comment = "again";
  const std::string downloaded = Text(tw_scenario_text(comment.data(), static_cast<int>(comment.size())));
  PlayOpened(downloaded);
  EXPECT_EQ(DownloadedCsv(), ReadFile(golden / "drags_and_modes.csv"));
}

// The page's whole-run plot and its comparison with the run before are the
// runner's --plot and --compare of the downloaded scenarios, byte for byte.
TEST(Binding, PlotAndCompareAreTheRunnersForTheDownloadedScenarios) {
  const std::filesystem::path golden =
      std::filesystem::path(TARNWICK_SOURCE_DIR) / "tests" / "trace" / "golden";
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                       ("tarnwick_binding_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto download = [&](const std::string& name) {
    const std::string comment = "run";
    std::ofstream(folder / name) << Text(tw_scenario_text(comment.data(), static_cast<int>(comment.size())));
  };
  auto runner = [&](const std::string& arguments) {
    const test::ToolRun run = test::RunCaptured(
        "cd '" + folder.string() + "' && '" + TARNWICK_TRACE_BINARY + "' " + arguments, "binding");
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
  };

  PlayOpened(ReadFile(golden / "auto_proportional.txt"));
  download("earlier.txt");
  PlayOpened(ReadFile(golden / "drags_and_modes.txt"));  // a start: the run above becomes the earlier
  download("now.txt");
  ASSERT_EQ(tw_has_earlier_run(), 1);

  const std::string name = "now.txt";
  EXPECT_EQ(Text(tw_run_plot_svg(0, 0, name.data(), static_cast<int>(name.size()))),
            runner("--plot - now.txt"));
  EXPECT_EQ(Text(tw_run_plot_svg(40, 120, name.data(), static_cast<int>(name.size()))),
            runner("--plot - --from 40 --to 120 now.txt"));
  const std::string names = "earlier.txt\nnow.txt";
  EXPECT_EQ(Text(tw_compare(0, names.data(), static_cast<int>(names.size()))),
            runner("--compare earlier.txt now.txt"));
  EXPECT_EQ(Text(tw_compare(1, names.data(), static_cast<int>(names.size()))),
            runner("--compare earlier.txt now.txt --svg picture.svg > /dev/null && cat picture.svg"));
  std::filesystem::remove_all(folder);
}

// The page's Margins, Load test and Relay test on a run played as a lesson
// plays: the runner's texts for the scenario the page downloads, and the
// run itself untouched by the tests; a tuning slider moved counts at once.
TEST(Binding, LoopTestsAreTheRunnersOnTheDownloadedScenario) {
  const std::string lesson =
      ReadFile(std::filesystem::path(TARNWICK_SOURCE_DIR) / "lessons" / "3-derivative.txt");
  PlayOpened(lesson);
  const std::string csvBefore = DownloadedCsv();
  const std::string downloaded = Text(tw_scenario_text("", 0));
  Scenario scenario;
  ASSERT_EQ(ParseScenarioText(downloaded, scenario).message, "");
  const std::int64_t ticks = *scenario.ticks;
  const std::string name = "run.txt";
  const int n = static_cast<int>(name.size());

  LoopAnalysis analysis;
  ASSERT_EQ(AnalyseAfterRun(scenario, ticks, analysis), "");
  EXPECT_EQ(Text(tw_margins(name.data(), n)), MarginsText(analysis, name));
  EXPECT_EQ(Text(tw_margins_svg(name.data(), n)), LoopSvg(analysis, {}, name));
  EXPECT_EQ(Text(tw_margins_csv()), MarginsCsv(analysis));
  LoadTestResult load;
  ASSERT_EQ(LoadTest(scenario, ticks, 100, 0.5, load), "");
  EXPECT_EQ(Text(tw_load_test(100, name.data(), n)), LoadTestText(load, name));
  RelayTestResult relay;
  ASSERT_EQ(RelayTest(scenario, ticks, 30, relay), "");
  EXPECT_EQ(Text(tw_relay_test(30, name.data(), n)), RelayTestText(relay, name));
  const int refused = tw_load_test(800, name.data(), n);
  ASSERT_LT(refused, 0);
  EXPECT_NE(Text(refused).find("beyond 0..100 %"), std::string::npos);
  EXPECT_EQ(DownloadedCsv(), csvBefore);

  tw_change_tuning(0, 80);
  EXPECT_NE(Text(tw_margins(name.data(), n)).find("controller: gain 8,"), std::string::npos)
      << Text(tw_margins(name.data(), n));
}

TEST(Binding, RefusesWhatNoControlGives) {
  tw_start();
  const int release = static_cast<int>(EventKind::Release);
  EXPECT_EQ(tw_act(release, 1, 0), 0);   // no thumb held
  EXPECT_EQ(tw_act(-1, 0, 0), 0);        // no such event
  EXPECT_EQ(tw_act(static_cast<int>(EventVocabulary().size()), 0, 0), 0);  // one past the last
  EXPECT_EQ(tw_act(99, 0, 0), 0);
  const std::string bad = "ticks 2\n1 release 1\n";
  const int status = tw_parse_scenario(bad.data(), static_cast<int>(bad.size()));
  ASSERT_LT(status, 0);
  EXPECT_EQ(Text(status), "2: release of slider 1, which is not being dragged");
}

// A file opened in the page is refused as the runner refuses it: nothing at
// all has no tick count (no line to name), a bad line is named with its
// column counted in bytes, pieces or not.
TEST(Binding, RefusesFilesAsTheRunnerDoes) {
  tw_parse_begin();
  const int empty = tw_parse_end();
  ASSERT_LT(empty, 0);
  EXPECT_EQ(Text(empty), " no tick count: give a line \"ticks N\"");
  const std::string binary = std::string("ticks 9\n5 \xC3\xA9\xFF\xFE\0x\n", 17);
  tw_parse_begin();
  EXPECT_EQ(tw_parse_piece(binary.data(), 11), 0);
  const int status = tw_parse_piece(binary.data() + 11, static_cast<int>(binary.size()) - 11);
  ASSERT_LT(status, 0);
  EXPECT_EQ(Text(status), "2: NUL byte at column 7: not a text file (a scenario is a text file)");
  EXPECT_EQ(tw_parse_end(), status);  // the end gives the same error
}

// An exercise played as the page plays it, with the student's own gain
// change: its task as JSON, the live check judging nothing before the
// goal's block has ended, and the hand-in, which the runner's checker
// judges as the page did, with the title and the name (cleaned to one line)
// on it.
TEST(Binding, ExerciseChecksAndHandsInAsTheRunnerChecks) {
  const std::string exercise = ReadFile(std::filesystem::path(TARNWICK_SOURCE_DIR) / "exercises" /
                                        "1-proportional-offset.txt");
  ASSERT_EQ(tw_parse_scenario(exercise.data(), static_cast<int>(exercise.size())), 0);
  const std::string task = Text(tw_loaded_task());
  EXPECT_NE(task.find("\"title\":\"P only: shrink the offset\""), std::string::npos) << task;
  EXPECT_NE(task.find("{\"tick\":481,\"text\":\"481 abs(offset) <= 16\"}"), std::string::npos) << task;
  EXPECT_NE(task.find("\"locks\":[\"integral\",\"derivative\",\"setpoint\",\"outlet\"]"),
            std::string::npos) << task;

  tw_start();
  const auto ticks = static_cast<std::int64_t>(tw_loaded_ticks());
  int next = 0;
  for (std::int64_t tick = 1; tick <= ticks; ++tick) {
    if (tick == 300) tw_act(static_cast<int>(EventKind::Gain), 0, 60);
    for (; next < tw_loaded_event_count() && tw_loaded_event(next, 0) == static_cast<double>(tick); ++next) {
      tw_act(static_cast<int>(tw_loaded_event(next, 1)), static_cast<int>(tw_loaded_event(next, 2)),
             static_cast<int>(tw_loaded_event(next, 3)));
    }
    tw_tick();
    if (tick == 600) {
      const std::string live = Text(tw_exercise_check(0));
      EXPECT_NE(live.find("\"judged\":false"), std::string::npos) << live;
    }
  }
  const std::string verdict = Text(tw_exercise_check(1));
  EXPECT_NE(verdict.find("\"passed\":true"), std::string::npos) << verdict;
  EXPECT_NE(verdict.find("\"figure\":\"15.01\""), std::string::npos) << verdict;

  const std::string name = "Ada\n# Lovelace", comment = "handed in";
  const std::string handIn = Text(tw_hand_in(name.data(), static_cast<int>(name.size()), comment.data(),
                                             static_cast<int>(comment.size())));
  Scenario run, task2;
  ASSERT_EQ(ParseScenarioText(handIn, run).message, "") << handIn;
  ASSERT_EQ(ParseScenarioText(exercise, task2).message, "");
  EXPECT_EQ(run.exercise, "P only: shrink the offset");
  EXPECT_EQ(run.student, "Ada   Lovelace");
  const ExerciseCheck check = CheckRun(task2, *task2.ticks, run, *run.ticks);
  EXPECT_TRUE(check.passed) << check.reason;
  EXPECT_EQ(GoalFigureText(task2.goals[0], check.goals[0]), "15.01");
}

// Every control of the table is an element of the main window of its kind,
// and the window's JSON gives the page each role with that name.
TEST(Controls, EachRoleNamesAnElementOfItsKind) {
  const std::string json = web::WindowJson();
  for (const ControlSpec& control : kControls) {
    SCOPED_TRACE(control.roleName);
    const ElementSpec* row = FindElement(Form1WindowLayout(), control.name);
    ASSERT_NE(row, nullptr);
    const ElementKind expected = control.kind == ControlKind::FaceplateSlider ? ElementKind::VScroll
                                 : control.kind == ControlKind::TuningSlider  ? ElementKind::HScroll
                                                                              : ElementKind::Button;
    EXPECT_EQ(row->kind, expected);
    EXPECT_NE(json.find(std::string("{\"role\":\"") + control.roleName + "\",\"name\":\"" + control.name + "\""),
              std::string::npos);
  }
}

}  // namespace
}  // namespace tarnwick
