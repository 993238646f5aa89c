// Every slider, button and readout can be found and heard with a screen
// reader, and reached with Tab in a sensible order.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QTest>
#include <limits>

#include <gtest/gtest.h>

#include "tests/ui/ui_test_helpers.h"
#include "ui/form1.h"
#include "ui/form2.h"

namespace tarnwick::ui {
namespace {

TEST(Accessibility, NamesAndDescriptionsOfTheControls) {
  Form1 form;
  ASSERT_TRUE(testing::ShowStopped(form));
  EXPECT_FALSE(form.windowIcon().isNull());  // the taskbar shows the program's icon
  const struct {
    const char* element;
    const char* name;
  } expected[] = {
      {"VScroll1(2)", "Set point, percent"}, {"VScroll1(1)", "Manual output, percent"},
      {"VScroll1(0)", "Outlet valve opening, percent"}, {"HScroll1", "Gain"},
      {"HScroll2", "Integral time, seconds"}, {"HScroll3", "Derivative time, seconds"},
      {"Text15", "Controller output, percent"}, {"Text3", "Measured value, percent"},
      {"Command1", "AUTO"}, {"Command2", "MAN"}, {"Text4", "Controller mode"},
  };
  for (const auto& e : expected) {
    QAccessibleInterface* item = QAccessible::queryAccessibleInterface(form.Widget(e.element));
    ASSERT_NE(item, nullptr) << e.element;
    EXPECT_EQ(item->text(QAccessible::Name), e.name) << e.element;
    EXPECT_FALSE(item->text(QAccessible::Description).isEmpty()) << e.element;
  }
  // Every control the operator uses or reads has a name.
  for (const ElementSpec& row : Form1Layout()) {
    if (row.kind != ElementKind::TextBox && row.kind != ElementKind::Button &&
        row.kind != ElementKind::HScroll && row.kind != ElementKind::VScroll) {
      continue;
    }
    QAccessibleInterface* item = QAccessible::queryAccessibleInterface(form.Widget(row.name));
    EXPECT_FALSE(item->text(QAccessible::Name).isEmpty()) << row.name;
  }
}

TEST(Accessibility, TheDescriptionWindowIsNamed) {
  ShowDescriptionWindow();
  Form2* window = DescriptionWindow();
  ASSERT_NE(window, nullptr);
  for (QWidget* widget : {static_cast<QWidget*>(window->Text1()), static_cast<QWidget*>(window->Command1())}) {
    QAccessibleInterface* item = QAccessible::queryAccessibleInterface(widget);
    EXPECT_FALSE(item->text(QAccessible::Name).isEmpty()) << widget->objectName().toStdString();
    EXPECT_FALSE(item->text(QAccessible::Description).isEmpty()) << widget->objectName().toStdString();
  }
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The sliders as a screen reader sees them: values in the units of their
// readouts, Increase raising them, and values set through the interface
// taking the same way as the operator's moves, bad ones refused.
class SliderAccessibility : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(testing::ShowStopped(form)); }
  QAccessibleInterface* Item(const char* name) {
    return QAccessible::queryAccessibleInterface(form.Widget(name));
  }
  QAccessibleValueInterface* Value(const char* name) { return Item(name)->valueInterface(); }
  QString Readout(const char* name) { return qobject_cast<QLineEdit*>(form.Widget(name))->text(); }
  SimulationState& s() { return form.State(); }
  Form1 form;
};

TEST_F(SliderAccessibility, ValuesRangesAndStepsInTheReadoutsUnits) {
  const struct {
    const char* slider;
    double value, minimum, maximum;
    const char* text;
  } cases[] = {
      // The start positions: gain 2, integral Off, derivative 0, set point
      // 50 %, manual output and outlet valve 0 %.
      {"HScroll1", 2, 0, 10, "2"},
      {"HScroll2", 50, 0.1, 50, "Off"},
      {"HScroll3", 0, 0, 10, "0"},
      {"VScroll1(2)", 50, 0, 100, "50"},
      {"VScroll1(1)", 0, 0, 100, "0"},
      {"VScroll1(0)", 0, 0, 100, "0"},
  };
  for (const auto& c : cases) {
    QAccessibleInterface* item = Item(c.slider);
    ASSERT_NE(item, nullptr) << c.slider;
    EXPECT_EQ(item->role(), QAccessible::Slider) << c.slider;
    QAccessibleValueInterface* value = item->valueInterface();
    ASSERT_NE(value, nullptr) << c.slider;
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), c.value) << c.slider;
    EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), c.minimum) << c.slider;
    EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), c.maximum) << c.slider;
    EXPECT_DOUBLE_EQ(value->minimumStepSize().toDouble(), 0.1) << c.slider;  // one arrow click
    EXPECT_EQ(item->text(QAccessible::Value), c.text) << c.slider;
  }
  // Near the ends of the integral time: 0.1 s at both of the two lowest
  // positions, 49.9 s just before Off.
  ScrollBar* integral = form.Slider("HScroll2");
  for (const auto& [position, seconds, text] :
       {std::tuple{0, 0.1, "0.1"}, std::tuple{1, 0.1, "0.1"}, std::tuple{499, 49.9, "49.9"}}) {
    integral->SetPosition(static_cast<std::int16_t>(position));
    EXPECT_DOUBLE_EQ(Value("HScroll2")->currentValue().toDouble(), seconds) << position;
    EXPECT_EQ(Item("HScroll2")->text(QAccessible::Value), text) << position;
  }
}

