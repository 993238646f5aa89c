// Text boxes: the program sets their text and colours and never reads them
// back; what the operator types is replaced at the next update.
#pragma once

#include <QLineEdit>
#include <QTextEdit>

#include "base/colour.h"

namespace tarnwick::ui {

// Single-line, left-aligned (or centred), editable, standard sunken border.
// Takes at most a line of kMaxLength characters, however much is typed or
// pasted: a readout shows a number of a few digits, and a megabyte pasted
// into one would be laid out again at every repaint.
class TextBox : public QLineEdit {
  Q_OBJECT
 public:
  static constexpr int kMaxLength = 80;
  TextBox(QWidget* parent, Colour text, Colour background, bool centred);
  void SetColours(Colour text, Colour background);
  // Shows a text from its start, as a readout should, whatever was typed;
  // an unchanged text costs nothing.
  void SetReadoutText(QLatin1StringView text);
};

// Multi-line, editable, without scroll bars, wrapping at word boundaries.
// Takes plain text only, from the clipboard, the selection or a drop, and
// holds at most its own text and kMargin characters more: what is typed or
// pasted beyond that is cut off. Laying out a megabyte of text takes the
// window's thread for seconds, and the simulation shares that thread.
class MultiLineTextBox : public QTextEdit {
  Q_OBJECT
 public:
  static constexpr int kMargin = 1024;
  MultiLineTextBox(QWidget* parent, Colour text, Colour background, bool centred);
  // Sets the whole text; "\r\n" separates lines. The box then holds up to
  // this text's length and the margin.
  void SetText(const QString& text);
  // The most characters the box holds.
  int Capacity() const { return capacity_; }
  // Characters in the box now.
  int Length() const;

 protected:
  // Every paste (keys, middle click, context menu) and every drop comes
  // through these two. Qt's own insert reads the first format of the data
  // without checking that there is one, and an X11 clipboard that nobody
  // owns (a fresh login) offers data with no format at all: that crashed.
  // Data without text is refused here and never reaches Qt's insert.
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  // Typed text and an input method's text, cut to the room left.
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  // Characters that an insertion at the cursor may add (the selection,
  // which it replaces, counts as room).
  int Room() const;
  bool centred_;
  int capacity_ = kMargin;
};

}  // namespace tarnwick::ui
