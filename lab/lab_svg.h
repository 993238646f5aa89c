// A figure of the tuning tools as one SVG document: pictures drawn through
// the SvgCanvas, placed on a white page, with the texts around them (title,
// axis labels, legend). The canvas draws lines only, so the texts and the
// legend swatches are added here.
#pragma once

#include <string>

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

}  // namespace tarnwick
