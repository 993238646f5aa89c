// Reliability of the running window: a seeded storm of operator actions
// with the real 250 ms timer running, and a tick made slow on purpose.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>
#include <random>

#include <gtest/gtest.h>

#include "tests/sim/invariants.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "tests/ui/ui_test_helpers.h"

namespace tarnwick::ui {
namespace {

using testing::Thumb;
using testing::WindowMove;
using testing::WindowPress;
using testing::WindowRelease;

// Records the time of every tick and checks the state after each: the
// model's invariants, then whatever else the test asks (`check`, empty
// when all is well).
struct TickLog {
  QElapsedTimer clock;
  std::vector<qint64> times;  // ms since start
  std::string broken;
  std::function<std::string()> check;
  void Attach(Form1& form) {
    clock.start();
    form.afterTick = [this, &form] {
      times.push_back(clock.elapsed());
      if (broken.empty()) {
        std::string what = CheckInvariants(form.State());
        if (what.empty() && check) what = check();
        if (!what.empty()) broken = "tick " + std::to_string(times.size()) + ": " + what;
      }
    };
  }
  qint64 WorstInterval() const {
    qint64 worst = 0;
    for (std::size_t i = 1; i < times.size(); ++i) worst = std::max(worst, times[i] - times[i - 1]);
    return worst;
  }
  long IntervalsOver(qint64 limit) const {
    long count = 0;
    for (std::size_t i = 1; i < times.size(); ++i) count += times[i] - times[i - 1] > limit;
    return count;
  }
};

// Closes the context menu that a right click opened, once its event loop
// runs, as an operator would after a look at it.
void CloseMenuSoon() {
  QTimer::singleShot(0, qApp, [] {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
}

// A clipboard that offers data without a single format, as an X11
// clipboard that nobody owns does.
void EmptyClipboard() { QGuiApplication::clipboard()->setMimeData(new QMimeData); }

class Storm {
 public:
  Storm(Form1& form, std::uint64_t seed) : form_(form), random_(seed) {
    const char* names[] = {"HScroll1", "HScroll2", "HScroll3", "VScroll1(0)", "VScroll1(1)", "VScroll1(2)"};
    for (const char* name : names) sliders_.push_back(form.Slider(name));
    for (const char* name : {"Text6", "Text16", "Text2(2)", "Text5", "Text12", "Text22"}) {
      readouts_.push_back(form.Widget(name));
    }
    for (const char* name : {"Command1", "Command2", "Picture1", "Picture3", "Frame5"}) {
      others_.push_back(form.Widget(name));
    }
  }
  ~Storm() {
    if (dragging_) WindowRelease(dragging_, Qt::LeftButton, dragAt_);
  }

  void Act() {
    ++actions_;
    if (dragging_) {  // a drag in progress moves on or ends, one way or another
      switch (Pick(8)) {
        case 0: EndDrag(); break;
        case 1: {  // a right click: the drag ends and no menu opens
          // Should a menu open, the operator lets go of the left button
          // while it is up (the menu takes that release), then closes it.
          ScrollBar* bar = dragging_;
          QTimer::singleShot(0, qApp, [this, bar] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
              if (dragging_ == bar) EndDrag();
              popup->close();
            }
          });
          WindowPress(bar, Qt::RightButton, dragAt_);
          WindowRelease(bar, Qt::RightButton, dragAt_);
          if (dragging_) EndDrag();
          break;
        }
        case 2:  // a middle click
          WindowPress(dragging_, Qt::MiddleButton, dragAt_);
          WindowRelease(dragging_, Qt::MiddleButton, dragAt_);
          EndDrag();
          break;
        default: {
          const int d = static_cast<int>(Pick(41)) - 20;
          dragAt_ += dragging_->orientation() == Qt::Vertical ? QPoint(0, d) : QPoint(d, 0);
          WindowMove(dragging_, dragAt_);
        }
      }
      return;
    }
    ScrollBar* bar = sliders_[Pick(sliders_.size())];
    const bool vertical = bar->orientation() == Qt::Vertical;
    const int length = vertical ? bar->height() : bar->width();
    auto along = [&](int at) {
      return vertical ? QPoint(bar->width() / 2, at) : QPoint(at, bar->height() / 2);
    };
    switch (Pick(16)) {
      case 0: QTest::mouseClick(bar, Qt::LeftButton, {}, along(3)); break;           // arrow
      case 1: QTest::mouseClick(bar, Qt::LeftButton, {}, along(length - 3)); break;  // arrow
      case 2: QTest::mouseClick(bar, Qt::LeftButton, {}, along(static_cast<int>(Pick(length)))); break;
      case 3:  // press on the thumb: a drag begins
        dragAt_ = Thumb(bar);
        dragging_ = bar;  // a tick may run before the press returns
        WindowPress(bar, Qt::LeftButton, dragAt_);
        if (!bar->Dragging()) EndDrag();  // the press missed the thumb
        break;
      case 4: QTest::mouseClick(form_.Widget("Command1"), Qt::LeftButton); break;
      case 5: QTest::mouseClick(form_.Widget("Command2"), Qt::LeftButton); break;
      case 6: QTest::mouseClick(form_.Widget("Picture3"), Qt::LeftButton); break;
      case 7: QTest::mouseClick(form_.Widget("Picture6"), Qt::LeftButton); break;
      case 8: ShowDescriptionWindow(); break;
      case 9:
        if (Form2* window = DescriptionWindow()) window->close();
        break;
      case 10: QTest::keyClick(readouts_[Pick(readouts_.size())], static_cast<char>('0' + Pick(10))); break;
      case 12: {  // a paste with an empty clipboard, by key or middle click
        EmptyClipboard();
        QWidget* box = TextBox();
        switch (Pick(3)) {
          case 0: QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); break;
          case 1: QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier); break;
          default: Click(box, Qt::MiddleButton);
        }
        break;
      }
      case 13:  // right click: a context menu where the control has one
        CloseMenuSoon();
        Click(Target(), Qt::RightButton);
        break;
      case 14: Click(Target(), Qt::MiddleButton); break;
      default: {
        static const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                                       Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
        QTest::keyClick(bar, keys[Pick(8)]);
      }
    }
  }
  long Actions() const { return actions_; }
  // The slider the storm's left button holds, if any.
  const ScrollBar* Dragging() const { return dragging_; }
  // True while the storm holds a button on the widget: a drag, or a click
  // between its press and its release (the window's events, and with them a
  // tick, are processed in between).
  bool Holds(const QWidget* widget) const { return widget == dragging_ || widget == clicking_; }

