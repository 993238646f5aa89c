// Operating-point charts and their background drawings: the crosshair
// against the closed-form fractions of the picture, one background and two
// red lines per call, and the drawings against their layout tables.
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "charts/chart_backgrounds.h"
#include "charts/operating_point_charts.h"
#include "tests/recording_canvas.h"

namespace tarnwick {
namespace {

using testing::CanvasCall;
using testing::RecordingCanvas;

constexpr Colour kRed = Rgb(255, 0, 0);
constexpr double kTolerance = 1e-4;  // px; end points are 32-bit

// ---------------------------------------------------------------------------
// Crosshair

struct Crosshair {
  CanvasCall horizontal;
  CanvasCall vertical;
};

// What one call recorded must be the background, then a horizontal and a
// vertical red line and nothing else.
Crosshair ReadCrosshair(const RecordingCanvas& picture, const BackgroundDrawing& background) {
  const std::vector<CanvasCall>& calls = picture.calls;
  EXPECT_EQ(calls.size(), 3u);
  if (calls.size() != 3) return {};
  EXPECT_EQ(calls[0], (CanvasCall{.kind = CanvasCall::Kind::Background, .background = &background}));
  for (int i : {1, 2}) {
    EXPECT_EQ(calls[i].kind, CanvasCall::Kind::Line);
    EXPECT_EQ(calls[i].colour, kRed);
  }
  EXPECT_EQ(calls[1].y1, calls[1].y2) << "first line horizontal";
  EXPECT_EQ(calls[2].x1, calls[2].x2) << "second line vertical";
  return {calls[1], calls[2]};
}

// The closed forms of both charts: axis box edges as fractions of W and H.
struct ChartFractions {
  double left, right, top, bottom;
  double horizontalFullScale, verticalFullScale;
};
constexpr ChartFractions kPumpFractions{8.0 / 53, 8.0 / 53 + 0.8, 3.5 / 34, 3.5 / 34 + 0.74, 100,
                                        120};
constexpr ChartFractions kValveFractions{7.2 / 38, 7.2 / 38 + 0.734, 4.5 / 33.5,
                                         4.5 / 33.5 + 0.67, 100, 30};

void ExpectClosedForm(const Crosshair& c, const ChartFractions& f, double w, double h,
                      double horizontalSignal, double verticalSignal) {
  const double y = h * (f.top + (f.bottom - f.top) * (1 - verticalSignal / f.verticalFullScale));
  const double x =
      w * (f.left + (f.right - f.left) * horizontalSignal / f.horizontalFullScale);
  EXPECT_NEAR(c.horizontal.x1, w * f.left, kTolerance);
  EXPECT_NEAR(c.horizontal.x2, w * f.right, kTolerance);
  EXPECT_NEAR(c.horizontal.y1, y, kTolerance);
  EXPECT_NEAR(c.vertical.x1, x, kTolerance);
  EXPECT_NEAR(c.vertical.y1, h * f.top, kTolerance);
  EXPECT_NEAR(c.vertical.y2, h * f.bottom, kTolerance);
}

struct ChartRig {
  std::unique_ptr<SimulationState> state = std::make_unique<SimulationState>();
  SimulationState& s = *state;
  RecordingCanvas picture;
  ChartRig(double width, double height) : picture(width, height) {}

  Crosshair Pump(double pressure, double flow) {
    s.PumpPressure = pressure;
    s.SupplyFlow = flow;
    picture.calls.clear();
    DrawPumpChart(s, picture);
    return ReadCrosshair(picture, PumpChartBackground());
  }
  Crosshair Valve(float position, float cv) {
    s.ValvePosition = position;
    s.ValveCv = cv;
    picture.calls.clear();
    DrawValveChart(s, picture);
    return ReadCrosshair(picture, ValveChartBackground());
  }
};

constexpr std::pair<double, double> kPictureSizes[] = {{197, 125}, {141, 125}, {400.5, 300}};

TEST(OperatingPointCharts, PumpCrosshairFollowsTheClosedForm) {
  const struct {
    double pressure;
    double flow;
  } cases[] = {{0, 0}, {120, 100}, {130, 50}, {140, 50}, {105.72, 40}, {110.9, 0.1}};
  for (const auto& [w, h] : kPictureSizes) {
    ChartRig rig(w, h);
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << w << " x " << h << ", p " << c.pressure << ", q "
                                        << c.flow);
      ExpectClosedForm(rig.Pump(c.pressure, c.flow), kPumpFractions, w, h, c.flow, c.pressure);
    }
    // 130 lies in the top margin; 140 above the picture, while the vertical
    // line is still drawn across the axis box.
    const Crosshair at130 = rig.Pump(130, 50);
    EXPECT_GT(at130.horizontal.y1, 0);
    EXPECT_LT(at130.horizontal.y1, at130.vertical.y1);
    const Crosshair at140 = rig.Pump(140, 50);
    EXPECT_LT(at140.horizontal.y1, 0);
    EXPECT_GT(at140.vertical.y1, 0);
  }
}