TEST_F(SliderAccessibility, IncreaseRaisesAndDecreaseLowersByOneClick) {
  const struct {
    const char* slider;
    const char* action;
    std::int16_t position;  // afterwards
  } cases[] = {
      {"VScroll1(2)", "increase", 501}, {"VScroll1(2)", "decrease", 500}, {"VScroll1(0)", "increase", 1},
      {"VScroll1(0)", "decrease", 0},   {"VScroll1(0)", "decrease", 0},   {"HScroll1", "increase", 21},
      {"HScroll1", "decrease", 20},     {"HScroll2", "increase", 500},    {"HScroll2", "decrease", 499},
  };
  for (const auto& c : cases) {
    QAccessibleActionInterface* actions = Item(c.slider)->actionInterface();
    ASSERT_NE(actions, nullptr) << c.slider;
    const QString name = QString::fromLatin1(c.action) == "increase" ? QAccessibleActionInterface::increaseAction()
                                                                     : QAccessibleActionInterface::decreaseAction();
    EXPECT_TRUE(actions->actionNames().contains(name)) << c.slider;
    actions->doAction(name);
    EXPECT_EQ(form.Slider(c.slider)->Position(), c.position) << c.slider << " " << c.action;
  }
  // Each went through the change handling.
  EXPECT_EQ(s().SetPoint, 50);
  EXPECT_EQ(s().Gain, 2);
  EXPECT_EQ(s().IntegralTime, 49.9f);
  EXPECT_EQ(Readout("Text7"), "49.9");
  EXPECT_EQ(Readout("Text1(0)"), "0");
}

TEST_F(SliderAccessibility, ASetValueTakesTheOperatorsWay) {
  Value("VScroll1(2)")->setCurrentValue(60.0);
  EXPECT_EQ(form.Slider("VScroll1(2)")->Position(), 600);
  EXPECT_EQ(s().SetPoint, 60);
  Value("VScroll1(0)")->setCurrentValue(100.0);
  EXPECT_EQ(s().OutletValvePosition, 100);
  EXPECT_EQ(Readout("Text2(0)"), "100");
  Value("VScroll1(1)")->setCurrentValue(15.9);  // MANUAL: the demand follows
  EXPECT_EQ(s().ValveDemand, 15.9f);
  Value("HScroll1")->setCurrentValue(2.5);
  EXPECT_EQ(s().Gain, 2.5f);
  EXPECT_EQ(Readout("Text6"), "2.5");
  Value("HScroll2")->setCurrentValue(QStringLiteral("12.5"));  // a number in text
  EXPECT_EQ(s().IntegralTime, 12.5f);
  EXPECT_EQ(Readout("Text7"), "12.5");
  Value("HScroll2")->setCurrentValue(50.0);
  EXPECT_EQ(s().IntegralTime, 10000);
  EXPECT_EQ(Readout("Text7"), "Off");
  Value("HScroll3")->setCurrentValue(10.0);
  EXPECT_EQ(s().DerivativeTime, 10);
}

