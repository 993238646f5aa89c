// The fixed drawings behind the two operating-point charts: a white panel,
// yellow grid, grey frame, black axes with tick marks, the characteristic as
// ten straight segments through eleven samples, tick labels and titles.
// Items are in drawing order; each drawing is stretched over the whole inner
// area of its picture (grid point (x, y) shown at (x W / gridWidth,
// y H / gridHeight)).
#pragma once

#include "base/background_drawing.h"

namespace tarnwick {

// Pump curve, pressure against flow, on a grid of 423 x 338 units. Plot area
// (64, 33)-(402, 281): x = 64 + 3.38 flow, y = 281 - 248 pressure / 120.
const BackgroundDrawing& PumpChartBackground();

// Control valve characteristic, Cv against stem position, on a grid of
// 246 x 253 units. Plot area (48, 34)-(229, 203): x = 48 + 1.81 position,
// y = 203 - 169 Cv / 30.
const BackgroundDrawing& ValveChartBackground();

}  // namespace tarnwick
