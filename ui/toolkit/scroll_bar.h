// Scroll bars with the semantics the operator handlers rely on:
// - Position() follows the thumb during a drag;
// - changed() fires after a completed change (arrow, track click, key, wheel,
//   end of a drag), never during a drag;
// - SetPosition() to a different position fires changed() before it
//   returns; the same position fires nothing.
// Vertical bars run 0 at the bottom to 1000 at the top with natural arrow,
// page and wheel directions: a QScrollBar on -high..-low, read as minus its
// value.
#pragma once

#include <QScrollBar>
#include <cstdint>

namespace tarnwick::ui {

// A scroll bar's range in positions: low at the left / bottom, high at the
// right / top, the arrow and page steps, and the position it starts at.
struct ScrollRange {
  int low;
  int high;
  int smallChange;
  int largeChange;
  int start;
};

class ScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  ScrollBar(Qt::Orientation orientation, const ScrollRange& range, QWidget* parent);

  std::int16_t Position() const;
  // While the operator holds the thumb, the program leaves it there: the
  // move is dropped (the holder decides at release), so the thumb never
  // jumps under the mouse and no change fires for a position nobody chose.
  void SetPosition(std::int16_t position);
  bool Dragging() const { return isSliderDown(); }

 signals:
  void changed();

 protected:
  // The style draws the bar; on a bar thinner than the style's own, whose
  // arrow buttons the style leaves blank or smudged, the arrows are drawn
  // here as large as the buttons allow.
  void paintEvent(QPaintEvent* event) override;

 private:
  int ToValue(int position) const { return vertical_ ? -position : position; }
  bool vertical_;
};

}  // namespace tarnwick::ui