TEST(OperatingPointCharts, ValveCrosshairAtTheEndsOfTravel) {
  for (const auto& [w, h] : kPictureSizes) {
    SCOPED_TRACE(::testing::Message() << w << " x " << h);
    ChartRig rig(w, h);
    // Fully open: the lines meet at the axis box's top-right corner.
    const Crosshair open = rig.Valve(100, 30);
    ExpectClosedForm(open, kValveFractions, w, h, 100, 30);
    EXPECT_NEAR(open.vertical.x1, open.horizontal.x2, kTolerance);
    EXPECT_NEAR(open.horizontal.y1, open.vertical.y1, kTolerance);
    // Shut at the leakage floor: on the left edge, 1/300 of the axis height
    // above the bottom edge.
    const Crosshair shut = rig.Valve(0, 0.1f);
    ExpectClosedForm(shut, kValveFractions, w, h, 0, static_cast<double>(0.1f));
    EXPECT_EQ(shut.vertical.x1, shut.horizontal.x1);
    EXPECT_NEAR(shut.horizontal.y1, shut.vertical.y2 - 0.67 * h / 300, kTolerance);
    ExpectClosedForm(rig.Valve(50, 11.25f), kValveFractions, w, h, 50, 11.25);
  }
}

// The pump chart's left margin L = 8 W / 53 is rounded to 32 bits as soon as
// it is computed; the vertical line's x = L + 0.8 W x flow / 100 is then
// formed in 64 bits and rounded once more when drawn. On the window's 197
// pixels that rounding moves the line's last bit for a few dozen of the
// thousand flows a tenth apart.
TEST(OperatingPointCharts, PumpLeftMarginIsThirtyTwoBit) {
  constexpr double w = 197;
  const double left = static_cast<float>(8 * w / 53);
  ChartRig rig(w, 125);
  int sensitive = 0;
  for (int tenths = 0; tenths <= 1000; ++tenths) {
    const auto flow = static_cast<float>(tenths / 10.0);
    const Crosshair c = rig.Pump(50, flow);
    const auto expected = static_cast<float>(left + 0.8 * w * static_cast<double>(flow) / 100);
    ASSERT_EQ(c.vertical.x1, expected) << "flow " << flow;
    ASSERT_EQ(c.horizontal.x1, static_cast<float>(left));
    sensitive += expected != static_cast<float>(8 * w / 53 + 0.8 * w * static_cast<double>(flow) / 100);
  }
  EXPECT_GT(sensitive, 0);  // the rule shows on this picture
}

TEST(OperatingPointCharts, CopiesTheOperatingPointAsThirtyTwoBitValues) {
  ChartRig rig(197, 125);
  rig.Pump(105.123456789012, 40.987654321098);
  EXPECT_EQ(rig.s.ChartPressure, static_cast<float>(105.123456789012));
  EXPECT_EQ(rig.s.ChartFlow, static_cast<float>(40.987654321098));
  rig.Valve(37.25f, 6.5f);
  EXPECT_EQ(rig.s.ChartValvePosition, 37.25f);
  EXPECT_EQ(rig.s.ChartValveCv, 6.5f);
}

// A redraw from the same state (a click between ticks) draws the same
// picture; the background comes first, so nothing of the last call remains.
TEST(OperatingPointCharts, RedrawFromTheSameStateIsIdentical) {
  ChartRig rig(197, 125);
  rig.Pump(97.3, 51.2);
  const std::vector<CanvasCall> pumpFirst = rig.picture.calls;
  rig.Pump(97.3, 51.2);
  EXPECT_EQ(rig.picture.calls, pumpFirst);

  rig.Valve(62.5f, 15.9f);
  const std::vector<CanvasCall> valveFirst = rig.picture.calls;
  rig.Valve(62.5f, 15.9f);
  EXPECT_EQ(rig.picture.calls, valveFirst);
}

