// Reliability of the running window: a seeded storm of operator actions
// with the real 250 ms timer running, and a tick made slow on purpose.
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "tests/sim/invariants.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "tests/ui/ui_test_helpers.h"

namespace tarnwick::ui {
namespace {

using testing::Mouse;
using testing::Thumb;

// Records the time of every tick and checks the state after each.
struct TickLog {
  QElapsedTimer clock;
  std::vector<qint64> times;  // ms since start
  std::string broken;
  void Attach(Form1& form) {
    clock.start();
    form.afterTick = [this, &form] {
      times.push_back(clock.elapsed());
      if (broken.empty()) {
        const std::string what = CheckInvariants(form.State());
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

class Storm {
 public:
  Storm(Form1& form, std::uint64_t seed) : form_(form), random_(seed) {
    const char* names[] = {"HScroll1", "HScroll2", "HScroll3", "VScroll1(0)", "VScroll1(1)", "VScroll1(2)"};
    for (const char* name : names) sliders_.push_back(form.Slider(name));
    for (const char* name : {"Text6", "Text16", "Text2(2)", "Text5", "Text12"}) {
      readouts_.push_back(form.Widget(name));
    }
  }
  ~Storm() {
    if (dragging_) Mouse(dragging_, QEvent::MouseButtonRelease, dragAt_, Qt::NoButton);
  }

  void Act() {
    ++actions_;
    if (dragging_) {  // a drag in progress moves on or ends
      if (Pick(5) == 0) {
        Mouse(dragging_, QEvent::MouseButtonRelease, dragAt_, Qt::NoButton);
        dragging_ = nullptr;
      } else {
        const int d = static_cast<int>(Pick(41)) - 20;
        dragAt_ += dragging_->orientation() == Qt::Vertical ? QPoint(0, d) : QPoint(d, 0);
        Mouse(dragging_, QEvent::MouseMove, dragAt_, Qt::LeftButton);
      }
      return;
    }
    ScrollBar* bar = sliders_[Pick(sliders_.size())];
    const bool vertical = bar->orientation() == Qt::Vertical;
    const int length = vertical ? bar->height() : bar->width();
    auto along = [&](int at) {
      return vertical ? QPoint(bar->width() / 2, at) : QPoint(at, bar->height() / 2);
    };
    switch (Pick(12)) {
      case 0: QTest::mouseClick(bar, Qt::LeftButton, {}, along(3)); break;           // arrow
      case 1: QTest::mouseClick(bar, Qt::LeftButton, {}, along(length - 3)); break;  // arrow
      case 2: QTest::mouseClick(bar, Qt::LeftButton, {}, along(static_cast<int>(Pick(length)))); break;
      case 3:  // press on the thumb: a drag begins
        dragging_ = bar;
        dragAt_ = Thumb(bar);
        Mouse(bar, QEvent::MouseButtonPress, dragAt_, Qt::LeftButton);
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
      default: {
        static const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                                       Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
        QTest::keyClick(bar, keys[Pick(8)]);
      }
    }
  }
  long Actions() const { return actions_; }

 private:
  std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

  Form1& form_;
  std::mt19937_64 random_;
  std::vector<ScrollBar*> sliders_;
  std::vector<QWidget*> readouts_;
  ScrollBar* dragging_ = nullptr;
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
  }
  if (Form2* window = DescriptionWindow()) window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Timer, ASlowTickDelaysTheNextAndNothingIsMadeUp) {
  Form1 form;
  TickLog log;
  form.Load();
  log.Attach(form);
  auto record = form.afterTick;
  form.afterTick = [&] {
    record();
    if (log.times.size() == 3) QThread::msleep(700);  // an overrun of almost three intervals
  };
  QElapsedTimer wall;
  wall.start();
  while (log.times.size() < 7 && wall.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  ASSERT_EQ(log.times.size(), 7u);
  // The tick after the slow one comes late; the two ticks missed meanwhile
  // are not fired in a burst afterwards: the timer keeps its rhythm, so the
  // three ticks after the late one take about three whole intervals.
  EXPECT_GE(log.times[3] - log.times[2], 700);
  for (std::size_t i = 4; i < log.times.size(); ++i) {
    EXPECT_GE(log.times[i] - log.times[i - 1], 50) << "a burst at tick " << i + 1;
  }
  EXPECT_GE(log.times[6] - log.times[3], 3 * 250 - 150);
}

}  // namespace
}  // namespace tarnwick::ui
