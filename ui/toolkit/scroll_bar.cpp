#include "ui/toolkit/scroll_bar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cstdlib>
#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "ui/toolkit/slider_accessible.h"

namespace tarnwick::ui {

namespace {

// A solid arrow in the face of an arrow button, pointing `direction`:
// rows (or columns) of 1, 3, 5, ... pixels from the tip, at most 7 across
// as the style draws it on full-size bars, fewer when the face is smaller.
// The button's 3-D edge takes 2 px a side. A pressed button's arrow moves
// a pixel right and down, where the face leaves room.
void DrawArrow(QPainter& painter, QRect button, Qt::ArrowType direction, bool pressed,
               const QColor& colour) {
  const QRect face = button.adjusted(2, 2, -2, -2);
  const bool horizontal = direction == Qt::LeftArrow || direction == Qt::RightArrow;
  const int across = horizontal ? face.height() : face.width();  // the base's room
  const int along = horizontal ? face.width() : face.height();   // the depth's room
  int base = std::min({across, 2 * along - 1, 7});
  if (base % 2 == 0) --base;
  if (base < 1) return;
  const int depth = (base + 1) / 2;
  const int width = horizontal ? depth : base, height = horizontal ? base : depth;
  QRect box(face.x() + (face.width() - width) / 2, face.y() + (face.height() - height) / 2, width, height);
  if (pressed) {
    box.translate(std::min(1, face.right() - box.right()), std::min(1, face.bottom() - box.bottom()));
  }
  painter.setPen(Qt::NoPen);
  for (int step = 0; step < depth; ++step) {
    const int span = 2 * step + 1;  // pixels across at this distance from the tip
    const int offset = (base - span) / 2;
    switch (direction) {
      case Qt::LeftArrow:
        painter.fillRect(box.x() + step, box.y() + offset, 1, span, colour);
        break;
      case Qt::RightArrow:
        painter.fillRect(box.right() - step, box.y() + offset, 1, span, colour);
        break;
      case Qt::UpArrow:
        painter.fillRect(box.x() + offset, box.y() + step, span, 1, colour);
        break;
      default:
        painter.fillRect(box.x() + offset, box.bottom() - step, span, 1, colour);
        break;
    }
  }
}

}  // namespace

ScrollBar::ScrollBar(Qt::Orientation orientation, const ScrollRange& range, QWidget* parent)
    : QScrollBar(orientation, parent), vertical_(orientation == Qt::Vertical) {
  // Before the first value is set: with assistive technology listening, that
  // already makes Qt create (and keep) this bar's accessible interface.
  InstallSliderAccessibility();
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
  connect(this, &QAbstractSlider::valueChanged, this, [this] {
    // Assistive technology hears the new value in the readout's units.
    if (QAccessible::isActive()) {
      QAccessibleValueChangeEvent event(this, AccessibleValue(Position()));
      QAccessible::updateAccessibility(&event);
    }
    emit changed();
  });
}

void ScrollBar::SetAccessibleReading(AccessibleReading reading) { reading_ = std::move(reading); }

double ScrollBar::AccessibleValue(int position) const {
  return reading_.value ? reading_.value(position) : position;
}

QString ScrollBar::AccessibleText(int position) const {
  return reading_.text ? reading_.text(position) : QString::number(AccessibleValue(position));
}

std::int16_t ScrollBar::Position() const {
  return static_cast<std::int16_t>(ToValue(sliderPosition()));
}

void ScrollBar::SetPosition(std::int16_t position) {
  if (Dragging() || position == Position()) return;
  setValue(ToValue(position));  // emits valueChanged, hence changed(), synchronously
}

void ScrollBar::paintEvent(QPaintEvent* event) {
  QScrollBar::paintEvent(event);
  QStyleOptionSlider option;
  initStyleOption(&option);
  const int thickness = vertical_ ? width() : height();
  if (thickness >= style()->pixelMetric(QStyle::PM_ScrollBarExtent, &option, this)) return;
  QPainter painter(this);
  const QColor colour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                        QPalette::ButtonText);
  const struct {
    QStyle::SubControl button;
    Qt::ArrowType direction;
    SliderAction held;  // the repeat action while the button is held down
  } buttons[] = {
      {QStyle::SC_ScrollBarSubLine, vertical_ ? Qt::UpArrow : Qt::LeftArrow, SliderSingleStepSub},
      {QStyle::SC_ScrollBarAddLine, vertical_ ? Qt::DownArrow : Qt::RightArrow, SliderSingleStepAdd},
  };
  for (const auto& b : buttons) {
    const QRect rect = style()->subControlRect(QStyle::CC_ScrollBar, &option, b.button, this);
    // Whatever the style drew inside the button's edge gives way to the arrow.
    painter.fillRect(rect.adjusted(2, 2, -2, -2), palette().button());
    DrawArrow(painter, rect, b.direction, repeatAction() == b.held, colour);
  }
}

