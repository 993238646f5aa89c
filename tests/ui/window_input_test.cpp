// Keys and clicks on both windows as a user of the classic desktop expects
// them: Enter presses the focused button, and the grey of an enlarged
// main window is its surface like the rest.
#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/ui/ui_test_helpers.h"
#include "ui/form1.h"
#include "ui/form2.h"

namespace tarnwick::ui {
namespace {

void KeyPress(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), autoRepeat);
  QApplication::sendEvent(widget, &release);
}

TEST(EnterKey, PressesEveryFocusedButtonOfTheMainWindow) {
  Form1 form;
  int descriptionRequests = 0;
  form.showDescriptionWindow = [&] { ++descriptionRequests; };
  ASSERT_TRUE(testing::ShowStopped(form));
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    int clicks;  // clicks after this key, counted from the start
  } keys[] = {
      {Qt::Key_Return, Qt::NoModifier, false, 1},
      {Qt::Key_Enter, Qt::KeypadModifier, false, 2},
      {Qt::Key_Return, Qt::NoModifier, true, 2},      // a held key's repeat: no further click
      {Qt::Key_Return, Qt::ControlModifier, false, 2},  // not a plain Enter
      {Qt::Key_Space, Qt::NoModifier, false, 3},      // as before
  };
  for (const char* name : {"Command1", "Command2", "Command3"}) {
    auto* button = qobject_cast<QPushButton*>(form.Widget(name));
    ASSERT_NE(button, nullptr) << name;
    button->setFocus();
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    for (const auto& k : keys) {
      KeyPress(button, k.key, k.modifiers, k.autoRepeat);
      EXPECT_EQ(clicked.count(), k.clicks) << name << " key " << k.key << " repeat " << k.autoRepeat;
    }
  }
  // The clicks did what the buttons do.
  EXPECT_FALSE(form.State().AutoMode);  // MAN was pressed last
  EXPECT_EQ(descriptionRequests, 3);
}

TEST(EnterKey, PressesCloseWindowOfTheDescription) {
  auto* window = new Form2();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  window->Command1()->setFocus();
  KeyPress(window->Command1(), Qt::Key_Return, Qt::NoModifier, false);
  EXPECT_FALSE(window->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // it deletes itself
}

TEST(EnlargedWindow, ItsGreyBeyondTheLayoutOpensTheDescription) {
  Form1 form;
  int descriptionRequests = 0;
  form.showDescriptionWindow = [&] { ++descriptionRequests; };
  ASSERT_TRUE(testing::ShowStopped(form));
  form.resize(1280, 960);  // as maximised on a larger screen
  ASSERT_EQ(form.WindowSurface()->geometry(), QRect(0, 0, 992, 734));
  const struct {
    QPoint at;  // in the window's client area
    Qt::MouseButton button;
    int requests;  // description requests after this click, counted from the start
  } clicks[] = {
      {{1100, 100}, Qt::LeftButton, 1},   // right of the trend
      {{400, 850}, Qt::LeftButton, 2},    // below the controller
      {{1200, 900}, Qt::LeftButton, 3},   // the far corner
      {{1100, 100}, Qt::RightButton, 3},  // not a click
      {{500, 300}, Qt::LeftButton, 3},    // the lag box, inside the layout: not the surface
      {{2100 / 15 + 10, 5160 / 15 + 8}, Qt::LeftButton, 3},  // a caption label swallows it
  };
  for (const auto& c : clicks) {
    // To the widget under the point, as the window system delivers it.
    QWidget* under = form.childAt(c.at) ? form.childAt(c.at) : &form;
    QTest::mouseClick(under, c.button, {}, under->mapFrom(&form, c.at));
    EXPECT_EQ(descriptionRequests, c.requests) << c.at.x() << "," << c.at.y();
  }
}

}  // namespace
}  // namespace tarnwick::ui
