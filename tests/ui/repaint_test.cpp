// The window repaints only what changed (a moving bar its strip, a chart
// whose crosshair stayed put not at all); what the screen shows after many
// such partial repaints must equal the whole window painted afresh.
#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/ui/ui_test_helpers.h"
#include "ui/form1.h"

namespace tarnwick::ui {
namespace {

// The window as the screen shows it (the platform's copy, built from the
// partial repaints), and as a full repaint draws it now.
QImage OnScreen(Form1& form) {
  return form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}
QImage Afresh(Form1& form) { return form.grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST(Repaint, PartialRepaintsShowWhatAFullRepaintShows) {
  Form1 form;
  ASSERT_TRUE(testing::ShowStopped(form));
  QApplication::processEvents();
  // MANUAL with the valve wide open and the outlet shut: the tank fills,
  // overflows (the splash swaps sides at every tick), then AUTO brings the
  // level down to a new set point: every bar, line and readout moves.
  form.Slider("VScroll1(1)")->SetPosition(1000);
  int compared = 0;
  for (int tick = 1; tick <= 240; ++tick) {
    if (tick == 150) {
      QTest::mouseClick(form.Widget("Command1"), Qt::LeftButton);
      form.Slider("VScroll1(2)")->SetPosition(300);
      form.Slider("VScroll1(0)")->SetPosition(700);
    }
    form.Tick();
    QCoreApplication::sendPostedEvents();  // the repaint the tick caused
    if (tick % 15 == 0) {
      const QImage screen = OnScreen(form), fresh = Afresh(form);
      ASSERT_EQ(screen.size(), fresh.size());
      EXPECT_TRUE(screen == fresh) << "tick " << tick;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 16);
  EXPECT_GT(form.State().OverflowFlow, -1.0f);  // the run went through
}

}  // namespace
}  // namespace tarnwick::ui
