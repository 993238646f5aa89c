// Several runs side by side: their step figures in columns (text) or rows
// (CSV), and their levels overlaid in one picture on the trend's scale and
// grid, each run in its own colour with a legend naming its file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lab/scenario.h"
#include "lab/step_summary.h"
#include "lab/trace_run.h"

namespace tarnwick {

// The level and the set point of a run, kept per pixel column of the
// overlay over ticks [from, to], so that memory does not grow with the run:
// a column that spans several ticks keeps the first, last, lowest and
// highest value.
class LevelTrace : public TickObserver {
 public:
  LevelTrace(std::int64_t from, std::int64_t to, int columns);
  void AfterTick(std::int64_t tick, const SimulationState& s) override;

  struct Column {
    bool used = false;
    float first = 0, last = 0, low = 0, high = 0;
    float setPointFirst = 0, setPointLast = 0;
  };
  const std::vector<Column>& Columns() const { return columns_; }
  // The x of a tick's sample in the picture, 0 .. columns.
  double X(std::int64_t tick) const;

 private:
  std::int64_t from_, to_;
  std::vector<Column> columns_;
};

struct CompareRun {
  std::string name;               // the file, as shown
  std::vector<StepFigures> blocks;
};

// A scenario to compare, run for `ticks`, shown as `name`.
struct ComparedScenario {
  std::string name;
  const Scenario* scenario = nullptr;
  std::int64_t ticks = 0;
};

// Runs each scenario, keeping its step figures (band: the settling band's
// half width, % of level) and, where `traces` is given, its level over
// ticks [from, to] for the overlay.
std::vector<CompareRun> RunCompared(const std::vector<ComparedScenario>& scenarios, double band,
                                    std::vector<LevelTrace>* traces, std::int64_t from,
                                    std::int64_t to);

// One column per run: a heading per block, then its figures.
std::string CompareText(const std::vector<CompareRun>& runs);
// One row per run and block, the run's name first.
std::string CompareCsv(const std::vector<CompareRun>& runs);

// The overlay of the levels (and the set points) of the runs over ticks
// [from, to].
std::string CompareSvg(const std::vector<CompareRun>& runs, const std::vector<LevelTrace>& traces,
                       std::int64_t from, std::int64_t to);

constexpr int kCompareColumns = 600;  // overlay width, pixels
constexpr int kCompareMostRuns = 10;  // runs in one overlay: one colour each
constexpr int kCompareHeight = 250;   // overlay height, pixels: 0..100 % of level

}  // namespace tarnwick
