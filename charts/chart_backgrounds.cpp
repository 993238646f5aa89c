// Chart backgrounds as data. Each drawing is built at compile time, one
// group of items per row of its layout, in the order the rows are drawn.
// Grid lines, frames, axes, ticks and text cells are the layout's literal
// grid coordinates; the curve points are computed from the model's own
// characteristics and mapped onto the grid, rounded to the nearest unit
// with halves up.
#include "charts/chart_backgrounds.h"

#include <array>
#include <cstddef>

#include "base/model_constants.h"

namespace tarnwick {

namespace {

constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kYellow = Rgb(255, 255, 0);
constexpr Colour kGrey = Rgb(128, 128, 128);
constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kNavy = Rgb(0, 0, 128);
constexpr Colour kBlue = Rgb(0, 0, 255);

constexpr std::size_t kItemsPerChart = 57;
constexpr int kCurveSamples = 11;  // 0, 10, ..., 100 on the horizontal axis

// Nearest whole grid unit, halves up (138.5 -> 139). Values here are positive.
constexpr double RoundHalfUp(double v) {
  const double shifted = v + 0.5;
  const auto whole = static_cast<double>(static_cast<long long>(shifted));
  return whole > shifted ? whole - 1 : whole;
}

struct GridPoint {
  float x;
  float y;
};

// Pump curve sample i (flow 10 i): x = 64 + 3.38 q, y = 281 - 248 p / 120.
constexpr GridPoint PumpCurvePoint(int i) {
  const double q = 10.0 * i;
  const double p = PumpCurvePressure(q);
  return {static_cast<float>(RoundHalfUp(64 + 3.38 * q)),
          static_cast<float>(RoundHalfUp(281 - 248 * p / 120))};
}

// Valve curve sample i (position 10 i): x = 48 + 1.81 x, y = 203 - 169 Cv / 30.
constexpr GridPoint ValveCurvePoint(int i) {
  const double x = 10.0 * i;
  const double cv = ControlValveCv(x);
  return {static_cast<float>(RoundHalfUp(48 + 1.81 * x)),
          static_cast<float>(RoundHalfUp(203 - 169 * cv / 30))};
}

// Collects the items of one drawing in order.
struct Items {
  std::array<DrawingItem, kItemsPerChart> items{};
  std::size_t count = 0;

  constexpr void Add(const DrawingItem& item) { items[count++] = item; }

