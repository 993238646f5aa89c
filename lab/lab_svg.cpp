// SVG figures of the tuning tools.
#include "lab/lab_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "lab/lab_text.h"

namespace tarnwick {
namespace {

// Six significant digits: a coordinate to a millionth of the picture.
std::string Number(double value) { return Format("%.6g", value); }

}  // namespace

// Every number passes through Number, to six significant digits. A nonzero `rotate` turns the text
// about (x, y), its own anchor, so a rotated label stays where it was placed.
void SvgFigure::Text(double x, double y, const std::string& text, double size, const char* anchor,
                     int rotate) {
  body_ += "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" font-size=\"" + Number(size) +
           "\" text-anchor=\"" + anchor + "\"";
  if (rotate) {
    body_ += " transform=\"rotate(" + std::to_string(rotate) + " " + Number(x) + " " + Number(y) +
             ")\"";
  }
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on the
  // chained operator+ once this is inlined.
  body_ += '>';
  body_ += SvgEscaped(text);
  body_ += "</text>\n";
}

void SvgFigure::Rect(double x, double y, double width, double height, Colour fill,
                     Colour stroke) {
  // crispEdges keeps thin shapes, such as the 3-pixel legend swatches, sharp.
  body_ += "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(width) +
           "\" height=\"" + Number(height) + "\" fill=\"" + SvgColour(fill) + "\" stroke=\"" +
           SvgColour(stroke) + "\" stroke-width=\"1\" shape-rendering=\"crispEdges\"/>\n";
}

void SvgFigure::Frame(double x, double y, double width, double height, Colour stroke,
                      double lineWidth) {
  body_ += "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(width);
  body_ += "\" height=\"" + Number(height) + "\" fill=\"none\" stroke=\"" + SvgColour(stroke);
  body_ += "\" stroke-width=\"" + Number(lineWidth) + "\"/>\n";
}

void SvgFigure::Picture(const SvgCanvas& canvas, const char* id, double x, double y) {
  // A white backing one pixel larger on each side, with a grey border, goes in before the canvas.
  // The canvas is painted over the fill and the border shows just outside it.
  Rect(x - 1, y - 1, canvas.InnerWidth() + 2, canvas.InnerHeight() + 2, Rgb(255, 255, 255),
       Rgb(128, 128, 128));
  body_ += canvas.Element(id, x, y);
}

std::string SvgFigure::Document() const {
  // Elements paint in the order they were added to body_, each over the ones before. The white
  // full-page rectangle comes first and is the background.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width_) + "\" height=\"" +
         Number(height_) + "\" viewBox=\"0 0 " + Number(width_) + " " + Number(height_) +
         "\" font-family=\"Liberation Sans, Arial, Helvetica, sans-serif\">\n"
         "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n" +
         body_ + "</svg>\n";
}

TimeGrid MakeTimeGrid(std::int64_t from, std::int64_t to) {
  constexpr double kTick = 0.25;
  TimeGrid grid;
  grid.fromSeconds = static_cast<double>(from) * kTick;
  grid.toSeconds = static_cast<double>(to) * kTick;
  // The span is at least one tick, so X never divides by zero when from equals to.
  grid.span = std::max(kTick, grid.toSeconds - grid.fromSeconds);
  // Ticks 0 to 2400 give 0 to 600 s: a step of 30 gives 20 intervals, too many, so 60 is used,
  // with lines at 0, 60, …, 600. A span over 12 × 86400 s keeps 86400 and gets more than 12 lines.
  for (const double step : {0.25, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 30.0, 60.0, 120.0, 300.0, 600.0,
                            1200.0, 1800.0, 3600.0, 7200.0, 14400.0, 36000.0, 86400.0}) {
    grid.step = step;
    if (grid.span / step <= 12) break;
  }
  // The first line is the first multiple of the step at or after fromSeconds.
  for (double t = std::ceil(grid.fromSeconds / grid.step) * grid.step; t <= grid.toSeconds;
       t += grid.step) {
    grid.times.push_back(t);
  }
  return grid;
}

std::string TimeGrid::Label(double t) const { return Fixed(t, step < 1 ? 2 : 0, " s"); }

}  // namespace tarnwick
