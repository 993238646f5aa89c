// A figure of the tuning tools as one SVG document: pictures drawn through
// the SvgCanvas, placed on a white page, with the texts around them (title,
// axis labels, legend). The canvas draws lines only, so the texts and the
// legend swatches are added here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/colour.h"
#include "lab/svg_canvas.h"

namespace tarnwick {

class SvgFigure {
 public:
  SvgFigure(double width, double height) : width_(width), height_(height) {}

  // `anchor` is "start", "middle" or "end"; `rotate` -90 writes upwards.
  void Text(double x, double y, const std::string& text, double size = 12,
            const char* anchor = "start", int rotate = 0);
  void Rect(double x, double y, double width, double height, Colour fill, Colour stroke);
  // An unfilled rectangle, drawn over what lies below it.
  void Frame(double x, double y, double width, double height, Colour stroke, double lineWidth);
  void Picture(const SvgCanvas& canvas, const char* id, double x, double y);
  std::string Document() const;

 private:
  double width_, height_;
  std::string body_;
};

// The upright lines of a time axis over ticks [from, to] (0.25 s each): a
// line at every whole multiple of a round step, the step the smallest that
// gives at most 12 lines, as the trend has one every 50 to 120 pixels.
struct TimeGrid {
  double fromSeconds = 0, toSeconds = 0;
  double span = 0;  // seconds across the picture, at least one tick
  double step = 0;  // seconds between lines
  std::vector<double> times;
  // The x of time `t` in a picture `width` wide.
  double X(double t, double width) const { return (t - fromSeconds) / span * width; }
  // A line's label: whole seconds, or hundredths below a one-second step.
  std::string Label(double t) const;
};
TimeGrid MakeTimeGrid(std::int64_t from, std::int64_t to);

}  // namespace tarnwick