  constexpr void Panel(float x1, float y1, float x2, float y2) {
    Add({.kind = DrawingItemKind::Panel, .colour = kWhite, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2});
  }
  constexpr void Line(Colour colour, float x1, float y1, float x2, float y2) {
    Add({.kind = DrawingItemKind::Line, .colour = colour, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2});
  }
  // The four sides of a rectangle, clockwise from the top-left corner.
  constexpr void Frame(Colour colour, float left, float top, float right, float bottom) {
    Line(colour, left, top, right, top);
    Line(colour, right, top, right, bottom);
    Line(colour, right, bottom, left, bottom);
    Line(colour, left, bottom, left, top);
  }
  template <typename PointAt>
  constexpr void Curve(Colour colour, PointAt pointAt) {
    for (int i = 0; i + 1 < kCurveSamples; ++i) {
      const GridPoint a = pointAt(i);
      const GridPoint b = pointAt(i + 1);
      Line(colour, a.x, a.y, b.x, b.y);
    }
  }
  constexpr void Text(const char* text, float x1, float y1, float x2, float y2, float em,
                      bool bold, TextAlign align, bool upward = false) {
    Add({.kind = DrawingItemKind::Text, .colour = kBlack, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2,
         .text = text, .emHeight = em, .bold = bold, .upward = upward, .align = align});
  }
  // Vertical-axis tick label: top-left corner (x1, top), right-aligned at
  // `right`, its cell mirrored about its grid line so that it is centred on it.
  constexpr void LeftLabel(const char* text, float x1, float top, float right, float gridY,
                           float em) {
    Text(text, x1, top, right, gridY + (gridY - top), em, false, TextAlign::Right);
  }
  // Horizontal-axis tick label: top-left corner (x1, top), centred under the
  // tick mark at tickX, one line (cellHeight) high.
  constexpr void UnderLabel(const char* text, float x1, float top, float tickX, float cellHeight,
                            float em) {
    Text(text, x1, top, tickX + (tickX - x1), top + cellHeight, em, false, TextAlign::Centre);
  }
};

constexpr Items BuildPumpItems() {
  constexpr float kEm = 16;
  constexpr float kCell = 18;  // height of a one-line text cell
  Items d;
  d.Panel(5, 5, 418, 334);
  for (float y : {240, 198, 157, 116, 74, 33}) d.Line(kYellow, 64, y, 402, y);  // pressure 20..120
  for (float x : {132, 199, 267, 334, 402}) d.Line(kYellow, x, 33, x, 281);     // flow 20..100
  d.Frame(kGrey, 64, 33, 402, 281);
  d.Line(kBlack, 64, 33, 64, 281);  // pressure axis and its ticks
  for (float y : {281, 240, 198, 157, 116, 74, 33}) d.Line(kBlack, 59, y, 64, y);
  d.Line(kBlack, 64, 281, 402, 281);  // flow axis and its ticks
  for (float x : {64, 132, 199, 267, 334, 402}) d.Line(kBlack, x, 281, x, 286);
  d.Curve(kNavy, PumpCurvePoint);
  d.Text("PUMP", 188, 10, 234, 28, kEm, true, TextAlign::Centre);
  d.LeftLabel("0", 42, 272, 50, 281, kEm);
  d.LeftLabel("20", 33, 231, 50, 240, kEm);
  d.LeftLabel("40", 33, 189, 50, 198, kEm);
  d.LeftLabel("60", 33, 148, 50, 157, kEm);
  d.LeftLabel("80", 33, 107, 50, 116, kEm);
  d.LeftLabel("100", 24, 65, 50, 74, kEm);
  d.LeftLabel("120", 24, 24, 50, 33, kEm);
  d.UnderLabel("0", 60, 295, 64, kCell, kEm);
  d.UnderLabel("20", 123, 295, 132, kCell, kEm);
  d.UnderLabel("40", 190, 295, 199, kCell, kEm);
  d.UnderLabel("60", 258, 295, 267, kCell, kEm);
  d.UnderLabel("80", 325, 295, 334, kCell, kEm);
  d.UnderLabel("100", 389, 295, 402, kCell, kEm);
  d.Text("FLOW", 210, 309, 256, 327, kEm, true, TextAlign::Centre);
  d.Text("PRESSURE", 10, 111, 28, 202, kEm, true, TextAlign::Centre, true);  // reads upward from y 202
  return d;
}

constexpr Items BuildValveItems() {
  constexpr float kEm = 13;
  constexpr float kCell = 15;
  Items d;
  d.Panel(5, 5, 241, 249);
  for (float y : {175, 147, 119, 90, 62, 34}) d.Line(kYellow, 48, y, 229, y);  // Cv 5..30
  for (float x : {84, 120, 157, 193, 229}) d.Line(kYellow, x, 34, x, 203);     // position 20..100
  d.Frame(kGrey, 48, 34, 229, 203);
  d.Line(kBlack, 48, 34, 48, 203);  // Cv axis and its ticks
  for (float y : {203, 175, 147, 119, 90, 62, 34}) d.Line(kBlack, 44, y, 48, y);
  d.Line(kBlack, 48, 203, 229, 203);  // position axis and its ticks
  for (float x : {48, 84, 120, 157, 193, 229}) d.Line(kBlack, x, 203, x, 207);
  d.Curve(kBlue, ValveCurvePoint);
  d.Text("VALVE Cv", 92, 13, 155, 28, kEm, true, TextAlign::Centre);
  d.LeftLabel("0", 31, 195, 37, 203, kEm);
  d.LeftLabel("5", 31, 167, 37, 175, kEm);
  d.LeftLabel("10", 24, 139, 37, 147, kEm);
  d.LeftLabel("15", 24, 111, 37, 119, kEm);
  d.LeftLabel("20", 24, 82, 37, 90, kEm);
  d.LeftLabel("25", 24, 54, 37, 62, kEm);
  d.LeftLabel("30", 24, 26, 37, 34, kEm);
  d.UnderLabel("0", 45, 214, 48, kCell, kEm);
  d.UnderLabel("20", 77, 214, 84, kCell, kEm);
  d.UnderLabel("40", 113, 214, 120, kCell, kEm);
  d.UnderLabel("60", 150, 214, 157, kCell, kEm);
  d.UnderLabel("80", 186, 214, 193, kCell, kEm);
  d.UnderLabel("100", 219, 214, 229, kCell, kEm);
  d.Text("POSITION %", 100, 228, 176, 243, kEm, true, TextAlign::Centre);
  d.Text("Cv", 8, 110, 22, 127, kEm, true, TextAlign::Centre, true);  // reads upward from y 127
  return d;
}

constexpr Items kPumpItems = BuildPumpItems();
constexpr Items kValveItems = BuildValveItems();
static_assert(kPumpItems.count == kItemsPerChart && kValveItems.count == kItemsPerChart);

constexpr BackgroundDrawing kPumpBackground{"PumpChartBackground", 423, 338, kPumpItems.items};
constexpr BackgroundDrawing kValveBackground{"ValveChartBackground", 246, 253, kValveItems.items};

}  // namespace

const BackgroundDrawing& PumpChartBackground() { return kPumpBackground; }
const BackgroundDrawing& ValveChartBackground() { return kValveBackground; }

}  // namespace tarnwick
