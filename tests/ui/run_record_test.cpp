// The window keeps what the operator does as a run beside its own: after
// each tick that run's state equals the window's, whatever the operator did
// through the real controls (keys, clicks, thumbs held over ticks, a press
// that does not move, Escape), and the scenario it saves replays in the
// runner to the CSV it saves, byte for byte.
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "lab/csv_row.h"
#include "lab/scenario.h"
#include "lab/trace_run.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/form1.h"

namespace tarnwick::ui {
namespace {

using testing::Thumb;
using testing::WindowMove;
using testing::WindowPress;
using testing::WindowRelease;

// Every value of the model, the mode and the three faceplate positions, as
// the runner's CSV writes them (exactly).
std::string Row(const SimulationState& s, const std::int16_t (&sliders)[3]) {
  std::vector<char> row;
  AppendCsvRow(row, 0, s, TickResult{}, sliders);
  return {row.begin(), row.end()};
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RunRecord, FollowsTheWindowAndSavesAReplayableRun) {
  Form1 form;
  ASSERT_TRUE(testing::ShowStopped(form));
  ScrollBar* const outlet = form.Slider(ControlRole::Outlet);
  ScrollBar* const output = form.Slider(ControlRole::Output);
  ScrollBar* const setPoint = form.Slider(ControlRole::SetPoint);
  ScrollBar* const gain = form.Slider(ControlRole::Gain);
  ScrollBar* const integral = form.Slider(ControlRole::Integral);

  int checked = 0;
  auto ticks = [&](int n) {
    for (int i = 0; i < n; ++i) {
      form.Tick();
      const std::int16_t window[3] = {outlet->Position(), output->Position(), setPoint->Position()};
      const LiveRun& record = form.Record();
      const std::int16_t recorded[3] = {record.Panel().SliderPosition(0), record.Panel().SliderPosition(1),
                                        record.Panel().SliderPosition(2)};
      ASSERT_EQ(Row(record.State(), recorded), Row(form.State(), window)) << "after tick " << record.Ticks();
      ++checked;
    }
  };
  auto keys = [&](QWidget* bar, Qt::Key key, int times) {
    bar->setFocus();
    for (int i = 0; i < times; ++i) QTest::keyClick(bar, key);
  };
  // A thumb pressed and moved by dy pixels, held over `held` ticks.
  auto hold = [&](ScrollBar* bar, int dy, int held) {
    const QPoint thumb = Thumb(bar);
    WindowPress(bar, Qt::LeftButton, thumb);
    WindowMove(bar, thumb + QPoint(0, dy));
    ticks(held);
    return thumb + QPoint(0, dy);
  };

  ticks(3);
  keys(outlet, Qt::Key_PageUp, 12);  // the load: 30 %
  keys(output, Qt::Key_PageUp, 7);   // 17.5 % by hand
  ticks(40);
  keys(integral, Qt::Key_PageUp, 1);
  keys(integral, Qt::Key_PageDown, 46);  // 4.4 s
  keys(gain, Qt::Key_Right, 25);         // 4.5
  QTest::mouseClick(form.Button(ControlRole::Auto), Qt::LeftButton);
  ticks(20);
  // The set point dragged up and held over ticks (it follows the thumb),
  // moved again, then let go.
  QPoint at = hold(setPoint, -30, 3);
  WindowMove(setPoint, at + QPoint(0, -10));
  ticks(2);
  WindowRelease(setPoint, Qt::LeftButton, at + QPoint(0, -10));
  ticks(10);
  // In AUTO the manual-output thumb pressed without a move: the program
  // leaves the held slider alone until it is let go.
  const QPoint mv = Thumb(output);
  WindowPress(output, Qt::LeftButton, mv);
  ticks(3);
  WindowRelease(output, Qt::LeftButton, mv);
  ticks(3);
  // A drag put back with Escape.
  at = hold(setPoint, 25, 2);
  QTest::keyClick(setPoint, Qt::Key_Escape);
  WindowRelease(setPoint, Qt::LeftButton, at);
  ticks(2);
  // The outlet thumb held while the keyboard changes the gain.
  at = hold(outlet, -20, 1);
  keys(gain, Qt::Key_Left, 3);
  ticks(2);
  WindowRelease(outlet, Qt::LeftButton, at);
  QTest::mouseClick(form.Button(ControlRole::Manual), Qt::LeftButton);
  keys(output, Qt::Key_Up, 5);
  ticks(20);
  EXPECT_EQ(checked, 3 + 40 + 20 + 3 + 2 + 10 + 3 + 3 + 2 + 2 + 1 + 2 + 20);

  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tarnwick-run-record-test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path scenarioPath = dir / "run.txt", csvPath = dir / "run.csv";
  ASSERT_EQ(form.SaveRun(scenarioPath.string(), csvPath.string()), "");

  // The runner's own reading of the saved scenario.
  std::ifstream scenarioFile(scenarioPath);
  Scenario scenario;
  ParseError error;
  ASSERT_TRUE(ParseScenario(scenarioFile, scenario, error)) << error.line << ": " << error.message;
  EXPECT_EQ(scenario.ticks, form.Record().Ticks());
  EXPECT_GE(scenario.events.size(), 10u);
  // The controller's own moves of the manual-output slider are no actions:
  // in AUTO with nobody at the controls the scenario holds nothing.
  for (const ScenarioEvent& event : scenario.events) {
    EXPECT_FALSE(event.tick > 44 && event.tick < 64) << "line " << event.line;
  }
  const std::filesystem::path replayed = dir / "replayed.csv";
  std::FILE* out = std::fopen(replayed.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(RunTrace(scenario, *scenario.ticks, out));
  std::fclose(out);
  EXPECT_EQ(ReadFile(replayed), ReadFile(csvPath));

  // A path that cannot be written says which and why.
  const std::string refused = form.SaveRun((dir / "no-such-folder" / "run.txt").string(), csvPath.string());
  EXPECT_NE(refused.find("cannot write"), std::string::npos) << refused;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tarnwick::ui
