// A push button that Enter and Return press when it has the keyboard
// focus, as Space does: the classic convention for every focused button,
// where Qt keeps Enter for the default button of a dialog.
#pragma once

#include <QPushButton>
#include <QString>

namespace tarnwick::ui {

class PushButton : public QPushButton {
  Q_OBJECT
 public:
  PushButton(const QString& caption, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tarnwick::ui
