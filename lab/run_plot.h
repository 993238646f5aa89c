// The whole run to look back on: the trend's nine pens over any span of
// ticks (the whole run, or one step zoomed), on the trend's scale, grid and
// colours, with each operator change marked. The window's trend shows the
// last 100 s; this shows what happened before.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lab/step_summary.h"
#include "lab/trace_run.h"
#include "trend/trend_buffer.h"

namespace tarnwick {

constexpr int kRunPlotColumns = 720;  // plot width, pixels
constexpr int kRunPlotHeight = 250;   // plot height, pixels: 0..100 % as on the trend

// The pens' values per pixel column over ticks [from, to], so that memory
// does not grow with the run: a column that spans several ticks keeps each
// pen's first, last, lowest and highest value (% of the trend's height).
class RunPlot : public TickObserver {
 public:
  RunPlot(std::int64_t from, std::int64_t to, int columns = kRunPlotColumns);
  void AfterTick(std::int64_t tick, const SimulationState& s) override;

  struct Trace {
    float first = 0, last = 0, low = 0, high = 0;
  };
  struct Column {
    bool used = false;
    std::array<Trace, kDrawnPens> pens{};
  };
  const std::vector<Column>& Columns() const { return columns_; }
  std::int64_t From() const { return from_; }
  std::int64_t To() const { return to_; }
  // The x of a tick's sample in the plot, 0 .. columns.
  double X(std::int64_t tick) const;

 private:
  std::int64_t from_, to_;
  std::vector<Column> columns_;
};

// A change shown on the plot: the tick its events applied before, and what
// changed ("set point 50.0 -> 60.0 %", as the step figures name it).
struct PlotMark {
  std::int64_t tick = 0;
  std::string change;
};
// The marks of the step blocks after the first (block 0 is the start).
std::vector<PlotMark> PlotMarks(const std::vector<StepFigures>& blocks);

// The plot as one SVG document: title naming `name` and the span, the pens
// over the grid in pen order, every mark within the span as an upright line
// (the first 40 numbered as their blocks and listed, the rest counted), and
// a legend of the pens.
std::string RunPlotSvg(const RunPlot& plot, const std::vector<PlotMark>& marks,
                       const std::string& name);

// The scenario run for `ticks` and plotted over ticks [from, to] (within
// 1 .. ticks, from < to), its changes marked: what --plot writes for it.
std::string RunPlotAfterRun(const Scenario& scenario, std::int64_t ticks, std::int64_t from,
                            std::int64_t to, const std::string& name);

}  // namespace tarnwick
