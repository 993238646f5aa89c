// The whole tick on recording pictures: which signal each trend pen records
// and how it is drawn, the newest samples in the same tick's drawing, both
// charts redrawn every tick from that tick's values, and the order of every
// drawing call within one tick.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/recording_canvas.h"
#include "tests/sim/recording_panel.h"
#include "tick/tick.h"

namespace tarnwick {
namespace {

using testing::CanvasCall;
using testing::RecordingCanvas;
using testing::RecordingPanel;
using Kind = CanvasCall::Kind;

// A recording picture that also writes each call, tagged with the picture's
// name, into a log shared by all three, and notes how many panel calls the
// tick had made when the first drawing call came.
class SequencedCanvas : public RecordingCanvas {
 public:
  SequencedCanvas(const char* name, double width, double height, std::vector<std::string>& log,
                  const RecordingPanel& panel)
      : RecordingCanvas(width, height), name_(name), log_(log), panel_(panel) {}

  std::size_t panelCallsBeforeDrawing = 0;

  void Clear() override {
    Note("Clear");
    RecordingCanvas::Clear();
  }
  void SetLineWidth(int pixels) override {
    Note("LineWidth " + std::to_string(pixels));
    RecordingCanvas::SetLineWidth(pixels);
  }
  void DrawLine(float x1, float y1, float x2, float y2, Colour colour) override {
    Note("Line");
    RecordingCanvas::DrawLine(x1, y1, x2, y2, colour);
  }
  void SetBackground(const BackgroundDrawing& drawing) override {
    Note("Background");
    RecordingCanvas::SetBackground(drawing);
  }

 private:
  void Note(const std::string& call) {
    if (log_.empty()) panelCallsBeforeDrawing = panel_.calls.size();
    log_.push_back(std::string(name_) + " " + call);
  }

  const char* name_;
  std::vector<std::string>& log_;
  const RecordingPanel& panel_;
};

// A simulation as the window creates it, with the window's picture sizes,
// every picture recording into one log.
struct DrawingRig {
  std::unique_ptr<SimulationState> state = std::make_unique<SimulationState>();
  SimulationState& s = *state;
  RecordingPanel panel{s};
  std::vector<std::string> log;
  SequencedCanvas trend{"trend", 461, 205, log, panel};
  SequencedCanvas pump{"pump", 197, 125, log, panel};
  SequencedCanvas valve{"valve", 141, 125, log, panel};
  Pictures pictures{trend, pump, valve};

  DrawingRig() { InitialiseSimulation(s, panel, pictures); }
  // One tick with fresh records.
  void Tick() {
    log.clear();
    panel.calls.clear();
    for (RecordingCanvas* picture : {static_cast<RecordingCanvas*>(&trend),
                                     static_cast<RecordingCanvas*>(&pump),
                                     static_cast<RecordingCanvas*>(&valve)}) {
      picture->calls.clear();
    }
    RunTick(s, panel, pictures);
  }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) Tick();
  }
};

// The log with runs of equal entries folded: "trend Line x400".
std::vector<std::string> Folded(const std::vector<std::string>& log) {
  std::vector<std::string> folded;
  for (std::size_t i = 0; i < log.size();) {
    std::size_t run = 1;
    while (i + run < log.size() && log[i + run] == log[i]) ++run;
    folded.push_back(run == 1 ? log[i] : log[i] + " x" + std::to_string(run));
    i += run;
  }
  return folded;
}

// The pen table of the trend recorder, written out from the plant diagram's
// signal lines: the value each pen stores, its offset, width and colour.
struct PenRow {
  int pen;
  const char* signal;
  float SimulationState::*value;  // nullptr: pen 0 records nothing
  double offset;
  std::int16_t width;
  Colour colour;
};
const PenRow kPens[] = {
    {0, "none", nullptr, 0, 1, Rgb(128, 0, 0)},
    {1, "set point", &SimulationState::SetPoint, 0, 2, Rgb(255, 128, 0)},
    {2, "measured value", &SimulationState::MeasuredValue, 0, 2, Rgb(0, 192, 0)},
    {3, "control error", &SimulationState::ControlError, 50, 1, Rgb(192, 0, 0)},
    {4, "P term", &SimulationState::ProportionalTerm, 50, 1, Rgb(255, 0, 255)},
    {5, "I term", &SimulationState::IntegralTerm, 50, 1, Rgb(192, 192, 255)},
    {6, "D term", &SimulationState::DerivativeTerm, 50, 1, Rgb(128, 128, 0)},
    {7, "controller output", &SimulationState::ControllerOutput, 0, 1, Rgb(0, 0, 192)},
    {8, "control valve position", &SimulationState::ValvePosition, 0, 2, Rgb(248, 15, 0)},
    {9, "outlet valve position", &SimulationState::OutletValvePosition, 0, 2, Rgb(128, 0, 0)},
};

