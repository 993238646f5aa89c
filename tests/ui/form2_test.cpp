// The description window: its text, opening and closing, and the clicks on
// the main window that open it.
#include "ui/form2.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/ui/ui_test_helpers.h"
#include "ui/form1.h"

namespace tarnwick::ui {
namespace {

// Runs the posted deferred deletions, so a description window that queued its own deletion when it
// closed is really gone before the next check looks for it.
void ProcessDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Closes any open description window and then flushes its deletion, so the next test starts with
// no window and DescriptionWindow() returns null.
void CloseDescription() {
  if (Form2* window = DescriptionWindow()) window->close();
  ProcessDeletions();
}

// The text has 32 CR LF pairs and 32 newlines in all, so every newline belongs to a pair. With no
// break at the end, that makes exactly 33 lines.
TEST(DescriptionText, ThirtyThreeLinesExactly) {
  const QString text = DescriptionText();
  EXPECT_FALSE(text.endsWith(QStringLiteral("\n")));
  EXPECT_EQ(text.count(QStringLiteral("\r\n")), 32);
  EXPECT_EQ(text.count(QLatin1Char('\n')), 32);  // every break is CR LF
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 33);
  EXPECT_EQ(lines[0], "TARNWICK");
  // Indexes 1, 3, 8 and 9 must be blank. The message streams index + 1, which is the line's
  // 1-based number.
  for (int empty : {1, 3, 8, 9}) EXPECT_TRUE(lines[empty].isEmpty()) << empty + 1;
  EXPECT_EQ(lines[7], "Discreet operating time slice is 250msec.  On faster machines this will run "
                      "in real time, on slower machines there will be a noticeable update time.");
  EXPECT_EQ(lines[10], "FEATURES");
  // The closing double quote at the end of this line is part of the expected text.
  EXPECT_EQ(lines[11], "User can adjust PID controller settings and Set Point.\"");
  EXPECT_EQ(lines[16], "Valve has 0.3% leakage when \"Shut\".");
  EXPECT_EQ(lines[25], "Gain adjustment 0 to 10,  Integral adjustment 0.1 to 49.9 secs plus \"Off\", "
                       "derivative adjustment 0 to 10 secs.");
  EXPECT_TRUE(lines[27].startsWith("  when in Manual, Controller balances"));
  EXPECT_TRUE(lines[30].startsWith("  when at limit further integral action"));
  EXPECT_EQ(lines[32], "All trend values are 0 to 100% except some controller internal values which "
                       "are -50 to +50%.");
}

// Waiting for the window to be exposed comes before the focus and size checks, which only mean
// something once the window is on screen.
TEST(DescriptionWindow, LookAndKeyboardOrder) {
  ShowDescriptionWindow();
  Form2* window = DescriptionWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_EQ(window->windowTitle(), "TARNWICK DEMO FEATURES");
  EXPECT_EQ(window->size(), QSize(718, 504));
  EXPECT_EQ(window->parentWidget(), nullptr);  // independent of the main window
  EXPECT_EQ(window->palette().color(QPalette::Window), QColor(255, 255, 0));
  // The box shows the same 33 lines that DescriptionText() builds.
  EXPECT_EQ(window->Text1()->toPlainText().split('\n').size(), 33);
  EXPECT_EQ(window->Text1()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  // The text has the focus; Tab goes on to the button.
  EXPECT_EQ(window->focusWidget(), window->Text1());
  // Tab is sent to the text box itself, so focus has to leave the box rather than be taken as
  // typed input.
  QTest::keyClick(window->Text1(), Qt::Key_Tab);
  EXPECT_EQ(window->focusWidget(), window->Command1());
  EXPECT_EQ(window->Command1()->text(), "CLOSE WINDOW");
  CloseDescription();
}

// Reopening reuses the live window and keeps its edits. Only the CLOSE WINDOW button destroys it,
// and then the next open rebuilds the text.
TEST(DescriptionWindow, EditsLiveUntilTheWindowCloses) {
  ShowDescriptionWindow();
  Form2* window = DescriptionWindow();
  window->Text1()->setPlainText(QStringLiteral("my notes"));
  window->showMinimized();  // minimised it stays loaded
  ShowDescriptionWindow();  // open again: the same window, edits kept, shown in front
  EXPECT_EQ(DescriptionWindow(), window);
  EXPECT_FALSE(window->isMinimized());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->Text1()->toPlainText(), "my notes");
  QTest::mouseClick(window->Command1(), Qt::LeftButton);  // CLOSE WINDOW unloads it
  ProcessDeletions();
  EXPECT_EQ(DescriptionWindow(), nullptr);
  ShowDescriptionWindow();  // a new window, text rebuilt
  ASSERT_NE(DescriptionWindow(), nullptr);
  EXPECT_EQ(DescriptionWindow()->Text1()->toPlainText().left(8), "TARNWICK");
  CloseDescription();
}

TEST(DescriptionWindow, OpensFromTheMainWindowsSurfaceAndButton) {
  Form1 form;
  // The main window opens the description only through this hook, so it is set to the real opener
  // before any click.
  form.showDescriptionWindow = ShowDescriptionWindow;
  ASSERT_TRUE(testing::ShowStopped(form));
  QTest::mouseClick(form.WindowSurface(), Qt::LeftButton, {}, QPoint(2100 / 15 + 10, 5160 / 15 + 8));
  EXPECT_EQ(DescriptionWindow(), nullptr);  // a label swallows the click
  QTest::mouseClick(form.Widget("Frame7"), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(DescriptionWindow(), nullptr);  // so does a frame
  QTest::mouseClick(form.WindowSurface(), Qt::LeftButton, {}, QPoint(980, 720));  // bare surface
  ASSERT_NE(DescriptionWindow(), nullptr);
  CloseDescription();
  // The button opens the window as well, with no click position needed.
  QTest::mouseClick(form.Widget("Command3"), Qt::LeftButton);
  EXPECT_NE(DescriptionWindow(), nullptr);
  CloseDescription();
}

}  // namespace
}  // namespace tarnwick::ui
