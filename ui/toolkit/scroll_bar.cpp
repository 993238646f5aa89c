#include "ui/toolkit/scroll_bar.h"

namespace tarnwick::ui {

ScrollBar::ScrollBar(Qt::Orientation orientation, const ScrollRange& range, QWidget* parent)
    : QScrollBar(orientation, parent), vertical_(orientation == Qt::Vertical) {
  if (vertical_) {
    // QScrollBar's inverted controls make up-arrow, up-key and wheel-up
    // decrease the value, which on -1000..0 raises the position.
    setRange(-range.high, -range.low);
  } else {
    // Right and left keys must raise and lower the position.
    setRange(range.low, range.high);
    setInvertedControls(false);
  }
  setSingleStep(range.smallChange);
  setPageStep(range.largeChange);
  setValue(ToValue(range.start));
  // Change only at the end of a drag; sliderPosition() follows the thumb.
  setTracking(false);
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QAbstractSlider::valueChanged, this, [this] { emit changed(); });
}

std::int16_t ScrollBar::Position() const {
  return static_cast<std::int16_t>(ToValue(sliderPosition()));
}

void ScrollBar::SetPosition(std::int16_t position) {
  if (Dragging() || position == Position()) return;
  setValue(ToValue(position));  // emits valueChanged, hence changed(), synchronously
}

}  // namespace tarnwick::ui
