// Operating-point charts.
//
// Geometry is in double from the W and H read at each call. The pump chart's
// left margin L is rounded to float as soon as it is computed; the other
// margins and axis lengths stay double. End points are rounded to float when
// handed to the canvas. Values are not clamped: a line outside the axis box
// is simply drawn there, and the canvas cuts off what leaves the picture.
#include "charts/operating_point_charts.h"

#include "charts/chart_backgrounds.h"

namespace tarnwick {

namespace {

constexpr Colour kCrosshairColour = Rgb(255, 0, 0);  // palette colour 12

// The axis box in pixels: left L, width AW, top T, height AH.
struct AxisBox {
  double left;
  double width;
  double top;
  double height;
};

// y = T + AH - AH x value / fullScale across the box, then
// x = L + AW x value / fullScale down it.
void DrawCrosshair(Canvas& picture, const AxisBox& box, float horizontalSignal,
                   double horizontalFullScale, float verticalSignal, double verticalFullScale) {
  const double y = box.top + box.height - box.height * static_cast<double>(verticalSignal) /
                                              verticalFullScale;
  picture.DrawLine(static_cast<float>(box.left), static_cast<float>(y),
                   static_cast<float>(box.left + box.width), static_cast<float>(y),
                   kCrosshairColour);

  const double x = box.left + box.width * static_cast<double>(horizontalSignal) /
                                  horizontalFullScale;
  picture.DrawLine(static_cast<float>(x), static_cast<float>(box.top), static_cast<float>(x),
                   static_cast<float>(box.top + box.height), kCrosshairColour);
}

}  // namespace

void DrawPumpChart(SimulationState& s, Canvas& picture3) {
  s.ChartPressure = static_cast<float>(s.PumpPressure);
  s.ChartFlow = static_cast<float>(s.SupplyFlow);

  picture3.SetBackground(PumpChartBackground());

  const double w = picture3.InnerWidth();
  const double h = picture3.InnerHeight();
  const AxisBox box{
      .left = static_cast<float>(8 * w / 53),  // L, 32-bit
      .width = 0.8 * w,                        // AW
      .top = 3.5 * h / 34,                     // T
      .height = 0.74 * h,                      // AH
  };
  DrawCrosshair(picture3, box, s.ChartFlow, 100, s.ChartPressure, 120);
}

void DrawValveChart(SimulationState& s, Canvas& picture6) {
  s.ChartValvePosition = s.ValvePosition;
  s.ChartValveCv = s.ValveCv;

  picture6.SetBackground(ValveChartBackground());

  const double w = picture6.InnerWidth();
  const double h = picture6.InnerHeight();
  const AxisBox box{
      .left = 7.2 * w / 38,   // L
      .width = 0.734 * w,     // AW
      .top = 4.5 * h / 33.5,  // T
      .height = 0.67 * h,     // AH
  };
  DrawCrosshair(picture6, box, s.ChartValvePosition, 100, s.ChartValveCv, 30);
}

}  // namespace tarnwick
