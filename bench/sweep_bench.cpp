// Tuning sweeps of lesson 3 (2400 ticks a run) on one thread and on every
// core: runs per second, and model ticks per second per core, both on the
// wall clock (a busy machine lowers them). The CPU column is the time of all
// threads: 100 runs of 2400 ticks per iteration, so CPU ms / 100 is the cost
// of one run. A grid of 100 x 100 runs takes 10000 / (runs per second)
// seconds.
#include <fstream>
#include <thread>

#include <benchmark/benchmark.h>

#include "lab/sweep.h"

namespace tarnwick {
namespace {

SweepPlan Lesson3Grid() {
  SweepPlan plan;
  std::ifstream in(std::string(TARNWICK_SOURCE_DIR) + "/lessons/3-derivative.txt");
  if (!ParseScenario(in, plan.base).message.empty() || !plan.base.ticks) std::abort();
  plan.ticks = *plan.base.ticks;
  SweepAxis gain, integral;
  // 10 x 10 points of the 100 x 100 grid (gain 0.1..10, integral 0.1..10 s).
  if (!ParseSweep("gain=1:10:1", gain).empty() || !ParseSweep("integral=1:10:1", integral).empty()) {
    std::abort();
  }
  plan.axes = {gain, integral};
  plan.block = 2;  // the step to 60 %, met from the state the scenario reaches
  if (!PrepareSweep(plan).empty()) std::abort();
  return plan;
}

void BM_SweepLesson3(benchmark::State& state) {
  const SweepPlan plan = Lesson3Grid();
  const auto threads = static_cast<unsigned>(state.range(0));
  std::size_t runs = 0;
  for (auto _ : state) {
    const std::vector<SweepPoint> points = RunSweep(plan, threads);
    benchmark::DoNotOptimize(points.data());
    runs += points.size();
  }
  const double ticks = static_cast<double>(runs) * static_cast<double>(plan.ticks);
  state.counters["runs_per_s"] = benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kIsRate);
  state.counters["ticks_per_s_per_core"] =
      benchmark::Counter(ticks / threads, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SweepLesson3)
    ->Arg(1)
    ->Arg(std::max(1u, std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()  // the CPU column counts every thread
    ->UseRealTime();

}  // namespace
}  // namespace tarnwick
