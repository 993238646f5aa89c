// Every slider, button and readout can be found and heard with a screen
// reader, and reached with Tab in a sensible order.
#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/ui/ui_test_helpers.h"
#include "ui/form1.h"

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
    if (QString::fromLatin1(row.name) == "Text22") continue;  // the lag box's caption reads itself
    QAccessibleInterface* item = QAccessible::queryAccessibleInterface(form.Widget(row.name));
    EXPECT_FALSE(item->text(QAccessible::Name).isEmpty()) << row.name;
  }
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