// ---------------------------------------------------------------------------
// Background drawings

struct Label {
  const char* text;
  float x1, y1;  // top-left corner of the cell
};

struct TextCell {
  const char* text;
  float x1, y1, x2, y2;
};

// One chart's layout table, and the mapping of values onto its grid.
struct BackgroundCase {
  const char* name;
  const BackgroundDrawing& (*drawing)();
  float gridWidth, gridHeight;
  std::array<float, 4> panel;
  double x0, xPerUnit;               // x = x0 + xPerUnit v
  double y0, yHeight, yFullScale;    // y = y0 - yHeight v / yFullScale
  double yLabelStep;                 // value between vertical-axis grid lines
  float tickLength, labelGap, em, cellHeight;
  Colour curveColour;
  std::array<std::pair<float, float>, 11> curve;
  std::array<Label, 7> verticalLabels;    // bottom to top
  std::array<Label, 6> horizontalLabels;  // left to right
  TextCell title, horizontalTitle, verticalTitle;
};

const BackgroundCase kBackgrounds[] = {
    {"PumpChartBackground", PumpChartBackground, 423, 338, {5, 5, 418, 334},
     64, 3.38, 281, 248, 120, 20, 5, 9, 16, 18, Rgb(0, 0, 128),
     {{{64, 74}, {98, 60}, {132, 53}, {165, 54}, {199, 63}, {233, 79}, {267, 104}, {301, 136},
       {334, 177}, {368, 225}, {402, 281}}},
     {{{"0", 42, 272}, {"20", 33, 231}, {"40", 33, 189}, {"60", 33, 148}, {"80", 33, 107},
       {"100", 24, 65}, {"120", 24, 24}}},
     {{{"0", 60, 295}, {"20", 123, 295}, {"40", 190, 295}, {"60", 258, 295}, {"80", 325, 295},
       {"100", 389, 295}}},
     {"PUMP", 188, 10, 234, 28}, {"FLOW", 210, 309, 256, 327}, {"PRESSURE", 10, 111, 28, 202}},
    {"ValveChartBackground", ValveChartBackground, 246, 253, {5, 5, 241, 249},
     48, 1.81, 203, 169, 30, 5, 4, 7, 13, 15, Rgb(0, 0, 255),
     {{{48, 203}, {66, 200}, {84, 191}, {102, 177}, {120, 160}, {139, 140}, {157, 118}, {175, 95},
       {193, 73}, {211, 52}, {229, 34}}},
     {{{"0", 31, 195}, {"5", 31, 167}, {"10", 24, 139}, {"15", 24, 111}, {"20", 24, 82},
       {"25", 24, 54}, {"30", 24, 26}}},
     {{{"0", 45, 214}, {"20", 77, 214}, {"40", 113, 214}, {"60", 150, 214}, {"80", 186, 214},
       {"100", 219, 214}}},
     {"VALVE Cv", 92, 13, 155, 28}, {"POSITION %", 100, 228, 176, 243}, {"Cv", 8, 110, 22, 127}},
};

double HalfUp(double v) { return std::floor(v + 0.5); }
float MapX(const BackgroundCase& c, double v) { return static_cast<float>(HalfUp(c.x0 + c.xPerUnit * v)); }
float MapY(const BackgroundCase& c, double v) {
  return static_cast<float>(HalfUp(c.y0 - c.yHeight * v / c.yFullScale));
}

// The rows of the layout table in drawing order, as runs of items.
struct Row {
  const char* what;
  DrawingItemKind kind;
  std::size_t count;
};
constexpr Row kRows[] = {
    {"panel", DrawingItemKind::Panel, 1},
    {"horizontal grid", DrawingItemKind::Line, 6},
    {"vertical grid", DrawingItemKind::Line, 5},
    {"frame", DrawingItemKind::Line, 4},
    {"vertical axis and ticks", DrawingItemKind::Line, 8},
    {"horizontal axis and ticks", DrawingItemKind::Line, 7},
    {"curve", DrawingItemKind::Line, 10},
    {"title", DrawingItemKind::Text, 1},
    {"vertical tick labels", DrawingItemKind::Text, 7},
    {"horizontal tick labels", DrawingItemKind::Text, 6},
    {"horizontal axis title", DrawingItemKind::Text, 1},
    {"vertical axis title", DrawingItemKind::Text, 1},
};