// Picture row of a percentage on the 205-pixel trend: H - v H / 100 - 1,
// the offset added into a 32-bit value first.
float Row(const SimulationState& s, const PenRow& row) {
  constexpr double kHeight = 205;
  if (!row.value) return static_cast<float>(kHeight - 1);
  const auto value = static_cast<float>(static_cast<double>(s.*row.value) + row.offset);
  return static_cast<float>(kHeight - static_cast<double>(value) * kHeight / 100 - 1);
}

TEST(TickDrawing, EveryPenRecordsItsSignalAndIsDrawnInItsColourAndWidth) {
  DrawingRig rig;
  // Filled by hand against a load, then AUTO with all three actions and a
  // set point step: every pen's signal has a value of its own.
  rig.panel.ChangeSlider(kOutletSlider, 300);
  rig.panel.ChangeSlider(kManualSlider, 600);
  rig.panel.ChangeTuning(TuningSlider::HScroll2, 50);
  rig.panel.ChangeTuning(TuningSlider::HScroll3, 20);
  rig.Ticks(40);
  rig.panel.ClickAutoButton();
  rig.panel.ChangeSlider(kSetPointSlider, 650);
  rig.Ticks(3);
  const float previousRow8 = rig.s.TrendData[8][0];
  rig.Tick();

  std::vector<float> rows;
  for (const PenRow& pen : kPens) rows.push_back(Row(rig.s, pen));
  for (std::size_t a = 0; a < rows.size(); ++a) {
    for (std::size_t b = a + 1; b < rows.size(); ++b) {
      ASSERT_NE(rows[a], rows[b]) << "pens " << a << " and " << b << " would not tell apart";
    }
  }
  // The signals a wrong pen might take instead differ too.
  ASSERT_NE(rig.s.MeasuredValue, rig.s.TankLevel);
  ASSERT_NE(previousRow8, rows[8]);

  // After the drawing, the pen's history has aged once: samples 0 and 1 both
  // hold this tick's value.
  for (const PenRow& pen : kPens) {
    EXPECT_EQ(rig.s.TrendData[pen.pen][0], Row(rig.s, pen)) << pen.signal;
    EXPECT_EQ(rig.s.TrendData[pen.pen][1], Row(rig.s, pen)) << pen.signal;
  }

  // The drawing: after the grid, each pen is a width and 400 segments, the
  // last one the newest, from this tick's sample at the right-hand edge
  // x = W to the previous tick's one step to the left.
  const std::vector<CanvasCall>& calls = rig.trend.calls;
  std::vector<std::size_t> widthCalls;
  for (std::size_t i = 2; i < calls.size(); ++i) {
    if (calls[i].kind == Kind::LineWidth) widthCalls.push_back(i);
  }
  ASSERT_EQ(widthCalls.size(), 10u);
  for (const PenRow& pen : kPens) {
    const std::size_t first = widthCalls[static_cast<std::size_t>(pen.pen)];
    EXPECT_EQ(calls[first].width, pen.width) << pen.signal;
    ASSERT_GE(calls.size(), first + 401);
    for (std::size_t i = first + 1; i <= first + 400; ++i) {
      ASSERT_EQ(calls[i].kind, Kind::Line) << pen.signal;
      ASSERT_EQ(calls[i].colour, pen.colour) << pen.signal << " segment " << i - first;
    }
    const CanvasCall& newest = calls[first + 400];
    EXPECT_EQ(newest.x1, 461) << pen.signal;
    EXPECT_EQ(newest.y1, Row(rig.s, pen)) << pen.signal << ": this tick's value, drawn at once";
    EXPECT_EQ(newest.x2, 461 - 2.5f) << pen.signal;
  }
  EXPECT_EQ(calls[widthCalls[8] + 400].y2, previousRow8);
}

