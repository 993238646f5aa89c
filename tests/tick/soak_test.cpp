// A long seeded run of random operator actions with the between-tick
// invariants checked after every tick (floating-point traps are on), and a
// check that a tick allocates nothing.
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include <gtest/gtest.h>

#include "base/sliders.h"
#include "tick/headless_panel.h"
#include "tick/tick.h"
#include "tests/sim/invariants.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Counts every allocation of this test program.
void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The nothrow form too (std::stable_sort's buffer comes from it): every form
// that the replaced deletes may free must come from malloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace tarnwick {
namespace {

// One random operator action, weighted towards the sliders.
void RandomAction(std::mt19937_64& random, HeadlessPanel& panel) {
  const int what = std::uniform_int_distribution<int>(0, 9)(random);
  const auto index = static_cast<std::int16_t>(std::uniform_int_distribution<int>(0, 2)(random));
  auto position = [&](int high) {
    return static_cast<std::int16_t>(std::uniform_int_distribution<int>(0, high)(random));
  };
  switch (what) {
    case 0: case 1: panel.ChangeSlider(index, position(1000)); break;
    case 2: panel.DragSlider(index, position(1000)); break;
    case 3: panel.ReleaseSlider(index); break;
    case 4: panel.ChangeTuning(TuningSlider::HScroll1, position(100)); break;
    case 5: panel.ChangeTuning(TuningSlider::HScroll2, position(500)); break;
    case 6: panel.ChangeTuning(TuningSlider::HScroll3, position(100)); break;
    case 7: panel.ClickAutoButton(); break;
    case 8: panel.ClickManualButton(); break;
    default: break;
  }
}

// The simulation as the window starts it, on the headless panel and pictures
// of the window's sizes.
struct HeadlessRun {
  std::unique_ptr<SimulationState> state = std::make_unique<SimulationState>();
  HeadlessPanel panel{*state};
  HeadlessCanvas trend{kTrendPictureWidth, kTrendPictureHeight};
  HeadlessCanvas pump{kPumpChartPictureWidth, kPumpChartPictureHeight};
  HeadlessCanvas valve{kValveChartPictureWidth, kValveChartPictureHeight};
  Pictures pictures{trend, pump, valve};

  HeadlessRun() { InitialiseSimulation(*state, panel, pictures); }
};

TEST(Soak, MillionTicksOfRandomOperatorActions) {
  HeadlessRun run;
  std::mt19937_64 random(20261212);
  for (long tick = 1; tick <= 1'000'000; ++tick) {
    // Bursts of activity with quiet stretches, so that the plant also settles.
    const long phase = tick % 20000;
    if (phase < 4000 && random() % 4 == 0) RandomAction(random, run.panel);
    RunTick(*run.state, run.panel, run.pictures);
    const std::string broken = CheckInvariants(*run.state);
    ASSERT_TRUE(broken.empty()) << "tick " << tick << ": " << broken;
  }
}

TEST(RunTick, AllocatesNothing) {
  HeadlessRun run;
  run.panel.ClickAutoButton();
  run.panel.ChangeSlider(kSetPointSlider, 800);
  const long before = g_allocations.load();
  for (int tick = 0; tick < 2000; ++tick) RunTick(*run.state, run.panel, run.pictures);
  EXPECT_EQ(g_allocations.load() - before, 0);
}

}  // namespace
}  // namespace tarnwick
