/*
 * Exposes each ScrollBar to assistive technology as a slider whose value, range and step are in
 * readout units. The factory hands Qt a SliderAccessible for every ScrollBar once
 * InstallSliderAccessibility has run. Reads map the bar's positions through AccessibleValue and
 * AccessibleText. Writes, whether a value set from outside or an Increase or Decrease action, go
 * to a position and then through SetPosition. That means they are dropped during a drag and fire
 * changed() only when the position moves.
 */
#include "ui/toolkit/slider_accessible.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <cmath>

#include "ui/toolkit/scroll_bar.h"

namespace tarnwick::ui {

namespace {

class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit SliderAccessible(ScrollBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // Handing out the value interface here is what makes the current, minimum, maximum and step
    // queries below reachable.
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);  // the action interface among others
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return Bar().AccessibleText(Bar().Position());
    return QAccessibleWidget::text(kind);
  }

  // Value: during a drag the thumb's place, as the readout will show it.
  QVariant currentValue() const override { return Bar().AccessibleValue(Bar().Position()); }
  QVariant minimumValue() const override { return Bar().AccessibleValue(Bar().LowPosition()); }
  QVariant maximumValue() const override { return Bar().AccessibleValue(Bar().HighPosition()); }
  QVariant minimumStepSize() const override { return ValueStep(Bar()); }
  // A value that does not convert to a number, or is not finite, leaves the bar untouched.
  void setCurrentValue(const QVariant& value) override {
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    if (!isNumber) return;
    if (const std::optional<int> position = PositionForValue(Bar(), number)) {
      Bar().SetPosition(static_cast<std::int16_t>(*position));  // fires changed() if it moved
    }
  }

  // Actions: Increase raises the value by one arrow click, Decrease lowers it.
  QStringList actionNames() const override {
    return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
  }
  QString localizedActionDescription(const QString& name) const override {
    if (name == increaseAction()) return QStringLiteral("Raise by one step");
    if (name == decreaseAction()) return QStringLiteral("Lower by one step");
    return QAccessibleWidget::localizedActionDescription(name);
  }
  // Steps are in raw positions (singleStep) and are clamped to the ends, so Increase at
  // HighPosition passes the same position and SetPosition does nothing.
  void doAction(const QString& name) override {
    ScrollBar& bar = Bar();
    const int step = bar.singleStep();
    if (name == increaseAction()) {
      bar.SetPosition(static_cast<std::int16_t>(std::min(bar.Position() + step, bar.HighPosition())));
    } else if (name == decreaseAction()) {
      bar.SetPosition(static_cast<std::int16_t>(std::max(bar.Position() - step, bar.LowPosition())));
    } else {
      QAccessibleWidget::doAction(name);
    }
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    const bool vertical = Bar().orientation() == Qt::Vertical;
    if (name == increaseAction()) return {vertical ? QStringLiteral("Up") : QStringLiteral("Right")};
    if (name == decreaseAction()) return {vertical ? QStringLiteral("Down") : QStringLiteral("Left")};
    return QAccessibleWidget::keyBindingsForAction(name);
  }

 private:
  // widget() is the ScrollBar given to the constructor, which the factory guarantees.
  ScrollBar& Bar() const { return *static_cast<ScrollBar*>(widget()); }
};

QAccessibleInterface* SliderFactory(const QString& className, QObject* object) {
  // The class name is compared before the cast. Any other object gets null from here, leaving its
  // interface to Qt's other factories.
  if (className == QLatin1String(ScrollBar::staticMetaObject.className())) {
    if (auto* bar = qobject_cast<ScrollBar*>(object)) return new SliderAccessible(bar);
  }
  return nullptr;
}

}  // namespace

void InstallSliderAccessibility() {
  // A function-local static is initialised once, so repeated calls install the factory only once.
  static const bool installed = [] {
    QAccessible::installFactory(SliderFactory);
    return true;
  }();
  (void)installed;
}

double ValueStep(const ScrollBar& bar) { return bar.AccessibleStep(); }

std::optional<int> PositionForValue(const ScrollBar& bar, double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // Beyond an end, the end itself, as a stock slider takes it.
  const int low = bar.LowPosition(), high = bar.HighPosition();
  if (value < bar.AccessibleValue(low)) return low;
  if (value > bar.AccessibleValue(high)) return high;
  const int current = bar.Position();
  // Starting from the current position and replacing only on a strictly smaller distance gives the
  // tie rules. With identity values, 3.5 from position 5 picks 3 over 4.
  int best = current;
  double bestDistance = std::abs(bar.AccessibleValue(current) - value);
  // Every position in the range is tried, each through AccessibleValue, so the cost grows with the
  // range's size.
  for (int position = low; position <= high; ++position) {
    const double distance = std::abs(bar.AccessibleValue(position) - value);
    if (distance < bestDistance) {
      best = position;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace tarnwick::ui
