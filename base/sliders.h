// Ranges, steps and start positions of the six sliders. The vertical
// faceplate sliders run 0 at the bottom to 1000 at the top.
#pragma once

#include <cstdint>

#include "base/model_constants.h"
#include "base/operator_panel.h"

namespace tarnwick {

// The specs are inline variables, one object each in the whole program:
// the controls' table (rows/controls.h) points at them.
struct SliderSpec {
  std::int16_t low;          // position at the left / bottom
  std::int16_t high;         // position at the right / top
  std::int16_t smallChange;  // arrow step
  std::int16_t largeChange;  // page step
  std::int16_t start;        // position when the window opens
};

inline constexpr SliderSpec kGainSlider{0, 100, 1, 10, 20};           // HScroll1: Gain 0..10
inline constexpr SliderSpec kIntegralSlider{0, kIntegralOffPosition, 1, 10,  // HScroll2: 0.1..49.9 s,
                                     kIntegralOffPosition};         // then "Off", where it starts
inline constexpr SliderSpec kDerivativeSlider{0, 100, 1, 10, 0};      // HScroll3: 0..10 s
inline constexpr SliderSpec kFaceplateSliders[3] = {
    {0, 1000, 1, 25, 0},    // VScroll1(0): outlet valve, the load
    {0, 1000, 1, 25, 0},    // VScroll1(1): manual output
    {0, 1000, 1, 25, 500},  // VScroll1(2): set point
};

}  // namespace tarnwick
