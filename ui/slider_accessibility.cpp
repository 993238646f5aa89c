#include "ui/slider_accessibility.h"

#include "base/number_text.h"
#include "sim/operator_handlers.h"

namespace tarnwick::ui {

namespace {

// One arrow click moves every slider by one position: a tenth of a unit.
constexpr double kTenth = 0.1;

// The readout's text of a 32-bit value, as the change handlers show it.
QString Shown(float value) {
  char text[kNumberTextCapacity];
  const std::size_t length = FormatNumber(value, text);
  return QString::fromLatin1(text, static_cast<qsizetype>(length));
}

// Tenths of a position as the value (position / 10 is the nearest double to
// the decimal the readout shows: 21 gives 2.1), and the readout's text of
// the 32-bit field that the handler stores, 0.1 x position.
AccessibleReading Tenths() {
  return {[](int position) { return position / 10.0; },
          [](int position) { return Shown(static_cast<float>(0.1 * position)); }, kTenth};
}

}  // namespace

AccessibleReading FaceplateReading() {
  return {[](int position) { return position / 10.0; },
          [](int position) { return Shown(static_cast<float>(position / 10.0)); }, kTenth};
}

AccessibleReading TuningReading(TuningSlider slider) {
  if (slider != TuningSlider::HScroll2) return Tenths();
  // Integral time: at least 0.1 s (position 0 reads as 0.1, as its handler
  // sets it); the right end switches the integral action off. There the
  // value is the end of the scale, 50, and the text the readout's "Off".
  return {[](int position) { return position == 0 ? 0.1 : position / 10.0; },
          [](int position) {
            if (position >= kIntegralOffPosition) return QStringLiteral("Off");
            const float seconds = static_cast<float>(0.1 * position);
            return Shown(seconds < 0.1 ? 0.1f : seconds);
          },
          kTenth};
}

void DescribeSliders(ScrollBar* const (&faceplate)[3], ScrollBar* const (&tuning)[3]) {
  for (ScrollBar* bar : faceplate) bar->SetAccessibleReading(FaceplateReading());
  for (int i = 0; i < 3; ++i) tuning[i]->SetAccessibleReading(TuningReading(static_cast<TuningSlider>(i)));
}

}  // namespace tarnwick::ui
