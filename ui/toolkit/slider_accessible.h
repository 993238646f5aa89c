// What assistive technology (a screen reader, AT-SPI) sees of a scroll bar:
// a slider with the name and description the window gave it, whose value,
// minimum, maximum and step are in the units of the bar's readout, whose
// Increase action raises it, and which takes a value set from outside only
// through the bar's ordinary change handling.
#pragma once

#include <optional>

namespace tarnwick::ui {

class ScrollBar;

// Makes Qt ask for this interface for every ScrollBar; safe to call again.
void InstallSliderAccessibility();

// The position a value set from outside stands for: the position whose
// value is nearest (the current one on a tie, else the lowest); a value
// beyond an end of the range stands for that end. Nothing for a value that
// is not a finite number (NaN, an infinity): it is refused, so it can never
// push a bar to an end.
std::optional<int> PositionForValue(const ScrollBar& bar, double value);

// One arrow click in value units.
double ValueStep(const ScrollBar& bar);

}  // namespace tarnwick::ui
