// A click as the toolkit counts it: the left button pressed on an element
// and released over it. The events are accepted either way, so that a click
// is not passed on to the element's container.
#pragma once

#include <QMouseEvent>
#include <QRect>

namespace tarnwick::ui {

class ClickTracker {
 public:
  void Press(QMouseEvent* event) {
    event->accept();
    pressed_ = event->button() == Qt::LeftButton;
  }
  // True when this release completes a click inside `area`.
  bool Release(QMouseEvent* event, const QRect& area) {
    event->accept();
    const bool wasPressed = pressed_;
    pressed_ = false;
    return wasPressed && event->button() == Qt::LeftButton &&
           area.contains(event->position().toPoint());
  }

 private:
  bool pressed_ = false;
};

}  // namespace tarnwick::ui