 private:
  std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  void EndDrag() {
    WindowRelease(dragging_, Qt::LeftButton, dragAt_);
    dragging_ = nullptr;
  }
  // A text box: a readout, the lag box, or the description's text when open.
  QWidget* TextBox() {
    Form2* window = DescriptionWindow();
    if (window && Pick(3) == 0) return window->Text1();
    return readouts_[Pick(readouts_.size())];
  }
  // Anything the operator can point at in the main window.
  QWidget* Target() {
    switch (Pick(3)) {
      case 0: return sliders_[Pick(sliders_.size())];
      case 1: return readouts_[Pick(readouts_.size())];
      default: return others_[Pick(others_.size())];
    }
  }
  // A click through the window at a random point of the widget; inside a
  // text edit it lands on the viewport, as a real click does.
  void Click(QWidget* widget, Qt::MouseButton button) {
    const QPoint at(static_cast<int>(Pick(std::max(1, widget->width()))),
                    static_cast<int>(Pick(std::max(1, widget->height()))));
    if (widget->window() == &form_) {
      clicking_ = widget;
      WindowPress(widget, button, at);
      WindowRelease(widget, button, at);
      clicking_ = nullptr;
    } else {
      QTest::mouseClick(widget, button, {}, at);
    }
  }

  Form1& form_;
  std::mt19937_64 random_;
  std::vector<ScrollBar*> sliders_;
  std::vector<QWidget*> readouts_;
  std::vector<QWidget*> others_;
  ScrollBar* dragging_ = nullptr;
  const QWidget* clicking_ = nullptr;
  QPoint dragAt_;
  long actions_ = 0;
};

