// The trend's sample history: ten drawn pens, each sample stored already as
// the y pixel of the trend picture (0 % on the bottom row H - 1, 100 % one
// row above the top), the newest in sample 0.
#pragma once

#include <cstdint>

#include "base/canvas.h"
#include "base/simulation_state.h"

namespace tarnwick {

constexpr int kDrawnPens = 10;         // pens 0..9
constexpr int kFilledPens = 16;        // pens 0..15 get the start-up fill
constexpr int kUsedSamples = 401;      // samples 0..400 are drawn and aged

// One row of the pen table: what RunTick writes for each pen.
struct PenSpec {
  std::int16_t width;   // pixels: 2 for plant signals, 1 for controller values
  Colour colour;        // the colour of the signal's line on the diagram
  float offset;         // +50 for the controller terms, so -50..+50 fills 0..100
};

// Pens 0..9; pen 0 records nothing and lies on the bottom row.
extern const PenSpec kPenTable[kDrawnPens];

// Start-up fill: every sample of pens 0..15 on the bottom row, widths 1,
// colours 0..9 from the pen table.
void InitialiseTrend(SimulationState& s, const Canvas& trendPicture);

// Sample 0 of the pen := H - value x H / 100 - 1 (no clamping); sets the
// pen's width for its whole trace.
void WriteTrendSample(SimulationState& s, const Canvas& trendPicture, std::int16_t pen,
                      std::int16_t width, float value);

// Moves the pen's samples 0..399 one place older; 400 drops out, 401 untouched.
void AgeTrendSamples(SimulationState& s, std::int16_t pen);

// The values the pens record at this tick, in % of the trend's height (the
// controller terms with their +50 offset); pen 0 records 0.
void TickPenValues(const SimulationState& s, float values[kDrawnPens]);

// The nine samples of one tick, pens 1..9 in order, with this tick's values.
void WriteTickSamples(SimulationState& s, const Canvas& trendPicture);

}  // namespace tarnwick
