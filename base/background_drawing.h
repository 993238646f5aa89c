// A fixed vector drawing on a logical grid, shown stretched over the whole
// inner area of a picture (width and height scaled independently). The
// chart backgrounds are such drawings; lines stay 1 pixel wide at any scale.
#pragma once

#include <cstdint>
#include <span>

#include "base/colour.h"

namespace tarnwick {

enum class DrawingItemKind : std::uint8_t {
  Panel,  // filled rectangle without outline, corners (x1, y1)-(x2, y2)
  Line,   // straight line (x1, y1)-(x2, y2), 1 pixel wide
  Text,   // text in the cell (x1, y1)-(x2, y2), aligned in it as `align` says
};

enum class TextAlign : std::uint8_t { Left, Centre, Right };

struct DrawingItem {
  DrawingItemKind kind;
  Colour colour;
  float x1, y1, x2, y2;      // grid units, origin top left, y down
  const char* text = nullptr;
  float emHeight = 0;        // character height in grid units
  bool bold = false;
  bool upward = false;       // rotated 90 degrees anticlockwise, reading upward
  TextAlign align = TextAlign::Left;  // horizontal, along the reading direction
};

struct BackgroundDrawing {
  const char* name;          // identifies the drawing for caching
  float gridWidth;
  float gridHeight;
  std::span<const DrawingItem> items;  // drawn in order, later over earlier
};

}  // namespace tarnwick
