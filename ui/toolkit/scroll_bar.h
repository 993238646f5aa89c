// Scroll bars with the semantics the operator handlers rely on:
// - Position() follows the thumb during a drag;
// - changed() fires after a completed change (arrow, track click, key, wheel,
//   end of a drag), never during a drag;
// - SetPosition() to a different position fires changed() before it
//   returns; the same position fires nothing.
// - a press on the thumb, an arrow or the track ends however the operator
//   ends it (release, a second button, a context menu, Escape, focus loss,
//   the window hidden), so the bar never stays held and program moves are
//   never dropped for good.
// - while a button holds the thumb, an arrow or the track, the keys and the
//   wheel change nothing; Escape puts a dragged thumb back where the drag
//   began.
// - a horizontal wheel (tilt, a sideways swipe) moves a horizontal bar the
//   way the fingers go: to the right raises it.
// Vertical bars run 0 at the bottom to 1000 at the top with natural arrow,
// page and wheel directions: a QScrollBar on -high..-low, read as minus its
// value.
#pragma once

#include <QScrollBar>
#include <QString>
#include <cstdint>
#include <functional>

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

// What assistive technology hears of a bar and sets on it: the value in the
// units of the readout beside it, not the raw position. The window supplies
// the mapping; without one, the position itself is the value.
struct AccessibleReading {
  // The value shown at a position; must not decrease as the position grows.
  std::function<double(int position)> value;
  // The text shown at a position ("12.5", "Off").
  std::function<QString(int position)> text;
  // The value of one arrow click.
  double step = 1;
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
  // True while a mouse button holds the thumb, an arrow or the track.
  bool Held() const { return isSliderDown() || repeatAction() != SliderNoAction; }
  // The range in positions: low at the left / bottom, high at the right / top.
  int LowPosition() const { return vertical_ ? -maximum() : minimum(); }
  int HighPosition() const { return vertical_ ? -minimum() : maximum(); }

  void SetAccessibleReading(AccessibleReading reading);
  double AccessibleValue(int position) const;
  QString AccessibleText(int position) const;
  double AccessibleStep() const { return reading_.value ? reading_.step : singleStep(); }

  // Ends a hold as a release does: a dragged thumb keeps its place and
  // changed() fires if that differs from the last completed position.
  void EndHold();
  // Ends a hold with the thumb back where the drag began (Escape); changed()
  // fires if the thumb had moved, so whoever read it meanwhile reads again.
  void CancelHold();

 signals:
  void changed();

 protected:
  // The style draws the bar; on a bar thinner than the style's own, whose
  // arrow buttons the style leaves blank or smudged, the arrows are drawn
  // here as large as the buttons allow.
  void paintEvent(QPaintEvent* event) override;

  // The ways a hold ends besides the release of its own button.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // A second button that ended a hold was the right one: the context menu
  // that the same click asks for is not shown.
  bool swallowContextMenu_ = false;
  int ToValue(int position) const { return vertical_ ? -position : position; }
  bool vertical_;
  AccessibleReading reading_;
};

}  // namespace tarnwick::ui
