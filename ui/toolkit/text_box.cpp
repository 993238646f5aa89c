// Text boxes with the classic look: white, sunken, 8-point text.
#include "ui/toolkit/text_box.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <algorithm>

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
  setMaxLength(kMaxLength);  // QLineEdit cuts typing, pastes and drops to it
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
  capacity_ = static_cast<int>(plain.size()) + kMargin;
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

int MultiLineTextBox::Length() const {
  return document()->characterCount() - 1;  // the document counts a final paragraph separator
}

int MultiLineTextBox::Room() const {
  const QTextCursor cursor = textCursor();
  return capacity_ - Length() + (cursor.selectionEnd() - cursor.selectionStart());
}

void MultiLineTextBox::insertFromMimeData(const QMimeData* source) {
  if (!canInsertFromMimeData(source) || isReadOnly()) return;
  // As plain text at the cursor (a drop has already moved it), one undo
  // step, as much of it as there is room for; never half a surrogate pair.
  QString text = source->text();
  const int room = std::max(0, Room());
  if (text.size() > room) {
    text.truncate(room);
    if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
  }
  if (text.isEmpty()) return;
  QTextCursor cursor = textCursor();
  cursor.insertText(text);
  setTextCursor(cursor);
  ensureCursorVisible();
}

void MultiLineTextBox::keyPressEvent(QKeyEvent* event) {
  // A key that types text (a character, Enter) where there is no room left
  // does nothing; editing keys, shortcuts and Delete still act.
  const QString typed = event->text();
  const bool types = !typed.isEmpty() && (typed.front().isPrint() || typed.front() == u'\r') &&
                     !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (types && !isReadOnly() && Room() < typed.size()) {
    event->accept();
    return;
  }
  QTextEdit::keyPressEvent(event);
}

void MultiLineTextBox::inputMethodEvent(QInputMethodEvent* event) {
  const int room = std::max(0, Room());
  if (event->commitString().size() <= room) {
    QTextEdit::inputMethodEvent(event);
    return;
  }
  QInputMethodEvent cut(event->preeditString(), event->attributes());
  cut.setCommitString(event->commitString().left(room), event->replacementStart(), event->replacementLength());
  QTextEdit::inputMethodEvent(&cut);
  event->setAccepted(cut.isAccepted());
}

}  // namespace tarnwick::ui
