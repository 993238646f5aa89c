// The scrolling trend picture: a yellow grid whose vertical lines move left
// with the traces, and the ten pens drawn from the sample history, newest
// sample at the right-hand edge.
#pragma once

#include "base/canvas.h"
#include "base/simulation_state.h"

namespace tarnwick {

// Called once per tick, after the tick's samples are written. Draws only once
// more than TrendGridTime / TrendGridPitch ms (the time of one pixel of
// scrolling, 100 ms) have gathered; then it clears the picture, draws the
// grid and pens 0..9 (ageing each pen after drawing it) and restarts the
// count. Every call adds TickInterval to TrendElapsed. The very first call
// after start-up therefore draws nothing.
void RedrawTrend(SimulationState& s, Canvas& trendPicture);

}  // namespace tarnwick
