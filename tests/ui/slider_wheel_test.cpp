// The mouse wheel on the window's sliders: turned away from the user it
// raises the position, on a vertical slider (the thumb goes up, as the
// percentage does) and on a horizontal one (the thumb goes right, to more
// gain); turned towards the user it lowers it. Each notch is a completed
// change, so the state follows at once.
#include <QApplication>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "tests/ui/ui_test_helpers.h"

namespace tarnwick::ui {
namespace {

// One wheel notch over the middle of the widget; +1 away from the user.
void Wheel(QWidget* widget, int notches) {
  const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
  QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, 120 * notches),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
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

}  // namespace
}  // namespace tarnwick::ui
