// A picture area as the trend and the charts draw on it: a persistent
// drawing in pixels, origin top left, y growing downwards. Lines are cut off
// at the inner edges; coordinates may be fractional and lie outside.
#pragma once

#include "base/colour.h"

namespace tarnwick {

// A fixed vector drawing that a canvas can show stretched over its whole
// inner area (the chart backgrounds); see base/background_drawing.h.
struct BackgroundDrawing;

class Canvas {
 public:
  virtual ~Canvas() = default;

  // Inner drawing size in pixels, read at each use.
  virtual double InnerWidth() const = 0;
  virtual double InnerHeight() const = 0;
  // Erases everything drawn to the area's background colour.
  virtual void Clear() = 0;
  // Width in pixels of the lines drawn from now on.
  virtual void SetLineWidth(int pixels) = 0;
  virtual void DrawLine(float x1, float y1, float x2, float y2, Colour colour) = 0;
  // Erases everything and shows the drawing stretched over the inner area.
  virtual void SetBackground(const BackgroundDrawing& drawing) = 0;
};

}  // namespace tarnwick
