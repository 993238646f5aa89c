// The real window's tick allocates nothing: every call of malloc, calloc and
// realloc on the test's thread is counted (Qt allocates with malloc, not
// only with operator new). Runs in a binary of its own, as it replaces the
// allocator's entry points for the whole program.
//
// A readout whose text changes is laid out again by Qt (QLineEdit shapes the
// text with HarfBuzz), which allocates in Qt's own code; so the tick is
// measured on a settled plant, where every readout keeps its text while the
// trend still scrolls and both charts are redrawn on every tick. Paint
// events are not processed between the measured ticks: a repaint is Qt's,
// not the tick's (and the first update after a repaint posts Qt's update
// request, an allocation of its own).
#include <QApplication>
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

TEST(WindowTick, AllocatesNothingOnASettledPlant) {
#if !TARNWICK_COUNT_ALLOCATIONS
  GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
#else
  Form1 form;
  ASSERT_TRUE(testing::ShowStopped(form));
  // In MANUAL with the valve demand at 0 and the outlet wide open, the tank
  // stays empty and the supply line settles on the leakage flow.
  form.Slider("VScroll1(0)")->SetPosition(1000);
  for (int tick = 0; tick < 200; ++tick) form.Tick();
  QApplication::processEvents();  // the window painted once, as a running one is
  form.Tick();                     // posts the update request that the next paint answers
  form.Tick();
  // The check has teeth: a readout whose text changes allocates.
  auto* readout = qobject_cast<TextBox*>(form.Widget("Text3"));
  const QByteArray shown = readout->text().toLatin1();
  EXPECT_GT(AllocationsDuring([&] { readout->SetReadoutText(QLatin1StringView("12.5")); }), 0);
  readout->SetReadoutText(QLatin1StringView(shown));
  EXPECT_EQ(AllocationsDuring([&] {
              for (int tick = 0; tick < 50; ++tick) form.Tick();
            }),
            0);
  // The ticks drew: the trend was redrawn and the chart shows its crosshair.
  EXPECT_EQ(form.State().TrendElapsed, form.State().TickInterval);
  EXPECT_EQ(form.State().ChartFlow, static_cast<float>(form.State().SupplyFlow));
#endif
}

}  // namespace
}  // namespace tarnwick::ui
