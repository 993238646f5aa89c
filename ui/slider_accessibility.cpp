/*
 * Turns the shared slider readings into what each bar gives assistive technology: a value, a
 * spoken text and a step, all from the bar's position. DescribeSliders gives all three faceplate
 * bars one reading and each tuning bar its own.
 */
#include "ui/slider_accessibility.h"

#include "rows/panel_rules.h"

namespace tarnwick::ui {

namespace {

// The shared reading of a slider (rows/panel_rules.h), as the bar asks it.
AccessibleReading Reading(SliderReading reading) {
  return {[reading](int position) { return SpokenValue(reading, position); },
          [reading](int position) {
            char text[kNumberTextCapacity];
            const std::size_t length = SpokenText(reading, position, text);
            // Only the length SpokenText reports is taken from the buffer.
            return QString::fromLatin1(text, static_cast<qsizetype>(length));
          },
          kSpokenStep};
}

}  // namespace

AccessibleReading FaceplateReading() { return Reading(SliderReading::Faceplate); }

AccessibleReading TuningReading(TuningSlider slider) { return Reading(ReadingOf(slider)); }

void DescribeSliders(ScrollBar* const (&faceplate)[3], ScrollBar* const (&tuning)[3]) {
  for (ScrollBar* bar : faceplate) bar->SetAccessibleReading(FaceplateReading());
  // Index i is cast to TuningSlider, so tuning[i] must be the bar for that enumerator.
  for (int i = 0; i < 3; ++i) tuning[i]->SetAccessibleReading(TuningReading(static_cast<TuningSlider>(i)));
}

}  // namespace tarnwick::ui
