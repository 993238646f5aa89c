// A picture area that keeps what is drawn on it as SVG: the trace tool's way
// to show the trend and the charts as the window shows them, for handouts.
//
// It behaves as the window's picture areas do: the drawing persists until
// Clear (the area's background colour) or SetBackground (the background
// drawing stretched over the whole inner area) erases it; lines have flat
// ends, the width last set, and are cut off at the inner edges. Line end
// points are written with the shortest text that reads back as the same
// 32-bit value, so the picture holds exactly the coordinates the drawing
// code produced.
#pragma once

#include <string>
#include <vector>

#include "base/background_drawing.h"
#include "base/canvas.h"

namespace tarnwick {

class SvgCanvas : public Canvas {
 public:
  SvgCanvas(double width, double height, Colour background)
      : width_(width), height_(height), background_(background) {}

  double InnerWidth() const override { return width_; }
  double InnerHeight() const override { return height_; }
  void Clear() override;
  void SetLineWidth(int pixels) override { lineWidth_ = pixels; }
  void DrawLine(float x1, float y1, float x2, float y2, Colour colour) override;
  void SetBackground(const BackgroundDrawing& drawing) override;

  // The area as one <svg> element placed at (x, y) of the enclosing
  // picture, with `id` as its id. Drawn lines sit in <g class="drawn">, one
  // <path> per run of lines of the same colour and width, one "M x1 y1 L x2
  // y2" per line, in the order they were drawn.
  std::string Element(const char* id, double x, double y) const;

 private:
  struct Line {
    float x1, y1, x2, y2;
    Colour colour;
    int width;
  };

  double width_;
  double height_;
  Colour background_;
  const BackgroundDrawing* drawing_ = nullptr;  // shown under the lines
  int lineWidth_ = 1;
  std::vector<Line> lines_;
};

// "#rrggbb" of a colour.
std::string SvgColour(Colour colour);

// Text safe inside an SVG element or attribute: the four markup characters
// as entities, control characters as '?'.
std::string SvgEscaped(const std::string& text);

// The three pictures of the window (trend above, pump and valve charts
// below) as one SVG document, with a caption line naming the moment shown.
std::string SvgDocument(const SvgCanvas& trend, const SvgCanvas& pumpChart,
                        const SvgCanvas& valveChart, const std::string& caption);

}  // namespace tarnwick
