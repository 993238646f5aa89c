// The description window and how the main window opens it.
#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>

#include "rows/layout.h"
#include "ui/toolkit/text_box.h"

namespace tarnwick::ui {

// "TARNWICK DEMO FEATURES": a top-level window owned by no other, so that
// either window can lie above the other. Deletes itself when closed.
class Form2 : public QWidget {
  Q_OBJECT
 public:
  Form2();
  // The load step: fills Text1 with the description.
  void LoadDescriptionText();
  MultiLineTextBox* Text1() const { return text_; }
  QPushButton* Command1() const { return close_; }

 private:
  MultiLineTextBox* text_;
  QPushButton* close_;
};

// The description: 33 lines joined by CR LF, none after the last.
QString DescriptionText();

// Creates, loads and shows the window if it is not open; otherwise shows it
// and brings it to the front, keeping what the operator typed.
void ShowDescriptionWindow();
// The open description window, or nullptr.
Form2* DescriptionWindow();

}  // namespace tarnwick::ui
