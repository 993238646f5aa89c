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
// Takes plain text only, from the clipboard, the selection or a drop.
class MultiLineTextBox : public QTextEdit {
  Q_OBJECT
 public:
  MultiLineTextBox(QWidget* parent, Colour text, Colour background, bool centred);
  // Sets the whole text; "\r\n" separates lines.
  void SetText(const QString& text);

 protected:
  // Every paste (keys, middle click, context menu) and every drop comes
  // through these two. Qt's own insert reads the first format of the data
  // without checking that there is one, and an X11 clipboard that nobody
  // owns (a fresh login) offers data with no format at all: that crashed.
  // Data without text is refused here and never reaches Qt's insert.
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  bool centred_;
};

}  // namespace tarnwick::ui