// The rows by what they draw, in the same order.
enum RowIndex : std::size_t {
  kPanelRow, kHorizontalGridRow, kVerticalGridRow, kFrameRow, kVerticalAxisRow, kHorizontalAxisRow,
  kCurveRow, kTitleRow, kVerticalLabelsRow, kHorizontalLabelsRow, kHorizontalTitleRow,
  kVerticalTitleRow,
};

// Items of row `r` of a drawing.
std::span<const DrawingItem> RowItems(const BackgroundDrawing& d, std::size_t r) {
  std::size_t first = 0;
  for (std::size_t i = 0; i < r; ++i) first += kRows[i].count;
  return d.items.subspan(first, kRows[r].count);
}

// Names the case in test output instead of dumping its bytes.
void PrintTo(const BackgroundCase& c, std::ostream* os) { *os << c.name; }

class ChartBackgrounds : public ::testing::TestWithParam<BackgroundCase> {
 protected:
  const BackgroundCase& c = GetParam();
  const BackgroundDrawing& d = c.drawing();
  std::span<const DrawingItem> Row(std::size_t r) const { return RowItems(d, r); }
};

TEST_P(ChartBackgrounds, ItemsFollowTheTableRowsInOrder) {
  EXPECT_STREQ(d.name, c.name);
  EXPECT_EQ(d.gridWidth, c.gridWidth);
  EXPECT_EQ(d.gridHeight, c.gridHeight);
  std::size_t total = 0;
  for (const auto& row : kRows) total += row.count;
  ASSERT_EQ(d.items.size(), total);

  const Colour rowColours[] = {Rgb(255, 255, 255), Rgb(255, 255, 0), Rgb(255, 255, 0),
                               Rgb(128, 128, 128), 0, 0, c.curveColour, 0, 0, 0, 0, 0};
  for (std::size_t r = 0; r < std::size(kRows); ++r) {
    for (const DrawingItem& item : Row(r)) {
      EXPECT_EQ(item.kind, kRows[r].kind) << kRows[r].what;
      EXPECT_EQ(item.colour, rowColours[r]) << kRows[r].what;
    }
  }
  const DrawingItem& panel = Row(kPanelRow)[0];
  EXPECT_EQ((std::array<float, 4>{panel.x1, panel.y1, panel.x2, panel.y2}), c.panel);
}

// Grid lines, frame, axes and ticks lie on the value mapping, rounded to the
// nearest unit with halves up.
TEST_P(ChartBackgrounds, GridFrameAndAxesFollowTheMapping) {
  const float left = MapX(c, 0), right = MapX(c, 100);
  const float bottom = MapY(c, 0), top = MapY(c, c.yFullScale);
  auto expectLine = [](const DrawingItem& item, float x1, float y1, float x2, float y2) {
    EXPECT_EQ((std::array<float, 4>{item.x1, item.y1, item.x2, item.y2}),
              (std::array<float, 4>{x1, y1, x2, y2}));
  };
  for (std::size_t i = 0; i < 6; ++i) {
    const float y = MapY(c, c.yLabelStep * static_cast<double>(i + 1));
    expectLine(Row(kHorizontalGridRow)[i], left, y, right, y);
  }
  for (std::size_t i = 0; i < 5; ++i) {
    const float x = MapX(c, 20.0 * static_cast<double>(i + 1));
    expectLine(Row(kVerticalGridRow)[i], x, top, x, bottom);
  }
  // Frame: top, right, bottom, left.
  expectLine(Row(kFrameRow)[0], left, top, right, top);
  expectLine(Row(kFrameRow)[1], right, top, right, bottom);
  expectLine(Row(kFrameRow)[2], right, bottom, left, bottom);
  expectLine(Row(kFrameRow)[3], left, bottom, left, top);

  expectLine(Row(kVerticalAxisRow)[0], left, top, left, bottom);
  for (std::size_t i = 0; i < 7; ++i) {
    const float y = MapY(c, c.yLabelStep * static_cast<double>(i));
    expectLine(Row(kVerticalAxisRow)[i + 1], left - c.tickLength, y, left, y);
  }
  expectLine(Row(kHorizontalAxisRow)[0], left, bottom, right, bottom);
  for (std::size_t i = 0; i < 6; ++i) {
    const float x = MapX(c, 20.0 * static_cast<double>(i));
    expectLine(Row(kHorizontalAxisRow)[i + 1], x, bottom, x, bottom + c.tickLength);
  }
}

