// Text boxes with the classic look: white, sunken, 8-point text.
#include "ui/toolkit/text_box.h"

#include <QMimeData>
#include <QTextBlockFormat>
#include <QTextCursor>

#include "ui/toolkit/twips.h"

namespace tarnwick::ui {

namespace {

void ApplyColours(QWidget& widget, Colour text, Colour background) {
  QPalette palette = widget.palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Text, ToQColor(text));
    palette.setColor(group, QPalette::Base, ToQColor(background));
  }
  widget.setPalette(palette);
}

}  // namespace

TextBox::TextBox(QWidget* parent, Colour text, Colour background, bool centred)
    : QLineEdit(parent) {
  setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
  // The boxes are small (19 px high for 8-point text): no extra margins.
  setTextMargins(0, 0, 0, 0);
  setContentsMargins(0, 0, 0, 0);
  ApplyColours(*this, text, background);
}

void TextBox::SetColours(Colour text, Colour background) { ApplyColours(*this, text, background); }

void TextBox::SetReadoutText(QLatin1StringView text) {
  if (this->text() != text) setText(text);
  setCursorPosition(0);
}

MultiLineTextBox::MultiLineTextBox(QWidget* parent, Colour text, Colour background, bool centred)
    : QTextEdit(parent), centred_(centred) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WordWrap);
  setAcceptRichText(false);
  setTabChangesFocus(true);
  document()->setDocumentMargin(1);
  ApplyColours(*this, text, background);
}

void MultiLineTextBox::SetText(const QString& text) {
  QString plain = text;
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  setPlainText(plain);
  if (centred_) {
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(format);
  }
}

bool MultiLineTextBox::canInsertFromMimeData(const QMimeData* source) const {
  return source != nullptr && source->hasText();
}

void MultiLineTextBox::insertFromMimeData(const QMimeData* source) {
  if (!canInsertFromMimeData(source) || isReadOnly()) return;
  // As plain text at the cursor (a drop has already moved it), one undo step.
  QTextCursor cursor = textCursor();
  cursor.insertText(source->text());
  setTextCursor(cursor);
  ensureCursorVisible();
}

}  // namespace tarnwick::ui
