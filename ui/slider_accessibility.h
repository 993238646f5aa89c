// The six sliders as assistive technology reads and sets them: in the units
// of the readout that belongs to each (percent on the faceplate, the gain,
// seconds for the integral and derivative times, "Off" at the integral's
// right end), so that a screen reader says what the operator sees.
#pragma once

#include "base/operator_panel.h"
#include "ui/toolkit/scroll_bar.h"

namespace tarnwick::ui {

// VScroll1(0..2): percent, position / 10, 0 to 100.
AccessibleReading FaceplateReading();
// HScroll1: gain 0 to 10; HScroll2: 0.1 to 49.9 s, "Off" at the right end
// (value 50); HScroll3: 0 to 10 s.
AccessibleReading TuningReading(TuningSlider slider);

// Gives the window's sliders their readings.
void DescribeSliders(ScrollBar* const (&faceplate)[3], ScrollBar* const (&tuning)[3]);

}  // namespace tarnwick::ui
