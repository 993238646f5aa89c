// The mouse wheel on the window's sliders: turned away from the user it
// raises the position, on a vertical slider (the thumb goes up, as the
// percentage does) and on a horizontal one (the thumb goes right, to more
// gain); turned towards the user it lowers it. A sideways wheel (a tilt,
// a two-finger swipe, X buttons 6 and 7) moves a horizontal slider the way
// it goes: to the right raises it. Each notch is a completed change, so the
// state follows at once.
#include <QApplication>
#include <QWheelEvent>
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/ui/ui_test_helpers.h"

namespace tarnwick::ui {
namespace {

// Wheel notches over the middle of the widget, as Qt reports them: +1 away
// from the user; sideways, +1 to the left (X button 6) and -1 to the right
// (X button 7).
void Wheel(QWidget* widget, int notches, Qt::Orientation direction = Qt::Vertical) {
  const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
  const QPoint angle = direction == Qt::Vertical ? QPoint(0, 120 * notches) : QPoint(120 * notches, 0);
  QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
}

TEST(SliderWheel, AwayFromTheUserRaisesThePosition) {
  Form1 form;
  ASSERT_TRUE(testing::ShowStopped(form));
  SimulationState& s = form.State();
  const struct {
    const char* slider;
    float SimulationState::*field;
    double scale;  // field = position x scale
  } cases[] = {
      {"VScroll1(2)", &SimulationState::SetPoint, 0.1},
      {"HScroll1", &SimulationState::Gain, 0.1},
  };
  for (const auto& c : cases) {
    auto* bar = form.findChild<ScrollBar*>(QLatin1String(c.slider));
    ASSERT_NE(bar, nullptr) << c.slider;
    const std::int16_t start = bar->Position();
    Wheel(bar, 1);
    const std::int16_t up = bar->Position();
    EXPECT_GT(up, start) << c.slider;
    EXPECT_FLOAT_EQ(s.*c.field, static_cast<float>(up * c.scale)) << c.slider;
    Wheel(bar, -2);
    EXPECT_LT(bar->Position(), start) << c.slider;
    EXPECT_FLOAT_EQ(s.*c.field, static_cast<float>(bar->Position() * c.scale)) << c.slider;
  }
}

TEST(SliderWheel, SidewaysToTheRightRaisesAHorizontalSlider) {
  Form1 form;
  ASSERT_TRUE(testing::ShowStopped(form));
  SimulationState& s = form.State();
  ScrollBar* gain = form.Slider("HScroll1");
  gain->SetPosition(50);  // gain 5, room both ways
  // One notch moves the wheel's lines (Qt's setting), one position each,
  // never more than a page.
  const int notch = std::min(QApplication::wheelScrollLines() * gain->singleStep(), gain->pageStep());
  const struct {
    const char* gesture;
    int notches;  // as Qt reports them: negative to the right
    int position;
  } cases[] = {
      {"one notch right", -1, 50 + notch},
      {"two notches left", 2, 50 - notch},
      {"one notch left", 1, 50 - 2 * notch},
  };
  for (const auto& c : cases) {
    Wheel(gain, c.notches, Qt::Horizontal);
    EXPECT_EQ(gain->Position(), c.position) << c.gesture;
    EXPECT_FLOAT_EQ(s.Gain, static_cast<float>(0.1 * c.position)) << c.gesture;
  }
}

}  // namespace
}  // namespace tarnwick::ui
