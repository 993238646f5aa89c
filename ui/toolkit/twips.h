// Twips (1/1440 inch) to logical pixels, in one place: 15 twips a pixel at
// 96 dots per inch. Qt's device-independent pixels then keep the window
// sharp on high-DPI screens.
#pragma once

#include <QColor>
#include <QRect>
#include <QRectF>
#include <cmath>

#include "base/colour.h"

namespace tarnwick::ui {

constexpr double kTwipsPerPixelF = 15.0;

inline double TwipsToPixels(double twips) { return twips / kTwipsPerPixelF; }

// A whole-pixel rectangle whose edges are the rounded twip edges, so that
// adjacent elements meet exactly.
inline QRect TwipsRect(double left, double top, double width, double height) {
  const int x1 = static_cast<int>(std::lround(TwipsToPixels(left)));
  const int y1 = static_cast<int>(std::lround(TwipsToPixels(top)));
  const int x2 = static_cast<int>(std::lround(TwipsToPixels(left + width)));
  const int y2 = static_cast<int>(std::lround(TwipsToPixels(top + height)));
  return QRect(x1, y1, x2 - x1, y2 - y1);
}

inline QColor ToQColor(Colour c) {
  return QColor(static_cast<int>(Red(c)), static_cast<int>(Green(c)), static_cast<int>(Blue(c)));
}

}  // namespace tarnwick::ui
