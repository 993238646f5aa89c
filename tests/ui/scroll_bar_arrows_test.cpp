// The arrow buttons of every slider show an arrow pointing their way, on
// the 9 px horizontal bars as on the full-size vertical ones.
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/ui/ui_test_helpers.h"
#include "ui/form1.h"

namespace tarnwick::ui {
namespace {

// The button's rectangle in the bar's logical pixels.
QRect ButtonRect(ScrollBar* bar, QStyle::SubControl button) { return testing::PartRect(bar, button); }

// How many dark (arrow) pixels each line across the arrow's direction holds,
// from the button's one end to the other: for a left arrow, per column
// from left to right. Device pixels of the grab.
std::vector<int> DarkProfile(const QImage& image, QRect button, bool alongX) {
  const qreal ratio = image.devicePixelRatio();
  const QRect device(QPoint(qRound(button.x() * ratio), qRound(button.y() * ratio)),
                     QSize(qRound(button.width() * ratio), qRound(button.height() * ratio)));
  std::vector<int> profile;
  const int lines = alongX ? device.width() : device.height();
  const int cells = alongX ? device.height() : device.width();
  for (int line = 0; line < lines; ++line) {
    int dark = 0;
    for (int cell = 0; cell < cells; ++cell) {
      const QPoint p = alongX ? QPoint(device.x() + line, device.y() + cell)
                              : QPoint(device.x() + cell, device.y() + line);
      if (qGray(image.pixel(p)) < 64) ++dark;
    }
    if (dark > 0) profile.push_back(dark);
  }
  return profile;
}

TEST(ScrollBarArrows, EverySliderShowsBothArrowsPointingTheirWay) {
  Form1 form;
  ASSERT_TRUE(testing::ShowStopped(form));
  for (const char* name : {"HScroll1", "HScroll2", "HScroll3", "VScroll1(0)", "VScroll1(1)", "VScroll1(2)"}) {
    ScrollBar* bar = form.Slider(name);
    const bool horizontal = bar->orientation() == Qt::Horizontal;
    const QImage image = bar->grab().toImage();
    for (QStyle::SubControl button : {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine}) {
      // Lines from the tip to the base grow by two device pixels' worth at
      // each step (a solid triangle), the tip at the bar's end.
      std::vector<int> profile = DarkProfile(image, ButtonRect(bar, button), horizontal);
      if (button == QStyle::SC_ScrollBarAddLine) std::reverse(profile.begin(), profile.end());
      ASSERT_GE(profile.size(), 2u) << name << " button " << button << ": no arrow";
      EXPECT_GE(profile.back(), 3) << name;
      EXPECT_TRUE(std::is_sorted(profile.begin(), profile.end())) << name << " button " << button
                                                                   << " does not point outward";
      EXPECT_LT(profile.front(), profile.back()) << name;
    }
  }
}

}  // namespace
}  // namespace tarnwick::ui
