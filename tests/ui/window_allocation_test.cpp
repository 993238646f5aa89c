// What the running window allocates per tick: every call of malloc, calloc
// and realloc on the window's thread is counted (Qt allocates with malloc,
// and operator new calls it too). Measured twice per tick: inside the tick,
// and over the tick with the repaint it causes, as the running program
// does both on its one thread. Runs in a binary of its own, as it replaces
// the allocator's entry points for the whole program.
//
// What remains is Qt's: the update request and dirty region of a picture
// that changed, the widget machinery of a repaint, and the text layout of a
// readout whose text changed (QLineEdit shapes it again, in the tick and in
// its paint). The window's own painting allocates nothing per paint, and a
// chart whose crosshair stayed put is not repainted at all. The limits are
// the figures measured with Qt 6.4 with some room; before, a settled plant
// took 7 and 83, a moving one 191 and 2396.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/ui/ui_test_helpers.h"
#include "ui/form1.h"

#if defined(__SANITIZE_ADDRESS__)
#define TARNWICK_COUNT_ALLOCATIONS 0  // AddressSanitizer owns malloc
#else
#define TARNWICK_COUNT_ALLOCATIONS 1
namespace {
thread_local bool t_counting = false;
thread_local long t_allocations = 0;
}  // namespace
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* malloc(std::size_t size) {
  if (t_counting) ++t_allocations;
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  if (t_counting) ++t_allocations;
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
  if (t_counting) ++t_allocations;
  return __libc_realloc(pointer, size);
}
}
#endif

namespace tarnwick::ui {
namespace {

#if TARNWICK_COUNT_ALLOCATIONS
// Allocations on this thread while `run` runs.
template <typename F>
long AllocationsDuring(F&& run) {
  t_allocations = 0;
  t_counting = true;
  run();
  t_counting = false;
  return t_allocations;
}
#endif

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The repaint that a tick scheduled, as the event loop would run it next.
void Repaint() { QCoreApplication::sendPostedEvents(); }

enum class Plant { Settled, Moving };

// Brings the window to a plant that has settled (MANUAL, valve demand 0,
// outlet wide open: the tank empty, the supply line on its leakage flow),
// or to one that keeps moving (AUTO, the level climbing to a new set point:
// every readout changes at every tick), painted once as a running window is.
void Prepare(Form1& form, Plant plant) {
  form.Slider("VScroll1(0)")->SetPosition(plant == Plant::Settled ? 1000 : 300);
  if (plant == Plant::Settled) {
    for (int tick = 0; tick < 200; ++tick) form.Tick();
  } else {
    form.Slider("HScroll2")->SetPosition(100);
    form.State().AutoMode = true;
    for (int tick = 0; tick < 40; ++tick) form.Tick();
    form.Slider("VScroll1(2)")->SetPosition(900);
  }
  QApplication::processEvents();
  form.Tick();
  Repaint();
}

struct PerTick {
  double insideTick;
  double withRepaint;
};

TEST(WindowTick, AllocationsPerTickWithTheRepaint) {
#if !TARNWICK_COUNT_ALLOCATIONS
  GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
#else
  const struct {
    const char* name;
    Plant plant;
    double insideTick, withRepaint;  // at most, per tick on average
    int chartPaints;                 // of the pump chart, over the ticks measured
  } cases[] = {
      {"settled plant", Plant::Settled, 4, 40, 0},
      {"moving plant", Plant::Moving, 250, 1600, 20},
  };
  for (const auto& c : cases) {
    Form1 form;
    ASSERT_TRUE(testing::ShowStopped(form));
    Prepare(form, c.plant);
    PaintCounter trendPaints(form.Widget("Picture1"));
    PaintCounter chartPaints(form.Widget("Picture3"));
    constexpr int kTicks = 20;
    long inside = 0, total = 0;
    const float levelBefore = form.State().TankLevel;
    for (int tick = 0; tick < kTicks; ++tick) {
      const long tickAlone = AllocationsDuring([&] { form.Tick(); });
      inside += tickAlone;
      total += tickAlone + AllocationsDuring(Repaint);
    }
    const PerTick per{static_cast<double>(inside) / kTicks, static_cast<double>(total) / kTicks};
    std::printf("%s: %.1f allocations inside a tick, %.1f with its repaint\n", c.name, per.insideTick,
                per.withRepaint);
    // The repaints ran: the trend scrolls at every tick; the pump chart is
    // repainted when its crosshair moves, and only then; the plant did as
    // the case says.
    EXPECT_EQ(trendPaints.paints, kTicks) << c.name;
    EXPECT_EQ(chartPaints.paints, c.chartPaints) << c.name;
    if (c.plant == Plant::Moving) {
      EXPECT_GT(form.State().TankLevel, levelBefore + 1) << c.name;
    } else {
      EXPECT_EQ(form.State().TankLevel, levelBefore) << c.name;
    }
    EXPECT_LE(per.insideTick, c.insideTick) << c.name;
    EXPECT_LE(per.withRepaint, c.withRepaint) << c.name;
  }
#endif
}

}  // namespace
}  // namespace tarnwick::ui
