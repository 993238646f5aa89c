// Helpers of the window tests: the main window shown with its timer stopped
// (the tests tick by hand), and mouse input that QTest does not offer: the
// thumb of a scroll bar, and press, move and release as separate events.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "ui/form1.h"
#include "ui/toolkit/scroll_bar.h"

namespace tarnwick::ui::testing {

// Loads and shows the window with its timer stopped; false if it was never
// exposed.
inline bool ShowStopped(Form1& form) {
  form.Load();
  form.Timer1().stop();
  form.show();
  return QTest::qWaitForWindowExposed(&form);
}

// A part of the scroll bar (thumb, arrow button, ...), in its own pixels.
inline QRect PartRect(ScrollBar* bar, QStyle::SubControl part) {
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

// Centre of the scroll bar's thumb, in its own pixels.
inline QPoint Thumb(ScrollBar* bar) { return PartRect(bar, QStyle::SC_ScrollBarSlider).center(); }

// One left-button mouse event at a point of the widget.
inline void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Mouse input through the window, as the window system delivers it: the
// widget under a press keeps the later events of the gesture (a second
// button included), and a right press asks that widget for a context menu.
// `at` is in the widget's own pixels.
inline QPoint InWindow(QWidget* widget, QPoint at) { return widget->mapTo(widget->window(), at); }
inline void WindowPress(QWidget* widget, Qt::MouseButton button, QPoint at) {
  QTest::mousePress(widget->window()->windowHandle(), button, {}, InWindow(widget, at));
}
inline void WindowRelease(QWidget* widget, Qt::MouseButton button, QPoint at) {
  QTest::mouseRelease(widget->window()->windowHandle(), button, {}, InWindow(widget, at));
}
inline void WindowMove(QWidget* widget, QPoint at) {
  QTest::mouseMove(widget->window()->windowHandle(), InWindow(widget, at));
}

}  // namespace tarnwick::ui::testing
