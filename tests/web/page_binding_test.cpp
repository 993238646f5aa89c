// The browser edition's binding without a browser: the picture commands the
// page replays, the page panel's display (texts, the moving labels' places
// in twips, the switched lines, the mode box) and the windows' JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/colour.h"
#include "base/simulation_state.h"
#include "charts/chart_backgrounds.h"
#include "web/batch_canvas.h"
#include "web/page_panel.h"
#include "web/window_json.h"

namespace tarnwick::web {
namespace {

std::vector<float> CommandsOf(const BatchCanvas& canvas) {
  return {canvas.Commands(), canvas.Commands() + canvas.CommandCount()};
}

// Lines of one colour and width in a row make one run; a new colour or
// width starts the next, in drawing order; a clear or a background drops
// what was drawn before it.
TEST(BatchCanvas, RunsOfOnePenInDrawingOrder) {
  constexpr Colour kRed = Rgb(255, 0, 0), kBlue = Rgb(0, 0, 192);
  BatchCanvas canvas(461, 205);
  canvas.DrawLine(0, 0, 1, 1, kRed);
  canvas.DrawLine(1, 1, 2, 0.5f, kRed);
  canvas.DrawLine(2, 0, 3, 0, kBlue);
  canvas.SetLineWidth(2);
  canvas.DrawLine(3, 0, 4, 0, kBlue);
  canvas.SetLineWidth(1);
  canvas.DrawLine(4, 0, 5, 0, kRed);
  const std::vector<float> expected = {
      kLines, 255.0f, 1, 2, 0, 0, 1, 1, 1, 1, 2, 0.5f,
      kLines, 192.0f * 65536, 1, 1, 2, 0, 3, 0,
      kLines, 192.0f * 65536, 2, 1, 3, 0, 4, 0,
      kLines, 255.0f, 1, 1, 4, 0, 5, 0,
  };
  EXPECT_EQ(CommandsOf(canvas), expected);

  canvas.Clear();
  canvas.DrawLine(7, 8, 9, 10, kRed);
  EXPECT_EQ(CommandsOf(canvas), (std::vector<float>{kClear, kLines, 255.0f, 1, 1, 7, 8, 9, 10}));
  canvas.SetBackground(ValveChartBackground());
  EXPECT_EQ(CommandsOf(canvas), (std::vector<float>{kBackground, 1}));
  canvas.SetBackground(PumpChartBackground());
  EXPECT_EQ(CommandsOf(canvas), (std::vector<float>{kBackground, 0}));
  canvas.Reset();
  EXPECT_EQ(canvas.CommandCount(), 0);
}

// The moving labels' places in twips, from the rows: the measured-value bar
// Label9 over its background Label7 (top 720, height 1215 in Frame4), the
// tank liquid Label15 (top 360, height 3495: its bottom edge at 3855 is the
// 0 % mark), the set-point pointer Label8(2) beside VScroll1(2) (top 360,
// height 1815), which travels 1815 - 640 twips with its bottom 280 twips
// above the slider's.
TEST(PagePanel, PlacesTheMovingLabelsAsTheWindowDoes) {
  SimulationState s;
  PagePanel panel(s, Form1WindowLayout());
  const auto place = [&](int i) { return std::pair{panel.Display().top[i], panel.Display().height[i]}; };
  constexpr int kLabel9 = 0, kPointer2 = 8, kTank = 9;
  panel.ShowFillBar(BarLabel::Label9, BarLabel::Label7, 40);
  EXPECT_EQ(place(kLabel9), (std::pair{720 + 1215 - 486.0, 486.0}));
  panel.ShowTankBar(100);
  EXPECT_EQ(place(kTank), (std::pair{360.0, 3495.0}));
  panel.ShowTankBar(20);
  EXPECT_EQ(place(kTank), (std::pair{3855 - 699.0, 699.0}));
  panel.ShowSliderPointer(2, 100);
  EXPECT_EQ(place(kPointer2), (std::pair{360 - 280 + 640.0, 1175.0}));
  panel.ShowSliderPointer(2, 0);
  EXPECT_EQ(place(kPointer2), (std::pair{360 - 280 + 1815.0, 0.0}));
}

// Switched lines in the order Line84..Line88, Line27 (AUTO blade), Line26.
TEST(PagePanel, ShowsTheOverflowPhasesAndTheSwitchBlade) {
  SimulationState s;
  PagePanel panel(s, Form1WindowLayout());
  const struct {
    bool overflowing, phase;
    std::vector<int> lines;  // Line84..Line88
  } overflow[] = {
      {false, false, {0, 0, 0, 0, 0}},
      {true, true, {1, 1, 1, 0, 0}},
      {true, false, {1, 0, 0, 1, 1}},
  };
  for (const auto& c : overflow) {
    panel.ShowOverflow(c.overflowing, c.phase);
    const std::vector<int> shown(panel.Display().lineVisible, panel.Display().lineVisible + 5);
    EXPECT_EQ(shown, c.lines) << c.overflowing << c.phase;
  }
  // The mode box: MANUAL, white on blue, as its row starts it; then the
  // mode rule's look.
  EXPECT_STREQ(panel.Display().modeText, "MANUAL");
  EXPECT_EQ(panel.Display().modeColour, Rgb(255, 255, 255));
  EXPECT_EQ(panel.Display().modeBackground, Rgb(0, 0, 255));
  panel.ShowMode(true);
  EXPECT_EQ(panel.Display().lineVisible[5], 1);
  EXPECT_EQ(panel.Display().lineVisible[6], 0);
  EXPECT_EQ(panel.Display().autoMode, 1);
  EXPECT_STREQ(panel.Display().modeText, "AUTO");
  EXPECT_EQ(panel.Display().modeColour, Rgb(0, 0, 0));
  EXPECT_EQ(panel.Display().modeBackground, Rgb(192, 192, 0));
  panel.ShowMode(false);
  EXPECT_EQ(panel.Display().lineVisible[5], 0);
  EXPECT_EQ(panel.Display().lineVisible[6], 1);
  EXPECT_STREQ(panel.Display().modeText, "MANUAL");
  EXPECT_EQ(panel.Display().modeBackground, Rgb(0, 0, 255));
}

TEST(PagePanel, ReadoutTextsStartAsTheRowsSayThenShowNumbers) {
  SimulationState s;
  PagePanel panel(s, Form1WindowLayout());
  EXPECT_STREQ(panel.Display().readouts[static_cast<int>(Readout::Text7)], "Off");
  EXPECT_STREQ(panel.Display().readouts[static_cast<int>(Readout::Text2_1)], "Text2");
  panel.ShowNumber(Readout::Text3, 12345678.0f);
  EXPECT_STREQ(panel.Display().readouts[static_cast<int>(Readout::Text3)], "1.234568E+07");
  panel.ShowNumber(Readout::Text9, 0.1);
  EXPECT_STREQ(panel.Display().readouts[static_cast<int>(Readout::Text9)], "0.1");
  panel.ShowText(Readout::Text7, "Off");
  EXPECT_STREQ(panel.Display().readouts[static_cast<int>(Readout::Text7)], "Off");
}

// Texts with quotes, CR LF and backslashes are escaped as JSON requires.
TEST(WindowJson, EscapesTheRowsTexts) {
  const std::string json = WindowJson();
  EXPECT_NE(json.find(R"("text":"Note: Valve leakage when \"closed\"")"), std::string::npos);
  EXPECT_NE(json.find(R"(" 2nd ORDER \u000d\u000a  PROCESS   \u000d\u000a)"), std::string::npos);
  EXPECT_NE(json.find(R"("title":"TARNWICK DEMO FEATURES")"), std::string::npos);
  EXPECT_EQ(json.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace tarnwick::web
