#include "ui/toolkit/push_button.h"

#include <QKeyEvent>

namespace tarnwick::ui {

PushButton::PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

void PushButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (!enter || modifiers != Qt::NoModifier) {
    QPushButton::keyPressEvent(event);
    return;
  }
  event->accept();
  // One press of the key is one click: a held key's repeats do nothing,
  // so holding Enter on AUTO does not queue a stream of clicks.
  if (!event->isAutoRepeat()) click();
}

}  // namespace tarnwick::ui