// --- How a hold ends ---------------------------------------------------------
//
// QScrollBar ends a hold only on the release of the button that began it,
// and only if that release reaches it. A context menu opened during a drag
// takes the release, and a hidden bar forgets its pressed part but not that
// its thumb is down: either way isSliderDown() stayed true for good, and
// every program move (the controller's move of the manual-output slider in
// AUTO) was dropped from then on.

void ScrollBar::EndHold() {
  if (!Held()) return;
  // QScrollBar's own release: stops the arrow or page repeat and lets go of
  // the thumb, which with tracking off commits its position (valueChanged,
  // hence changed()). Called directly, so the overrides here see nothing.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), QPointF(0, 0), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QScrollBar::mouseReleaseEvent(&release);
  if (isSliderDown()) setSliderDown(false);  // a release that did not reach QScrollBar's pressed part
}

void ScrollBar::CancelHold() {
  if (!Held()) return;
  const bool moved = isSliderDown() && sliderPosition() != value();
  if (moved) setSliderPosition(value());
  EndHold();
  if (moved) emit changed();
}

void ScrollBar::mousePressEvent(QMouseEvent* event) {
  if (Held()) {
    // A second button while one holds the bar: the hold ends here.
    EndHold();
    swallowContextMenu_ = event->button() == Qt::RightButton;
    event->accept();
    return;
  }
  swallowContextMenu_ = false;
  QScrollBar::mousePressEvent(event);
}

void ScrollBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->buttons() == Qt::NoButton) swallowContextMenu_ = false;
  QScrollBar::mouseReleaseEvent(event);
}

void ScrollBar::keyPressEvent(QKeyEvent* event) {
  if (Held()) {
    // The pointer holds the bar: Escape gives up the drag; any other key
    // would step from the position before the drag (the value, which a
    // held thumb has not committed) and the next mouse move would throw
    // the thumb back under the pointer. Such keys change nothing.
    if (event->key() == Qt::Key_Escape) CancelHold();
    event->accept();
    return;
  }
  QScrollBar::keyPressEvent(event);
}

void ScrollBar::wheelEvent(QWheelEvent* event) {
  // Qt reports a turn to the right as a negative x delta (X buttons 7, a
  // swipe to the right) and QScrollBar counts on the inverted controls of a
  // stock horizontal bar to make that a rise. Ours are not inverted (so that
  // the Right key raises), so the x delta is turned round here: a wheel to
  // the right raises a horizontal bar, as Right does. The vertical wheel,
  // away from the user to raise, is left as it is.
  if (Held()) {
    // As with the keys: a wheel would step from the uncommitted value and
    // throw a held thumb away from the pointer.
    event->accept();
    return;
  }
  const QPoint angle = event->angleDelta();
  if (!vertical_ && std::abs(angle.x()) > std::abs(angle.y())) {
    const QPoint pixels = event->pixelDelta();
    QWheelEvent turned(event->position(), event->globalPosition(), QPoint(-pixels.x(), pixels.y()),
                       QPoint(-angle.x(), angle.y()), event->buttons(), event->modifiers(), event->phase(),
                       event->inverted(), event->source());
    QScrollBar::wheelEvent(&turned);
    event->setAccepted(turned.isAccepted());
    return;
  }
  QScrollBar::wheelEvent(event);
}

void ScrollBar::contextMenuEvent(QContextMenuEvent* event) {
  if (Held() || swallowContextMenu_) {
    // The menu would take the release of the button that holds the bar.
    EndHold();
    swallowContextMenu_ = false;
    event->accept();
    return;
  }
  QScrollBar::contextMenuEvent(event);
}

void ScrollBar::focusOutEvent(QFocusEvent* event) {
  EndHold();
  QScrollBar::focusOutEvent(event);
}

void ScrollBar::hideEvent(QHideEvent* event) {
  EndHold();  // before QScrollBar forgets which part was pressed
  QScrollBar::hideEvent(event);
}

void ScrollBar::changeEvent(QEvent* event) {
  // The window lost the activation (another window came to the front) while
  // this bar, without the focus, was held.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) EndHold();
  if (event->type() == QEvent::EnabledChange && !isEnabled()) EndHold();
  QScrollBar::changeEvent(event);
}

}  // namespace tarnwick::ui
