// The description window "TARNWICK DEMO FEATURES": a modeless, independent
// window with an editable text of the model and its features, and a button
// that closes it. Closing unloads it: the text and any edits go with it.
#include "ui/form2.h"

#include <QCloseEvent>
#include <QPointer>

#include "ui/window_builder.h"

namespace tarnwick::ui {

namespace {

QPointer<Form2> g_descriptionWindow;

}  // namespace

QString DescriptionText() {
  QString text;
  bool first = true;
  for (const char* line : DescriptionLines()) {
    if (!first) text += QStringLiteral("\r\n");
    first = false;
    text += QString::fromLatin1(line);
  }
  return text;
}

Form2::Form2() : QWidget(nullptr) {
  setAttribute(Qt::WA_DeleteOnClose);  // closing unloads the window
  const WindowElements elements = BuildWindow(Form2WindowLayout(), *this);
  text_ = elements.Get<MultiLineTextBox>("Text1");
  close_ = elements.Get<QPushButton>("Command1");
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  LoadDescriptionText();
  text_->setFocus();
}

void Form2::LoadDescriptionText() { text_->SetText(DescriptionText()); }

void ShowDescriptionWindow() {
  if (!g_descriptionWindow) g_descriptionWindow = new Form2();
  Form2* window = g_descriptionWindow;
  if (window->isMinimized()) {
    window->showNormal();  // minimised, it stays loaded; opening it again restores it
  } else {
    window->show();
  }
  window->raise();
  window->activateWindow();
}

Form2* DescriptionWindow() { return g_descriptionWindow; }

}  // namespace tarnwick::ui