// Every drawing call of a tick comes after the last indicator update, in
// this order: the trend (clear, grid, ten pens), the pump chart, the valve
// chart. The first tick draws no trend.
TEST(TickDrawing, OrderOfAllDrawingCallsInOneTick) {
  DrawingRig rig;
  rig.Tick();
  const std::vector<std::string> firstTick = {"pump Background", "pump Line x2",
                                              "valve Background", "valve Line x2"};
  EXPECT_EQ(Folded(rig.log), firstTick);
  EXPECT_EQ(rig.trend.calls.size(), 0u);
  EXPECT_EQ(rig.pump.panelCallsBeforeDrawing, rig.panel.calls.size());

  std::vector<std::string> later = {"trend Clear", "trend LineWidth 1",
                                    "trend Line x17"};  // 11 vertical, 6 horizontal
  const char* widths[] = {"1", "2", "2", "1", "1", "1", "1", "1", "2", "2"};
  for (const char* width : widths) {
    later.push_back(std::string("trend LineWidth ") + width);
    later.push_back("trend Line x400");
  }
  for (const char* chart : {"pump", "valve"}) {
    later.push_back(std::string(chart) + " Background");
    later.push_back(std::string(chart) + " Line x2");
  }
  for (int tick = 2; tick <= 4; ++tick) {
    rig.Tick();
    EXPECT_EQ(Folded(rig.log), later) << "tick " << tick;
    EXPECT_EQ(rig.trend.panelCallsBeforeDrawing, rig.panel.calls.size()) << "tick " << tick;
  }
}

// Crosshair end points as fractions of the picture, from the chart's axis
// box: left, right, top and bottom edges, and the two full scales.
struct ChartGeometry {
  const char* name;
  double left, right, top, bottom;
  double horizontalFullScale, verticalFullScale;
};
constexpr ChartGeometry kPump{"pump", 8.0 / 53, 8.0 / 53 + 0.8, 3.5 / 34, 3.5 / 34 + 0.74, 100,
                              120};
constexpr ChartGeometry kValve{"valve", 7.2 / 38, 7.2 / 38 + 0.734, 4.5 / 33.5,
                               4.5 / 33.5 + 0.67, 100, 30};

// The crosshair drawn on a chart this tick: y of the horizontal line, x of
// the vertical one, checked against the closed form for these values.
std::pair<float, float> ExpectCrosshair(const RecordingCanvas& picture, const ChartGeometry& g,
                                        double horizontal, double vertical) {
  const std::vector<CanvasCall> lines = picture.Lines();
  EXPECT_EQ(lines.size(), 2u) << g.name;
  if (lines.size() != 2) return {};
  const double w = picture.InnerWidth(), h = picture.InnerHeight();
  for (const CanvasCall& line : lines) EXPECT_EQ(line.colour, Rgb(255, 0, 0)) << g.name;
  const double y = h * (g.top + (g.bottom - g.top) * (1 - vertical / g.verticalFullScale));
  const double x = w * (g.left + (g.right - g.left) * horizontal / g.horizontalFullScale);
  EXPECT_NEAR(lines[0].y1, y, 1e-4) << g.name;
  EXPECT_NEAR(lines[0].y2, y, 1e-4) << g.name;
  EXPECT_NEAR(lines[1].x1, x, 1e-4) << g.name;
  EXPECT_NEAR(lines[1].x2, x, 1e-4) << g.name;
  return {lines[0].y1, lines[1].x1};
}

// Both charts are redrawn on every tick, the pump chart from the pressure
// and flow this tick's solve computed, the valve chart from the stem and
// coefficient this tick's actuator step left.
TEST(TickDrawing, ChartsShowThisTicksValuesOnEveryTick) {
  DrawingRig rig;
  rig.panel.ChangeSlider(kManualSlider, 800);  // the valve opens over the next ticks
  std::pair<float, float> pumpBefore{}, valveBefore{};
  for (int tick = 1; tick <= 8; ++tick) {
    rig.Tick();
    SCOPED_TRACE(::testing::Message() << "tick " << tick);
    EXPECT_EQ(rig.s.ChartPressure, static_cast<float>(rig.s.PumpPressure));
    EXPECT_EQ(rig.s.ChartFlow, static_cast<float>(rig.s.SupplyFlow));
    EXPECT_EQ(rig.s.ChartValvePosition, rig.s.ValvePosition);
    EXPECT_EQ(rig.s.ChartValveCv, rig.s.ValveCv);
    const auto pump = ExpectCrosshair(rig.pump, kPump, rig.s.SupplyFlow, rig.s.PumpPressure);
    const auto valve = ExpectCrosshair(rig.valve, kValve, rig.s.ValvePosition, rig.s.ValveCv);
    // The working point moves on every one of these ticks, so a chart
    // drawn a tick late would show in the comparison above.
    EXPECT_NE(pump, pumpBefore);
    EXPECT_NE(valve, valveBefore);
    pumpBefore = pump;
    valveBefore = valve;
  }
}

}  // namespace
}  // namespace tarnwick
