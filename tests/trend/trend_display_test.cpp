// Trend display: the drawing gate, the scrolling vertical grid, the fixed
// horizontal grid, and the pens drawn from the history, oldest segment first.
#include "trend/trend_display.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "tests/recording_canvas.h"
#include "trend/trend_buffer.h"

namespace tarnwick {
namespace {

using testing::CanvasCall;
using testing::RecordingCanvas;

constexpr Colour kYellow = Rgb(255, 255, 0);

// A trend with the start-up constants and fill on a recording picture.
struct TrendRig {
  std::unique_ptr<SimulationState> state = std::make_unique<SimulationState>();
  SimulationState& s = *state;
  RecordingCanvas picture;

  explicit TrendRig(double width = 461, double height = 205) : picture(width, height) {
    s.TickInterval = 250;
    s.TrendGridTime = 5000;
    s.TrendGridPitch = 50;
    InitialiseTrend(s, picture);
  }
  // One call; what it drew.
  std::vector<CanvasCall> Redraw() {
    picture.calls.clear();
    RedrawTrend(s, picture);
    return picture.calls;
  }
};

// The parts of one drawing: Clear, width 1, the vertical grid (yellow lines
// with x1 == x2 up to the first horizontal one), six horizontal lines, then
// per pen a width and 400 segments.
struct Drawing {
  std::vector<CanvasCall> vertical;
  std::vector<CanvasCall> horizontal;
  std::vector<CanvasCall> pens;  // from pen 0's width call on
};

Drawing Split(const std::vector<CanvasCall>& calls) {
  Drawing d;
  std::size_t i = 2;
  while (i < calls.size() && calls[i].kind == CanvasCall::Kind::Line && calls[i].x1 == calls[i].x2 &&
         calls[i].colour == kYellow) {
    d.vertical.push_back(calls[i++]);
  }
  for (int n = 0; n < 6 && i < calls.size(); ++n) d.horizontal.push_back(calls[i++]);
  d.pens.assign(calls.begin() + static_cast<std::ptrdiff_t>(i), calls.end());
  return d;
}

TEST(TrendDisplay, FirstCallDrawsNothingSecondDrawsGridAndAllPens) {
  TrendRig rig;
  EXPECT_TRUE(rig.Redraw().empty());
  EXPECT_EQ(rig.s.TrendElapsed, 250);
  EXPECT_EQ(rig.s.GridOffset, 0);
  EXPECT_EQ(rig.s.TrendStep, 0);

  const std::vector<CanvasCall> calls = rig.Redraw();
  ASSERT_EQ(calls.size(), 2u + 11 + 6 + 10 * (1 + 400));
  EXPECT_EQ(calls[0].kind, CanvasCall::Kind::Clear);
  EXPECT_EQ(calls[1], (CanvasCall{.kind = CanvasCall::Kind::LineWidth, .width = 1}));
  EXPECT_EQ(rig.s.TrendElapsed, 250);  // reset to 0, then one interval added
  EXPECT_EQ(rig.s.TrendStep, 2.5f);
  EXPECT_EQ(rig.s.GridOffset, 47.5f);

  // Pen 0 still holds the start-up fill: a 1 px line along the bottom row,
  // from x = W to W - 1000.
  const Drawing d = Split(calls);
  ASSERT_EQ(d.pens[0].width, 1);
  for (int j = 1; j <= 400; ++j) {
    const CanvasCall& segment = d.pens[static_cast<std::size_t>(j)];
    ASSERT_EQ(segment.y1, 204);
    ASSERT_EQ(segment.y2, 204);
    ASSERT_EQ(segment.colour, Rgb(128, 0, 0));
  }
  EXPECT_EQ(d.pens[1].x2, 461 - 1000);
  EXPECT_EQ(d.pens[400].x1, 461);
}

// Draws only once more than one pixel's time (100 ms) has gathered, with a
// step of pitch x elapsed / grid time.
TEST(TrendDisplay, GateIsStrictAndStepFollowsElapsedTime) {
  TrendRig rig;
  rig.s.TickInterval = 50;
  const bool expectDrawn[] = {false, false, false, true, false, false, true, false};
  for (bool drawn : expectDrawn) {
    const float before = rig.s.TrendElapsed;
    EXPECT_EQ(!rig.Redraw().empty(), drawn) << "TrendElapsed " << before;
  }
  EXPECT_EQ(rig.s.TrendStep, 1.5f);           // 50 x 150 / 5000
  EXPECT_EQ(rig.s.GridOffset, 50 - 2 * 1.5f);  // reset once, then two steps
  EXPECT_EQ(rig.s.TrendElapsed, 100);
}

// k starts at W rounded half to even; lines at k - 1 for k down to >= -50.
TEST(TrendDisplay, VerticalGridOfTheFirstDrawing) {
  const struct {
    double width;
    float firstX;
    float lastX;
    std::size_t count;
  } cases[] = {
      {461, 460, -40, 11},
      {450, 449, -51, 11},  // k reaches -50 exactly and is drawn
      {449, 448, -2, 10},
      {460.5, 459, -41, 11},  // 460.5 -> 460
      {459.5, 459, -41, 11},  // 459.5 -> 460
      {461.5, 461, -39, 11},  // 461.5 -> 462
  };
  for (const auto& c : cases) {
    TrendRig rig(c.width, 205);
    rig.Redraw();
    const Drawing d = Split(rig.Redraw());
    ASSERT_EQ(d.vertical.size(), c.count) << c.width;
    for (std::size_t i = 0; i < d.vertical.size(); ++i) {
      const CanvasCall& line = d.vertical[i];
      EXPECT_EQ(line.x1, c.firstX - 50.0f * static_cast<float>(i)) << c.width << " line " << i;
      EXPECT_EQ(line.y1, 0);
      EXPECT_EQ(line.y2, 205);
    }
    EXPECT_EQ(d.vertical.back().x1, c.lastX) << c.width;
  }
}

// The grid takes the previous drawing's phase: 0, then 47.5 down to 2.5, then
// 0 again, so it moves 2.5 px left per drawing and repeats every 20.
TEST(TrendDisplay, VerticalGridScrollsAndRepeatsEveryTwentyDrawings) {
  const float offsets[] = {0,  47.5, 45, 42.5, 40, 37.5, 35, 32.5, 30,  27.5, 25,
                           22.5, 20, 17.5, 15, 12.5, 10, 7.5,  5,  2.5, 0};
  TrendRig rig;
  rig.Redraw();
  std::vector<CanvasCall> firstGrid;
  for (std::size_t n = 0; n < std::size(offsets); ++n) {
    const Drawing d = Split(rig.Redraw());
    ASSERT_EQ(d.vertical.size(), 11u) << "drawing " << n;
    for (std::size_t i = 0; i < 11; ++i) {
      EXPECT_EQ(d.vertical[i].x1, 460 - 50.0f * static_cast<float>(i) + offsets[n])
          << "drawing " << n << " line " << i;
    }
    EXPECT_EQ(rig.s.GridOffset, offsets[n] > 0 ? offsets[n] - 2.5f : 47.5f) << "drawing " << n;
    EXPECT_EQ(rig.s.TrendElapsed, 250);
    if (n == 0) firstGrid = d.vertical;
    if (n == 20) {
      EXPECT_EQ(d.vertical, firstGrid);
    }
  }
}

// Six lines right to left at H x f, f = 0, 0.2, ..., 1; the last at y = H.
TEST(TrendDisplay, HorizontalGridIncludesTheLineAtFullHeight) {
  for (double height : {205.0, 125.0, 333.0}) {
    TrendRig rig(461, height);
    rig.Redraw();
    const Drawing d = Split(rig.Redraw());
    ASSERT_EQ(d.horizontal.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
      const CanvasCall& line = d.horizontal[i];
      EXPECT_EQ(line.colour, kYellow);
      EXPECT_EQ(line.x1, 461);
      EXPECT_EQ(line.x2, 0);
      EXPECT_EQ(line.y1, line.y2);
      EXPECT_NEAR(line.y1, height * static_cast<double>(i) / 5, 1e-4) << height << " line " << i;
    }
    EXPECT_EQ(d.horizontal.front().y1, 0);
    EXPECT_EQ(d.horizontal.back().y1, static_cast<float>(height));
    EXPECT_EQ(d.pens.front().kind, CanvasCall::Kind::LineWidth);  // no seventh grid line
  }
}

// Pens 0..9 in order, each at its own width and colour, segment j from sample
// j at x = W - 2.5 j to sample j + 1, oldest first; then each pen is aged.
TEST(TrendDisplay, PensInOrderThenAged) {
  TrendRig rig;
  const std::int16_t widths[] = {1, 2, 2, 1, 1, 1, 1, 1, 2, 2};
  for (int pen = 0; pen < 10; ++pen) {
    rig.s.PenWidth[pen] = widths[pen];
    for (int j = 0; j <= 400; ++j) rig.s.TrendData[pen][j] = static_cast<float>(1000 * pen + j);
  }
  rig.s.TrendData[10][0] = 7;
  rig.Redraw();
  // The first call draws nothing and leaves the history alone.
  EXPECT_EQ(rig.s.TrendData[3][1], 3001);

  const Drawing d = Split(rig.Redraw());
  ASSERT_EQ(d.pens.size(), 10u * 401);
  for (int pen = 0; pen < 10; ++pen) {
    const auto block = static_cast<std::size_t>(pen) * 401;
    EXPECT_EQ(d.pens[block], (CanvasCall{.kind = CanvasCall::Kind::LineWidth, .width = widths[pen]}))
        << "pen " << pen;
    for (int j = 399; j >= 0; --j) {
      const CanvasCall& segment = d.pens[block + 1 + static_cast<std::size_t>(399 - j)];
      const CanvasCall expected{.kind = CanvasCall::Kind::Line,
                                .x1 = 461 - 2.5f * static_cast<float>(j),
                                .y1 = static_cast<float>(1000 * pen + j),
                                .x2 = 461 - 2.5f * static_cast<float>(j + 1),
                                .y2 = static_cast<float>(1000 * pen + j + 1),
                                .colour = rig.s.PenColour[pen]};
      ASSERT_EQ(segment, expected) << "pen " << pen << " sample " << j;
    }
  }
  for (int pen = 0; pen < 10; ++pen) {
    EXPECT_EQ(rig.s.TrendData[pen][0], 1000 * pen) << pen;
    EXPECT_EQ(rig.s.TrendData[pen][1], 1000 * pen) << pen;
    EXPECT_EQ(rig.s.TrendData[pen][400], 1000 * pen + 399) << pen;
    EXPECT_EQ(rig.s.TrendData[pen][401], 0) << pen;
  }
  EXPECT_EQ(rig.s.TrendData[10][1], 204);  // pens 10..15 are neither drawn nor aged
}

}  // namespace
}  // namespace tarnwick
