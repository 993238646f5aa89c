// Text boxes: the program sets their text and colours and never reads them
// back; what the operator types is replaced at the next update.
#pragma once

#include <QLineEdit>
#include <QTextEdit>

#include "base/colour.h"

namespace tarnwick::ui {

// Single-line, left-aligned (or centred), editable, standard sunken border.
class TextBox : public QLineEdit {
  Q_OBJECT
 public:
  TextBox(QWidget* parent, Colour text, Colour background, bool centred);
  void SetColours(Colour text, Colour background);
  // Shows a text from its start, as a readout should, whatever was typed;
  // an unchanged text costs nothing.
  void SetReadoutText(QLatin1StringView text);
};

// Multi-line, editable, without scroll bars, wrapping at word boundaries.
class MultiLineTextBox : public QTextEdit {
  Q_OBJECT
 public:
  MultiLineTextBox(QWidget* parent, Colour text, Colour background, bool centred);
  // Sets the whole text; "\r\n" separates lines.
  void SetText(const QString& text);

 private:
  bool centred_;
};

}  // namespace tarnwick::ui
