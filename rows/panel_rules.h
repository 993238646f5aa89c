// The main window's display rules, applied alike by the Qt window's panel
// (ui/window_panel.cpp) and the browser page's (web/page_panel.cpp): where a
// fill bar, a slider's pointer and the tank liquid stand, which overflow
// lines show and in which order they change, how the mode box looks, and what
// a screen reader hears of a slider. Plain C++, in the rows' twips; the
// panels only put the results on their own elements.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/colour.h"
#include "base/number_text.h"
#include "base/operator_panel.h"

namespace tarnwick {

// A label's vertical place in its container, in twips (fractions kept: the
// platform rounds when it draws).
struct LabelPlace {
  double top;
  double height;
};

// ShowFillBar: height := percent x background height / 100, standing on the
// background's bottom edge (background top + height).
LabelPlace FillBarPlace(double backgroundTop, double backgroundHeight, float percent);

// ShowSliderPointer: the pointer Label8(i) beside VScroll1(i) (slider top
// and height in twips). It travels the slider's height less its two arrow
// buttons and the thumb (640 twips) and its bottom edge stands 280 twips
// above the slider's bottom edge, level with the thumb at 0 %:
//   height := (slider height - 640) x percent / 100
//   top    := slider top - 280 + (slider height - height)
LabelPlace SliderPointerPlace(double sliderTop, double sliderHeight, float percent);

// ShowTankBar: the liquid Label15, whose start-up rectangle (fullTop,
// fullHeight) is the full tank; its bottom edge is the 0 % mark. Above 100 %
// it rises past the full mark (the tank's frame clips it).
LabelPlace TankLiquidPlace(double fullTop, double fullHeight, float level);

// The overflow lines: Line84, the stream, then the splash Line85..Line88.
constexpr int kOverflowLineCount = 5;
constexpr const char* kOverflowLineNames[kOverflowLineCount] = {"Line84", "Line85", "Line86", "Line87",
                                                                "Line88"};
// One step of ShowOverflow: line (index into kOverflowLineNames) shown or hidden.
struct LineStep {
  std::uint8_t line;
  bool visible;
};
// ShowOverflow's five steps, in the order they are made. Overflowing: the
// stream shown, then phase true shows Line85/86 and hides Line87/88, phase
// false the other way round. Otherwise Line85..Line88 hidden, then the
// stream.
std::array<LineStep, kOverflowLineCount> OverflowSteps(bool overflowing, bool phase);

// ShowMode: the mode box Text4 and the switch blades.
struct ModeLook {
  const char* text;    // "AUTO" or "MANUAL"
  Colour textColour;   // black in AUTO, white in MANUAL
  Colour background;   // (192, 192, 0) in AUTO, blue in MANUAL
  bool autoBlade;      // Line27, the blade to the AUTO contact, shown
  bool manualBlade;    // Line26, the blade to the MAN contact, shown
};
ModeLook ModeBoxLook(bool autoMode);

// How a slider reads in the units of the readout that belongs to it.
enum class SliderReading : std::uint8_t {
  Faceplate,   // VScroll1(0..2): percent, position / 10
  Gain,        // HScroll1: 0.1 x position, 0 to 10
  Integral,    // HScroll2: 0.1 x position s, at least 0.1; "Off" at the right end
  Derivative,  // HScroll3: 0.1 x position s
};
SliderReading ReadingOf(TuningSlider slider);
// One arrow step of any slider, in its units.
constexpr double kSpokenStep = 0.1;
// The value a screen reader is given: the nearest double to the decimal the
// readout shows (position 21 gives 2.1); the integral's right end gives the
// end of its scale, 50, and position 0 its least time, 0.1.
double SpokenValue(SliderReading reading, int position);
// The text it hears: the readout's Number text of the 32-bit value the
// change handler stores, or the integral's "Off". Writes it (not
// NUL-terminated) and returns its length.
std::size_t SpokenText(SliderReading reading, int position, char (&out)[kNumberTextCapacity]);

}  // namespace tarnwick
