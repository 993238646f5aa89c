// Draws the charts' background drawings (grids, curves, axis texts on their
// logical grids) into images for the picture areas that show them.
#pragma once

#include <QImage>
#include <QSize>

#include "base/background_drawing.h"

namespace tarnwick::ui {

// Renders a background drawing stretched over an image of the given size in
// device pixels: lines one device pixel wide, texts in Liberation Sans.
QImage RenderBackground(const BackgroundDrawing& drawing, QSize logicalSize,
                        qreal devicePixelRatio, Colour background);

}  // namespace tarnwick::ui