TEST(Storm, OperatorActionsWhileTheTimerRuns) {
  const int seconds = qEnvironmentVariableIsSet("TARNWICK_STORM_SECONDS")
                          ? qEnvironmentVariableIntValue("TARNWICK_STORM_SECONDS")
                          : 30;
  // The rhythm: no interval above 300 ms. These machines are shared, and a
  // bare sleep loop here already sees stalls of 40 ms and more from outside
  // the process, so one interval in twenty may exceed it, none 1 s: an
  // action or a tick of ours that held the loop up would make many late.
  // The sanitizer build runs several times slower and is given a wider limit.
  const qint64 maxInterval = qEnvironmentVariableIsSet("TARNWICK_STORM_MAX_INTERVAL_MS")
                                 ? qEnvironmentVariableIntValue("TARNWICK_STORM_MAX_INTERVAL_MS")
                                 : 300;
  Form1 form;
  form.showDescriptionWindow = ShowDescriptionWindow;
  TickLog log;
  form.Load();
  log.Attach(form);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  {
    Storm storm(form, 20261212);
    // After every tick: no slider is held but the one the storm drags, and
    // in AUTO the manual-output slider stands at the controller's output
    // (to the nearest position, halves to even) unless the storm holds it.
    ScrollBar* mv = form.Slider("VScroll1(1)");
    log.check = [&]() -> std::string {
      for (const char* name : {"HScroll1", "HScroll2", "HScroll3", "VScroll1(0)", "VScroll1(1)", "VScroll1(2)"}) {
        const ScrollBar* bar = form.Slider(name);
        if (bar->Held() && !storm.Holds(bar)) return std::string(name) + " held with no button on it";
      }
      const SimulationState& s = form.State();
      const long wanted = std::lround(std::nearbyint(s.ValveDemand * 10.0));
      if (s.AutoMode && !storm.Holds(mv) && mv->Position() != wanted) {
        return "manual output at " + std::to_string(mv->Position()) + ", controller at " + std::to_string(wanted);
      }
      return {};
    };
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < seconds * 1000) {
      // 2000 actions a second, between event processing.
      const long due = static_cast<long>(wall.elapsed() * 2);
      // Opening the description window can take tens of milliseconds; a
      // burst holds at most two actions, so a due tick is never held up long.
      for (int burst = 0; burst < 2 && storm.Actions() < due; ++burst) storm.Act();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const qint64 elapsed = log.clock.elapsed();
    const long late = log.IntervalsOver(maxInterval);
    std::printf("storm: %ld actions, %zu ticks in %lld ms, worst interval %lld ms, %ld over %lld ms\n",
                storm.Actions(), log.times.size(), static_cast<long long>(elapsed),
                static_cast<long long>(log.WorstInterval()), late, static_cast<long long>(maxInterval));
    EXPECT_GE(storm.Actions(), 1000L * seconds);
    EXPECT_GE(static_cast<qint64>(log.times.size()), elapsed / 250 - 1);
    EXPECT_LE(late, static_cast<long>(log.times.size() / 20));
    EXPECT_LE(log.WorstInterval(), 1000);
    EXPECT_TRUE(log.broken.empty()) << log.broken;
    log.check = nullptr;
  }
  QGuiApplication::clipboard()->clear();
  if (Form2* window = DescriptionWindow()) window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A tick that overruns by almost five intervals: the next tick comes late,
// and the ticks missed meanwhile are not made up in a burst afterwards. The
// timer takes up its rhythm again from the late tick, so the three ticks
// after it are due 250, 500 and 750 ms after it. A busy machine can only
// delay a tick, never bring one forward; made-up ticks would all come at
// once. So the three must span at least one and a half intervals, which
// leaves 375 ms for the machine to hold up the late tick's own recording.
TEST(Timer, ASlowTickDelaysTheNextAndNothingIsMadeUp) {
  constexpr qint64 kOverrunMs = 1200;
  Form1 form;
  TickLog log;
  form.Load();
  log.Attach(form);
  auto record = form.afterTick;
  form.afterTick = [&] {
    record();
    if (log.times.size() == 3) QThread::msleep(kOverrunMs);
  };
  QElapsedTimer wall;
  wall.start();
  while (log.times.size() < 7 && wall.elapsed() < 60'000) {  // the cap only ends a hang
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  ASSERT_GE(log.times.size(), 7u) << "a hang: fewer ticks than 7 in a minute";
  std::printf("slow tick: intervals");
  for (std::size_t i = 1; i < log.times.size(); ++i) {
    std::printf(" %lld", static_cast<long long>(log.times[i] - log.times[i - 1]));
  }
  std::printf(" ms\n");
  EXPECT_GE(log.times[3] - log.times[2], kOverrunMs);
  EXPECT_GE(log.times[6] - log.times[3], 250 * 3 / 2) << "ticks made up after the slow one";
}

}  // namespace
}  // namespace tarnwick::ui
