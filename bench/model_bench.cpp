// Model benchmarks. The 20 dependent square-root passes of the supply line
// are the irreducible work of a tick; the rest of the tick should add little.
#include <memory>

#include <benchmark/benchmark.h>

#include "tick/headless_panel.h"
#include "sim/supply_line.h"
#include "tick/tick.h"

namespace tarnwick {
namespace {

void BM_SolveSupplyLine(benchmark::State& state) {
  SimulationState s{};
  s.ValveCv = 11.25f;
  for (auto _ : state) {
    SolveSupplyLine(s);
    benchmark::DoNotOptimize(s.PumpPressure);
  }
}
BENCHMARK(BM_SolveSupplyLine);

// A tick in AUTO on the headless panel and pictures, with the loop busy:
// set point away from the level, so the MV slider moves. `whole` includes the
// trend and chart drawing (4000 segments to a canvas that draws nothing).
template <bool whole>
void Tick(benchmark::State& state) {
  auto sim = std::make_unique<SimulationState>();
  HeadlessPanel panel(*sim);
  HeadlessCanvas trend(kTrendPictureWidth, kTrendPictureHeight),
      pump(kPumpChartPictureWidth, kPumpChartPictureHeight),
      valve(kValveChartPictureWidth, kValveChartPictureHeight);
  const Pictures pictures{trend, pump, valve};
  InitialiseSimulation(*sim, panel, pictures);
  panel.ChangeSlider(kOutletSlider, 500);
  panel.ChangeTuning(TuningSlider::HScroll2, 100);
  panel.ClickAutoButton();
  long tick = 0;
  for (auto _ : state) {
    // A set point step every 200 ticks keeps the controller working.
    if (++tick % 200 == 0) {
      panel.ChangeSlider(kSetPointSlider, static_cast<std::int16_t>(tick / 200 % 2 ? 300 : 700));
    }
    if constexpr (whole) {
      RunTick(*sim, panel, pictures);
    } else {
      RunModelTick(*sim, panel, pictures);
    }
    benchmark::DoNotOptimize(sim->ValveDemand);
  }
}

void BM_RunTick(benchmark::State& state) { Tick<true>(state); }
void BM_ModelTick(benchmark::State& state) { Tick<false>(state); }
BENCHMARK(BM_RunTick);
BENCHMARK(BM_ModelTick);

}  // namespace
}  // namespace tarnwick
