// Reliability of the running window: a seeded storm of operator actions
// with the real 250 ms timer running, and a tick made slow on purpose.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>
#include <QThread>
#include <QWheelEvent>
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

// Wheel notches over the middle of a widget, as Qt reports them: `angle`
// (0, 120) is one notch away from the user, (-120, 0) one to the right.
void Wheel(QWidget* widget, QPoint angle) {
  const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
  QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
}

const Qt::Key kSliderKeys[] = {Qt::Key_Up,     Qt::Key_Down,     Qt::Key_Left, Qt::Key_Right,
                               Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};

class Storm {
 public:
  Storm(Form1& form, std::uint64_t seed)
      : form_(form), random_(seed), longText_(QString(QStringLiteral("0123456789")).repeated(100'000)) {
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
      switch (Pick(9)) {
        case 0: EndDrag(); break;
        case 3: {  // a key or a wheel notch: the thumb stays under the pointer
          const std::int16_t held = dragging_->Position();
          if (Pick(2)) {
            QTest::keyClick(dragging_, kSliderKeys[Pick(8)]);
          } else {
            Wheel(dragging_, Pick(2) ? QPoint(Pick(2) ? 120 : -120, 0) : QPoint(0, Pick(2) ? 120 : -120));
          }
          if (dragging_->Dragging() && dragging_->Position() != held && broken_.empty()) {
            broken_ = "a key or the wheel moved the thumb of " + dragging_->objectName().toStdString() +
                      " during a drag";
          }
          break;
        }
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
    switch (Pick(19)) {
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
      case 11:  // a megabyte of one line, pasted by key
        QGuiApplication::clipboard()->setText(longText_);
        QTest::keyClick(TextBox(), Qt::Key_V, Qt::ControlModifier);
        break;
      case 15: Wheel(bar, QPoint(Pick(2) ? 120 : -120, 0)); break;  // sideways, left or right
      case 16: Wheel(bar, QPoint(0, Pick(2) ? 120 : -120)); break;  // away or towards
      case 13:  // right click: a context menu where the control has one
        CloseMenuSoon();
        Click(Target(), Qt::RightButton);
        break;
      case 14: Click(Target(), Qt::MiddleButton); break;
      default: QTest::keyClick(bar, kSliderKeys[Pick(8)]);
    }
  }
  long Actions() const { return actions_; }
  // What an action found wrong at once (a key that moved a held thumb).
  const std::string& Broken() const { return broken_; }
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
  const QString longText_;
  std::string broken_;
};

// A fixed number of actions and of ticks, whatever the machine's speed: the
// storm runs until it has made both, and checks the invariants after every
// tick. How fast it went is printed, never asserted (a busy machine is slow,
// not wrong); the time cap only catches a hang.
TEST(Storm, OperatorActionsWhileTheTimerRuns) {
  constexpr long kActions = 20'000;
  constexpr std::size_t kTicks = 40;
  constexpr qint64 kHangCapMs = 15 * 60 * 1000;
  Form1 form;
  form.showDescriptionWindow = ShowDescriptionWindow;
  TickLog log;
  form.Load();
  log.Attach(form);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  {
    Storm storm(form, 20261212);
    // After every tick: no slider is held but the one the storm drags; in
    // AUTO the manual-output slider stands at the controller's output (to
    // the nearest position, halves to even) unless the storm holds it; no
    // text box holds more than its room, whatever was pasted.
    ScrollBar* mv = form.Slider("VScroll1(1)");
    const QList<TextBox*> lines = form.findChildren<TextBox*>();
    const QList<MultiLineTextBox*> boxes = form.findChildren<MultiLineTextBox*>();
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
      for (const TextBox* line : lines) {
        if (line->text().size() > TextBox::kMaxLength) return line->objectName().toStdString() + " overfull";
      }
      QList<MultiLineTextBox*> all = boxes;
      if (Form2* window = DescriptionWindow()) all << window->Text1();
      for (const MultiLineTextBox* box : all) {
        if (box->Length() > box->Capacity()) return box->objectName().toStdString() + " overfull";
      }
      return storm.Broken();
    };
    QElapsedTimer wall;
    wall.start();
    while ((storm.Actions() < kActions || log.times.size() < kTicks) && wall.elapsed() < kHangCapMs) {
      // At most 2000 actions a second, between event processing, so that
      // the ticks meet actions of every kind. Opening the description
      // window can take tens of milliseconds; a burst holds at most two
      // actions, so a due tick is never held up long.
      const long due = static_cast<long>(wall.elapsed() * 2);
      for (int burst = 0; burst < 2 && storm.Actions() < due; ++burst) storm.Act();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const qint64 elapsed = log.clock.elapsed();
    std::printf("storm: %ld actions (%.0f a second), %zu ticks in %lld ms (%.2f a second, 4 in real time), "
                "worst interval %lld ms\n",
                storm.Actions(), storm.Actions() * 1000.0 / std::max<qint64>(elapsed, 1), log.times.size(),
                static_cast<long long>(elapsed), log.times.size() * 1000.0 / std::max<qint64>(elapsed, 1),
                static_cast<long long>(log.WorstInterval()));
    EXPECT_GE(storm.Actions(), kActions) << "hang: the cap ran out";
    EXPECT_GE(log.times.size(), kTicks) << "hang: the cap ran out";
    EXPECT_TRUE(log.broken.empty()) << log.broken;
    EXPECT_TRUE(storm.Broken().empty()) << storm.Broken();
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