TEST_F(SliderAccessibility, NonNumbersAreRefused) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const QVariant bad[] = {kNaN, kInf, -kInf, QStringLiteral("fast"), QVariant()};
  for (const char* slider : {"HScroll1", "HScroll2", "HScroll3", "VScroll1(2)", "VScroll1(1)", "VScroll1(0)"}) {
    ScrollBar* bar = form.Slider(slider);
    const std::int16_t before = bar->Position();
    for (const QVariant& value : bad) {
      Value(slider)->setCurrentValue(value);
      EXPECT_EQ(bar->Position(), before) << slider << " " << value.toString().toStdString();
    }
  }
  EXPECT_EQ(s().IntegralTime, 10000);  // still Off
}

// A finite value beyond an end of the range sets that end, as a stock
// slider does; within the range the nearest position.
TEST_F(SliderAccessibility, ValuesBeyondTheRangeSetItsEnds) {
  const struct {
    const char* slider;
    std::int16_t from;  // position before
    double value;
    std::int16_t position;  // afterwards
  } cases[] = {
      {"HScroll1", 50, -1, 0},      {"HScroll1", 50, 1e308, 100},  {"HScroll1", 50, -1e308, 0},
      {"HScroll1", 50, 10.04, 100}, {"HScroll1", 50, 10.2, 100},   {"HScroll2", 250, 0.04, 0},
      {"HScroll2", 250, 50.06, 500}, {"HScroll2", 250, -1, 0},      {"HScroll3", 50, 11, 100},
      {"VScroll1(2)", 500, 150, 1000}, {"VScroll1(2)", 500, -0.06, 0}, {"VScroll1(1)", 500, 100.06, 1000},
      {"VScroll1(0)", 500, -5, 0},
  };
  for (const auto& c : cases) {
    ScrollBar* bar = form.Slider(c.slider);
    bar->SetPosition(c.from);
    Value(c.slider)->setCurrentValue(c.value);
    EXPECT_EQ(bar->Position(), c.position) << c.slider << " set " << c.value;
  }
  // Through the change handling: the gain and the set point at their ends,
  // the integral time at its shortest, 0.1 s.
  EXPECT_EQ(s().Gain, 10);
  EXPECT_EQ(s().SetPoint, 0);
  EXPECT_EQ(s().IntegralTime, 0.1f);
  Value("VScroll1(2)")->setCurrentValue(150.0);
  EXPECT_EQ(s().SetPoint, 100);
  EXPECT_EQ(Readout("Text6"), "10");
}

// With a screen reader listening, Qt makes (and keeps) a control's accessible
// interface at the control's first event, while the window is being built.
// Even then every slider is a slider in its readout's units. (Run alone, as
// ctest does: in one process the first window built decides it.)
TEST(Accessibility, SlidersAreSlidersFromTheirFirstEvent) {
  QAccessible::setActive(true);
  const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(
      [](QAccessibleEvent* event) { (void)event->accessibleInterface(); });
  {
    Form1 form;
    for (const char* name : {"HScroll1", "HScroll2", "HScroll3", "VScroll1(0)", "VScroll1(1)", "VScroll1(2)"}) {
      QAccessibleInterface* item = QAccessible::queryAccessibleInterface(form.Widget(name));
      EXPECT_EQ(item->role(), QAccessible::Slider) << name;
      ASSERT_NE(item->valueInterface(), nullptr) << name;
      EXPECT_GE(item->valueInterface()->minimumValue().toDouble(), 0) << name;
    }
  }
  QAccessible::installUpdateHandler(previous);
  QAccessible::setActive(false);
}

TEST(Accessibility, TabReachesSlidersAndButtonsInOrder) {
  Form1 form;
  ASSERT_TRUE(testing::ShowStopped(form));
  const QStringList order = {"HScroll1", "HScroll2",  "HScroll3", "VScroll1(2)", "VScroll1(1)",
                             "Command1", "Command2", "VScroll1(0)", "Command3"};
  QStringList reached;
  QWidget* widget = form.Widget("HScroll1");
  for (int step = 0; step < 200 && reached.size() < order.size(); ++step) {
    if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled() &&
        !widget->objectName().isEmpty()) {
      reached << widget->objectName();
    }
    widget = widget->nextInFocusChain();
  }
  EXPECT_EQ(reached, order);
}

}  // namespace
}  // namespace tarnwick::ui
