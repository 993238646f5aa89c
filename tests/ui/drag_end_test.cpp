// A press on a slider ends however the operator ends it, and its change
// handling runs: the release, a second button, a right click (whose context
// menu would otherwise take the release), Escape (which puts the thumb
// back), the focus going to another control or window, the window hidden.
// Afterwards the tick moves the manual-output slider in AUTO again.
#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

#include <gtest/gtest.h>

#include "tests/ui/ui_test_helpers.h"
#include "ui/form1.h"
#include "ui/form2.h"

namespace tarnwick::ui {
namespace {

using testing::Thumb;
using testing::WindowMove;
using testing::WindowPress;
using testing::WindowRelease;

enum class End { Release, SecondButton, RightClick, MenuKey, Escape, FocusElsewhere, OtherWindowActive, WindowHidden };

const char* NameOf(End end) {
  switch (end) {
    case End::Release: return "Release";
    case End::SecondButton: return "SecondButton";
    case End::RightClick: return "RightClick";
    case End::MenuKey: return "MenuKey";
    case End::Escape: return "Escape";
    case End::FocusElsewhere: return "FocusElsewhere";
    case End::OtherWindowActive: return "OtherWindowActive";
    case End::WindowHidden: return "WindowHidden";
  }
  return "?";
}

// Position for a percentage, to the nearest integer with halves to the even
// neighbour: where the tick puts the manual-output slider.
int PositionFor(float percent) { return static_cast<int>(std::nearbyint(percent * 10.0)); }

class DragEnd : public ::testing::TestWithParam<End> {
 protected:
  void SetUp() override {
    form = std::make_unique<Form1>();
    ASSERT_TRUE(testing::ShowStopped(*form));
    form->activateWindow();
    (void)QTest::qWaitForWindowActive(form.get());
  }
  void TearDown() override {
    if (Form2* window = DescriptionWindow()) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Presses the left button on the thumb and moves it by dy pixels; returns
  // where the mouse is.
  QPoint Drag(ScrollBar* bar, int dy) {
    const QPoint thumb = Thumb(bar);
    WindowPress(bar, Qt::LeftButton, thumb);
    leftDown = true;
    WindowMove(bar, thumb + QPoint(0, dy / 2));
    WindowMove(bar, thumb + QPoint(0, dy));
    return thumb + QPoint(0, dy);
  }

  // Ends the hold in the way under test; the left button is still down
  // afterwards, except after the plain release.
  void EndBy(End end, ScrollBar* bar, QPoint at) {
    switch (end) {
      case End::Release:
        WindowRelease(bar, Qt::LeftButton, at);
        leftDown = false;
        break;
      case End::SecondButton:
        WindowPress(bar, Qt::MiddleButton, at);
        WindowRelease(bar, Qt::MiddleButton, at);
        break;
      case End::RightClick: {
        // Should a context menu open, the left button is let go while it is
        // open (it takes that release) and the menu is then closed.
        bool menuShown = false;
        QTimer::singleShot(0, [&] {
          if (QWidget* popup = QApplication::activePopupWidget()) {
            menuShown = true;
            WindowRelease(bar, Qt::LeftButton, at);
            leftDown = false;
            popup->close();
          }
        });
        WindowPress(bar, Qt::RightButton, at);
        WindowRelease(bar, Qt::RightButton, at);
        QCoreApplication::processEvents();
        EXPECT_FALSE(menuShown) << "a context menu opened in the middle of a drag";
        break;
      }
      case End::MenuKey: {  // the keyboard's menu key: a context menu request on the bar
        bool menuShown = false;
        QTimer::singleShot(0, [&] {
          if (QWidget* popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
          }
        });
        QContextMenuEvent request(QContextMenuEvent::Keyboard, bar->rect().center(),
                                  bar->mapToGlobal(bar->rect().center()));
        QApplication::sendEvent(bar, &request);
        QCoreApplication::processEvents();
        EXPECT_FALSE(menuShown) << "a context menu opened in the middle of a drag";
        break;
      }
      case End::Escape:
        QTest::keyClick(bar, Qt::Key_Escape);
        break;
      case End::FocusElsewhere:
        ASSERT_TRUE(bar->hasFocus());
        form->Widget("Command3")->setFocus();
        break;
      case End::OtherWindowActive:
        ShowDescriptionWindow();
        (void)QTest::qWaitForWindowActive(DescriptionWindow());
        break;
      case End::WindowHidden:
        form->hide();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        break;
    }
  }
  void LetGo(ScrollBar* bar, QPoint at) {
    if (leftDown) WindowRelease(bar, Qt::LeftButton, at);
    leftDown = false;
  }

  SimulationState& s() { return form->State(); }
  std::unique_ptr<Form1> form;
  bool leftDown = false;
};

TEST_P(DragEnd, TheHoldEndsWithItsChangeAndTheControllerMovesTheThumbAgain) {
  const End end = GetParam();
  form->Slider("HScroll1")->SetPosition(100);  // gain 10: the output stays at 100 %
  QTest::mouseClick(form->Widget("Command1"), Qt::LeftButton);
  form->Tick();
  ASSERT_TRUE(s().AutoMode);

  // The outlet valve slider: its change handling writes the new opening at
  // the end of the drag, or keeps the old one when Escape puts it back.
  ScrollBar* outlet = form->Slider("VScroll1(0)");
  QPoint at = Drag(outlet, -30);
  ASSERT_TRUE(outlet->Held());
  const std::int16_t dragged = outlet->Position();
  ASSERT_GT(dragged, 0);
  EXPECT_EQ(s().OutletValvePosition, 0);  // nothing changes during a drag
  EndBy(end, outlet, at);
  EXPECT_FALSE(outlet->Held());
  EXPECT_FALSE(outlet->isSliderDown());
  const std::int16_t expected = end == End::Escape ? 0 : dragged;
  EXPECT_EQ(outlet->Position(), expected);
  EXPECT_EQ(s().OutletValvePosition, static_cast<float>(expected / 10.0));
  LetGo(outlet, at);
  EXPECT_EQ(outlet->Position(), expected);  // the late release changes nothing
  if (Form2* window = DescriptionWindow()) window->close();
  form->activateWindow();
  (void)QTest::qWaitForWindowActive(form.get());

  // The manual-output slider in AUTO: dragged away from the controller's
  // output, let go in the way under test; the next tick puts it back.
  ScrollBar* mv = form->Slider("VScroll1(1)");
  ASSERT_EQ(mv->Position(), PositionFor(s().ValveDemand));
  at = Drag(mv, 40);
  ASSERT_LT(mv->Position(), 1000);
  EndBy(end, mv, at);
  EXPECT_FALSE(mv->Held());
  LetGo(mv, at);
  form->Tick();
  EXPECT_EQ(s().ValveDemand, 100);
  EXPECT_EQ(mv->Position(), PositionFor(s().ValveDemand));
}

// While the mouse holds a slider's thumb, the keys and the wheel change
// nothing: neither the thumb (which stays under the pointer) nor the value,
// which the drag decides when it ends. Escape alone acts: it puts the thumb
// back.
TEST(KeysDuringADrag, ChangeNothingUntilTheDragEnds) {
  Form1 form;
  ASSERT_TRUE(testing::ShowStopped(form));
  SimulationState& s = form.State();
  const struct {
    const char* slider;
    float SimulationState::*field;
    double scale;  // field = position x scale
    QPoint move;   // the drag, towards higher positions
  } cases[] = {
      {"VScroll1(2)", &SimulationState::SetPoint, 0.1, QPoint(0, -40)},
      {"HScroll1", &SimulationState::Gain, 0.1, QPoint(20, 0)},
  };
  const Qt::Key keys[] = {Qt::Key_Up,   Qt::Key_Down,   Qt::Key_Left, Qt::Key_Right,
                          Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
  for (const auto& c : cases) {
    ScrollBar* bar = form.Slider(c.slider);
    bar->setFocus();
    const float before = s.*c.field;
    const QPoint at = Thumb(bar) + c.move;
    WindowPress(bar, Qt::LeftButton, Thumb(bar));
    WindowMove(bar, at);
    ASSERT_TRUE(bar->Dragging()) << c.slider;
    const std::int16_t held = bar->Position();
    for (Qt::Key key : keys) {
      QTest::keyClick(bar, key);
      EXPECT_EQ(bar->Position(), held) << c.slider << " key " << key;
      EXPECT_EQ(s.*c.field, before) << c.slider << " key " << key;
      EXPECT_TRUE(bar->Dragging()) << c.slider << " key " << key;
    }
    for (const QPoint angle : {QPoint(0, 120), QPoint(0, -120), QPoint(120, 0), QPoint(-120, 0)}) {
      const QPointF centre(bar->width() / 2.0, bar->height() / 2.0);
      QWheelEvent wheel(centre, bar->mapToGlobal(centre), QPoint(), angle, Qt::LeftButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(bar, &wheel);
      EXPECT_EQ(bar->Position(), held) << c.slider << " wheel " << angle.x() << "," << angle.y();
      EXPECT_EQ(s.*c.field, before) << c.slider << " wheel " << angle.x() << "," << angle.y();
    }
    WindowMove(bar, at);  // the pointer has not moved: nor has the thumb
    EXPECT_EQ(bar->Position(), held) << c.slider;
    WindowRelease(bar, Qt::LeftButton, at);
    EXPECT_EQ(bar->Position(), held) << c.slider;
    EXPECT_FLOAT_EQ(s.*c.field, static_cast<float>(held * c.scale)) << c.slider;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, DragEnd,
                         ::testing::Values(End::Release, End::SecondButton, End::RightClick, End::MenuKey, End::Escape,
                                           End::FocusElsewhere, End::OtherWindowActive, End::WindowHidden),
                         [](const ::testing::TestParamInfo<End>& param) { return NameOf(param.param); });

}  // namespace
}  // namespace tarnwick::ui