TEST_P(ChartBackgrounds, CurvePointsMatchTheTable) {
  const std::span<const DrawingItem> curve = Row(kCurveRow);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ((std::pair{curve[i].x1, curve[i].y1}), c.curve[i]) << "segment " << i;
    EXPECT_EQ((std::pair{curve[i].x2, curve[i].y2}), c.curve[i + 1]) << "segment " << i;
  }
}

TEST_P(ChartBackgrounds, TextCellsAndPlacement) {
  const float left = MapX(c, 0), bottom = MapY(c, 0);
  for (const std::span<const DrawingItem> texts :
       {Row(kTitleRow), Row(kVerticalLabelsRow), Row(kHorizontalLabelsRow), Row(kHorizontalTitleRow),
        Row(kVerticalTitleRow)}) {
    for (const DrawingItem& t : texts) {
      ASSERT_NE(t.text, nullptr);
      EXPECT_EQ(t.emHeight, c.em) << t.text;
    }
  }
  // The chart's title and its two axis titles: bold and centred, each in the
  // cell the chart's layout gives it; only the vertical axis title is turned
  // to read upward, along its axis.
  const std::pair<const DrawingItem&, const TextCell&> titles[] = {
      {Row(kTitleRow)[0], c.title},
      {Row(kHorizontalTitleRow)[0], c.horizontalTitle},
      {Row(kVerticalTitleRow)[0], c.verticalTitle}};
  for (const auto& [item, cell] : titles) {
    EXPECT_STREQ(item.text, cell.text);
    EXPECT_TRUE(item.bold) << cell.text;
    EXPECT_EQ(item.align, TextAlign::Centre) << cell.text;
    EXPECT_EQ((std::array<float, 4>{item.x1, item.y1, item.x2, item.y2}),
              (std::array<float, 4>{cell.x1, cell.y1, cell.x2, cell.y2}))
        << cell.text;
    EXPECT_EQ(item.upward, &cell == &c.verticalTitle) << cell.text;
  }
  // Vertical-axis labels: right-aligned labelGap left of the ticks, centred
  // on their grid lines.
  for (std::size_t i = 0; i < 7; ++i) {
    const DrawingItem& t = Row(kVerticalLabelsRow)[i];
    const Label& label = c.verticalLabels[i];
    EXPECT_STREQ(t.text, label.text);
    EXPECT_FALSE(t.bold || t.upward) << label.text;
    EXPECT_EQ(t.align, TextAlign::Right) << label.text;
    EXPECT_EQ((std::pair{t.x1, t.y1}), (std::pair{label.x1, label.y1})) << label.text;
    EXPECT_EQ(t.x2, left - c.tickLength - c.labelGap) << label.text;
    EXPECT_EQ((t.y1 + t.y2) / 2, MapY(c, c.yLabelStep * static_cast<double>(i))) << label.text;
  }
  // Horizontal-axis labels: centred under their ticks, labelGap below them.
  for (std::size_t i = 0; i < 6; ++i) {
    const DrawingItem& t = Row(kHorizontalLabelsRow)[i];
    const Label& label = c.horizontalLabels[i];
    EXPECT_STREQ(t.text, label.text);
    EXPECT_FALSE(t.bold || t.upward) << label.text;
    EXPECT_EQ(t.align, TextAlign::Centre) << label.text;
    EXPECT_EQ((std::pair{t.x1, t.y1}), (std::pair{label.x1, label.y1})) << label.text;
    EXPECT_EQ(t.y1, bottom + c.tickLength + c.labelGap) << label.text;
    EXPECT_EQ(t.y2 - t.y1, c.cellHeight) << label.text;
    EXPECT_EQ((t.x1 + t.x2) / 2, MapX(c, 20.0 * static_cast<double>(i))) << label.text;
  }
}

// Nothing lies outside the white panel, and the panel inside the grid.
TEST_P(ChartBackgrounds, EverythingInsideThePanel) {
  const auto& [px1, py1, px2, py2] = c.panel;
  EXPECT_GE(px1, 0);
  EXPECT_GE(py1, 0);
  EXPECT_LE(px2, d.gridWidth);
  EXPECT_LE(py2, d.gridHeight);
  for (const DrawingItem& item : d.items) {
    for (float x : {item.x1, item.x2}) EXPECT_TRUE(x >= px1 && x <= px2) << x;
    for (float y : {item.y1, item.y2}) EXPECT_TRUE(y >= py1 && y <= py2) << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Both, ChartBackgrounds, ::testing::ValuesIn(kBackgrounds),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace tarnwick
