// Trend display.
//
// Precision: the state fields TrendElapsed, TrendStep and GridOffset are
// 32-bit and are computed in double and rounded once when stored. W and H
// come from the canvas as double; every line end point is formed in double
// and rounded to float when it is handed to the canvas. Two values are
// 32-bit by nature and stay so: the horizontal grid's counter f, and the
// sample abscissa x, which is rounded to float before the segment's other
// end x - TrendStep is formed from it.
#include "trend/trend_display.h"

#include <cmath>
#include <cstdint>

#include "trend/trend_buffer.h"

namespace tarnwick {

namespace {

constexpr Colour kGridColour = Rgb(255, 255, 0);  // palette colour 14

// Fixed numbers of the vertical grid, equal to the start-up TrendGridPitch:
// line spacing, lowest k still drawn, and the phase a spent offset restarts at.
constexpr std::int16_t kGridSpacing = 50;
constexpr std::int16_t kGridLowestK = -50;
constexpr float kGridOffsetReset = 50;

constexpr int kNewestDrawnSegment = 399;  // segment j joins sample j to j + 1

// Vertical lines at x = k - 1 + GridOffset for k = W, W - 50, ... >= -50,
// from the top edge (y = 0) to y = H. k is 16-bit and starts at W rounded
// half to even; k - 1 is an integer, GridOffset is then added in floating
// point.
void DrawVerticalGrid(const SimulationState& s, Canvas& picture, double width, double height) {
  auto k = static_cast<std::int16_t>(std::nearbyint(width));
  const auto bottom = static_cast<float>(height);
  while (k >= kGridLowestK) {
    const auto column = static_cast<std::int16_t>(k - 1);
    const auto x = static_cast<float>(column + static_cast<double>(s.GridOffset));
    picture.DrawLine(x, 0, x, bottom, kGridColour);
    k = static_cast<std::int16_t>(k - kGridSpacing);
  }
}

// Six lines from right to left at y = H x f, f = 0, 0.2, ..., 1.0. f is a
// 32-bit counter stepped by 0.2f; in 32-bit arithmetic its fifth step lands
// exactly on 1, so the last line lies at y = H, just below the bottom row.
void DrawHorizontalGrid(Canvas& picture, double width, double height) {
  const auto right = static_cast<float>(width);
  for (float f = 0; f <= 1; f = static_cast<float>(static_cast<double>(f) + 0.2f)) {
    const auto y = static_cast<float>(height * static_cast<double>(f));
    picture.DrawLine(right, y, 0, y, kGridColour);
  }
}

// Pen `pen` as 400 segments, oldest first: sample j at x = W - j x TrendStep
// joined to sample j + 1 one TrendStep further left. Samples are already
// picture rows (trend_buffer).
void DrawPen(const SimulationState& s, Canvas& picture, int pen, double width) {
  const double step = s.TrendStep;
  const float* samples = s.TrendData[pen];
  const Colour colour = s.PenColour[pen];
  for (int j = kNewestDrawnSegment; j >= 0; --j) {
    const auto x = static_cast<float>(width - j * step);
    const auto xOlder = static_cast<float>(static_cast<double>(x) - step);
    picture.DrawLine(x, samples[j], xOlder, samples[j + 1], colour);
  }
}

}  // namespace

void RedrawTrend(SimulationState& s, Canvas& trendPicture) {
  // Redraw only once at least one pixel of scrolling has gathered: one
  // pixel is TrendGridTime / TrendGridPitch ms (100 ms).
  const double pixelTime =
      static_cast<double>(s.TrendGridTime) / static_cast<double>(s.TrendGridPitch);
  if (static_cast<double>(s.TrendElapsed) > pixelTime) {
    const double width = trendPicture.InnerWidth();
    const double height = trendPicture.InnerHeight();

    trendPicture.Clear();
    trendPicture.SetLineWidth(1);

    // The vertical grid is drawn with the phase the previous redraw left,
    // before the phase moves on: the grid lags the pens by one redraw.
    DrawVerticalGrid(s, trendPicture, width, height);

    // Then the phase moves left by this redraw's step (TrendStep = pitch x
    // elapsed / grid time, 2.5 px per 250 ms); a spent offset restarts a
    // whole division to the right. The pens below use the new step.
    if (s.GridOffset <= 0) s.GridOffset = kGridOffsetReset;
    s.TrendStep = static_cast<float>(static_cast<double>(s.TrendGridPitch) *
                                     static_cast<double>(s.TrendElapsed) /
                                     static_cast<double>(s.TrendGridTime));
    s.GridOffset =
        static_cast<float>(static_cast<double>(s.GridOffset) - static_cast<double>(s.TrendStep));

    DrawHorizontalGrid(trendPicture, width, height);

    // The pens over the grid, in order, so a higher pen lies over a lower
    // one where they cross; each pen's history ages by one sample once it is
    // drawn, making room for the next tick's sample.
    for (std::int16_t pen = 0; pen < kDrawnPens; ++pen) {
      trendPicture.SetLineWidth(s.PenWidth[pen]);
      DrawPen(s, trendPicture, pen, width);
      AgeTrendSamples(s, pen);
    }
    s.TrendElapsed = 0;
  }
  // Every call adds its tick's time, the one that redrew included: after a
  // redraw the count starts again at one tick interval.
  s.TrendElapsed =
      static_cast<float>(static_cast<double>(s.TrendElapsed) + static_cast<double>(s.TickInterval));
}

}  // namespace tarnwick
