// Headless panel: slider semantics of the window without the window.
#include "tick/headless_panel.h"

#include "sim/operator_handlers.h"
#include "base/sliders.h"

namespace tarnwick {

// dragStart_ is built from position_, which works because position_ is declared before dragStart_
// and so is set first; every drag start begins at the slider's start position.
HeadlessPanel::HeadlessPanel(SimulationState& s)
    : state_(s),
      position_{kFaceplateSliders[0].start, kFaceplateSliders[1].start, kFaceplateSliders[2].start},
      dragStart_{position_[0], position_[1], position_[2]},
      tuning_{kGainSlider.start, kIntegralSlider.start, kDerivativeSlider.start} {}

void HeadlessPanel::ChangeSlider(std::int16_t index, std::int16_t position) {
  // A completed change ends any drag on that slider, so a later ReleaseSlider returns at once
  // instead of comparing against a stale drag start.
  dragging_[index] = false;
  Place(index, position);
}

void HeadlessPanel::DragSlider(std::int16_t index, std::int16_t position) {
  // Only the first drag event records where the drag began; later drag events only move the thumb.
  if (!dragging_[index]) {
    dragging_[index] = true;
    dragStart_[index] = position_[index];
  }
  position_[index] = position;
}

void HeadlessPanel::ReleaseSlider(std::int16_t index) {
  if (!dragging_[index]) return;
  dragging_[index] = false;
  // Compared with where the drag began, not with the last drag event: a drag 500 → 620 → 500 ends
  // with no change handling.
  if (position_[index] != dragStart_[index]) ChangeFaceplateSlider(state_, *this);
}

void HeadlessPanel::MoveSlider(std::int16_t index, std::int16_t position) {
  // As on the window: while the operator holds the thumb, the program's move
  // is dropped; the release decides, and the next tick moves it again.
  if (dragging_[index]) return;
  Place(index, position);
}

void HeadlessPanel::Place(std::int16_t index, std::int16_t position) {
  if (position == position_[index]) return;
  // Stored before the handler runs, because the handler receives this panel, whose ReadSlider
  // returns position_.
  position_[index] = position;
  ChangeFaceplateSlider(state_, *this);
}

void HeadlessPanel::ChangeTuning(TuningSlider slider, std::int16_t position) {
  std::int16_t& current = tuning_[static_cast<int>(slider)];
  if (position == current) return;
  current = position;
  switch (slider) {
    case TuningSlider::HScroll1: ChangeGain(state_, *this, position); break;
    case TuningSlider::HScroll2: ChangeIntegralTime(state_, *this, position); break;
    case TuningSlider::HScroll3: ChangeDerivativeTime(state_, *this, position); break;
  }
}

void HeadlessPanel::ClickAutoButton() { ClickAuto(state_, *this); }
void HeadlessPanel::ClickManualButton() { ClickManual(state_, *this); }

}  // namespace tarnwick
