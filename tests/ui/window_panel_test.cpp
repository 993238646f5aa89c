// The panel contract on the window's panel, offscreen. The window is reached
// only as an OperatorPanel, through its state and tick, and through its
// scroll bars and buttons found by their element names, as the operator
// reaches them: a drag presses the thumb, moves it and releases it.
#include <QAbstractButton>

#include "tests/panel_contract.h"
#include "tests/ui/ui_test_helpers.h"

namespace tarnwick::testing {
namespace {

using ui::Form1;
using ui::ScrollBar;
using ui::testing::Mouse;
using ui::testing::Thumb;

class WindowDriver {
 public:
  WindowDriver() { EXPECT_TRUE(ui::testing::ShowStopped(form_)); }

  SimulationState& State() { return form_.State(); }
  OperatorPanel& Panel() { return form_.Panel(); }
  void Tick() { form_.Tick(); }

  void Change(std::int16_t index, std::int16_t position) {
    Drag(index, position);
    Release(index);
  }
  // Presses the thumb, then moves it to the position, as a mouse move along
  // the track does (the exact position, which pixels cannot always reach).
  void Drag(std::int16_t index, std::int16_t position) {
    ScrollBar* bar = Faceplate(index);
    if (!bar->isSliderDown()) Mouse(bar, QEvent::MouseButtonPress, Thumb(bar), Qt::LeftButton);
    ASSERT_TRUE(bar->isSliderDown());
    bar->setSliderPosition(bar->orientation() == Qt::Vertical ? -position : position);
  }
  void Release(std::int16_t index) {
    ScrollBar* bar = Faceplate(index);
    Mouse(bar, QEvent::MouseButtonRelease, Thumb(bar), Qt::NoButton);
    ASSERT_FALSE(bar->isSliderDown());
  }
  void Tune(TuningSlider slider, std::int16_t position) {
    auto* bar = form_.findChild<ScrollBar*>(
        QStringLiteral("HScroll%1").arg(static_cast<int>(slider) + 1));
    ASSERT_NE(bar, nullptr);
    Mouse(bar, QEvent::MouseButtonPress, Thumb(bar), Qt::LeftButton);
    bar->setSliderPosition(position);
    Mouse(bar, QEvent::MouseButtonRelease, Thumb(bar), Qt::NoButton);
  }
  void ClickAuto() { Click("Command1"); }
  void ClickManual() { Click("Command2"); }

 private:
  ScrollBar* Faceplate(std::int16_t index) {
    auto* bar = form_.findChild<ScrollBar*>(QStringLiteral("VScroll1(%1)").arg(index));
    EXPECT_NE(bar, nullptr) << "VScroll1(" << index << ")";
    return bar;
  }
  void Click(const char* name) {
    auto* button = form_.findChild<QAbstractButton*>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
  }

  Form1 form_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Window, PanelContract, WindowDriver);

}  // namespace
}  // namespace tarnwick::testing
