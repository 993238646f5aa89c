// The display rules both panels apply.
#include "rows/panel_rules.h"

#include <cstring>

#include "base/model_constants.h"

namespace tarnwick {

namespace {

// Twips: the pointer's travel is the slider's height less this (two arrow
// buttons and the thumb), and its bottom edge stands this far above the
// slider's bottom edge.
constexpr double kPointerTravelShortfall = 640;
constexpr double kPointerBottomAboveSlider = 280;

}  // namespace

LabelPlace FillBarPlace(double backgroundTop, double backgroundHeight, float percent) {
  // Standing on the background's bottom edge, e.g. top 1000, height 2000, 25 % gives height 500
  // and top 2500. The percent is not clamped, so values beyond 0..100 give heights outside the
  // background.
  const double height = percent * backgroundHeight / 100;
  return {backgroundTop + backgroundHeight - height, height};
}

LabelPlace SliderPointerPlace(double sliderTop, double sliderHeight, float percent) {
  // Example: top 1000, height 3000, 50 % gives height 1180 and top 2540, so the bottom edge stays
  // at 3720 (1000 + 3000 - 280) for every percent.
  const double height = (sliderHeight - kPointerTravelShortfall) * percent / 100;
  return {sliderTop - kPointerBottomAboveSlider + (sliderHeight - height), height};
}

LabelPlace TankLiquidPlace(double fullTop, double fullHeight, float level) {
  // No clamp: above 100 % the top rises above fullTop, and the bottom edge stays at fullTop +
  // fullHeight.
  const double height = level * fullHeight / 100;
  return {fullTop + fullHeight - height, height};
}

std::array<LineStep, kOverflowLineCount> OverflowSteps(bool overflowing, bool phase) {
  // The stream (index 0) changes first when overflowing and last otherwise.
  if (overflowing) return {{{0, true}, {1, phase}, {2, phase}, {3, !phase}, {4, !phase}}};
  return {{{1, false}, {2, false}, {3, false}, {4, false}, {0, false}}};
}

ModeLook ModeBoxLook(bool autoMode) {
  if (autoMode) return {"AUTO", Rgb(0, 0, 0), Rgb(192, 192, 0), true, false};
  return {"MANUAL", Rgb(255, 255, 255), Rgb(0, 0, 255), false, true};
}

SliderReading ReadingOf(TuningSlider slider) {
  switch (slider) {
    case TuningSlider::HScroll1: return SliderReading::Gain;
    case TuningSlider::HScroll2: return SliderReading::Integral;
    case TuningSlider::HScroll3: return SliderReading::Derivative;
  }
  // Reached only for a value outside the three named sliders.
  return SliderReading::Gain;
}

double SpokenValue(SliderReading reading, int position) {
  // Integral position 0 gives the least time rather than 0. Other positions give position / 10.0
  // in double, so 21 gives 2.1.
  if (reading == SliderReading::Integral && position == 0) return kMinIntegralTime;
  return position / 10.0;
}

std::size_t SpokenText(SliderReading reading, int position, char (&out)[kNumberTextCapacity]) {
  switch (reading) {
    case SliderReading::Faceplate:
      // As the faceplate handler stores it: position / 10.
      return FormatNumber(static_cast<float>(position / 10.0), out);
    case SliderReading::Integral: {
      // The "Off" text is copied without a terminator, and strlen gives its length.
      if (position >= kIntegralOffPosition) {
        const std::size_t length = std::strlen(kIntegralOffText);
        std::memcpy(out, kIntegralOffText, length);
        return length;
      }
      const float seconds = static_cast<float>(0.1 * position);
      return FormatNumber(seconds < kMinIntegralTime ? static_cast<float>(kMinIntegralTime) : seconds, out);
    }
    case SliderReading::Gain:
    case SliderReading::Derivative:
      break;
  }
  // Gain and Derivative break out of the switch to here, e.g. 35 gives 3.5.
  return FormatNumber(static_cast<float>(0.1 * position), out);
}

}  // namespace tarnwick
