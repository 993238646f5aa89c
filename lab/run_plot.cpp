// The whole run's pens in one picture.
#include "lab/run_plot.h"

#include <algorithm>

#include "lab/lab_svg.h"
#include "lab/lab_text.h"
#include "lab/svg_canvas.h"

namespace tarnwick {
namespace {

// Colours for the grid lines and for the operator-change lines; both are drawn on the canvas
// before the pens, so the pens lie over them.
constexpr Colour kGridColour = Rgb(255, 255, 0);  // the trend's grid
constexpr Colour kMarkColour = Rgb(96, 96, 96);   // the operator's changes
// A run with many changes (a scenario file of thousands of events) keeps
// its picture readable: every change is drawn, the first of them numbered
// and listed, the rest counted.
constexpr std::size_t kListedMarks = 40;

// What each pen records, for the legend.
constexpr const char* kPenNames[kDrawnPens] = {
    "",
    "set point",
    "measured value",
    "control error (+50)",
    "P term (+50)",
    "I term (+50)",
    "D term (+50)",
    "controller output",
    "control valve position",
    "outlet valve position",
};

}  // namespace

// The column count fixes the vector's size once and every column starts unused, so memory stays at
// that many entries whatever the span of ticks.
RunPlot::RunPlot(std::int64_t from, std::int64_t to, int columns)
    : from_(from), to_(to), columns_(static_cast<std::size_t>(columns)) {}

// Maps a tick linearly onto 0..columns, with from_ at 0 and to_ at columns. The span is at least
// 1, so from == to does not divide by zero. Example: from 0, to 1440, 720 columns, tick 100 gives
// 50.0.
double RunPlot::X(std::int64_t tick) const {
  const double span = static_cast<double>(std::max<std::int64_t>(1, to_ - from_));
  return static_cast<double>(tick - from_) / span * static_cast<double>(columns_.size());
}

void RunPlot::AfterTick(std::int64_t tick, const SimulationState& s) {
  // Ticks outside [from, to] are ignored, so the plot can observe a whole run while keeping only
  // its span.
  if (tick < from_ || tick > to_) return;
  float values[kDrawnPens];
  TickPenValues(s, values);
  // The clamp puts tick == to, whose X is exactly the column count, into the last column.
  const auto index = std::min(columns_.size() - 1, static_cast<std::size_t>(X(tick)));
  Column& c = columns_[index];
  for (int pen = 1; pen < kDrawnPens; ++pen) {
    Trace& t = c.pens[static_cast<std::size_t>(pen)];
    const float v = values[pen];
    // The first tick landing in a column sets all four values of each pen to its sample. used is
    // set only after the pen loop, so every pen gets that start. Pen 0 is skipped throughout,
    // matching its empty legend name.
    if (!c.used) {
      t = {v, v, v, v};
      continue;
    }
    t.last = v;
    t.low = std::min(t.low, v);
    t.high = std::max(t.high, v);
  }
  c.used = true;
}

std::vector<PlotMark> PlotMarks(const std::vector<StepFigures>& blocks) {
  std::vector<PlotMark> marks;
  // Starts at 1: block 0 is the run's start and carries no change to mark.
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    marks.push_back({blocks[i].firstTick, blocks[i].change});
  }
  return marks;
}

std::string RunPlotSvg(const RunPlot& plot, const std::vector<PlotMark>& marks,
                       const std::string& name) {
  constexpr double kWidth = kRunPlotColumns, kHeight = kRunPlotHeight;
  const auto width = static_cast<double>(plot.Columns().size());
  SvgCanvas canvas(width, kHeight, Rgb(255, 255, 255));
  // Maps 0..100 % onto the canvas's height with 100 % at the top: 50 % gives row 125 of 250.
  auto row = [](float value) {
    return static_cast<float>(kHeight - static_cast<double>(value) / 100 * kHeight);
  };
  // The trend's grid: a line every 20 %, and the time grid across.
  canvas.SetLineWidth(1);
  // Six lines, at 0, 20, ... 100 %, both edges included.
  for (int step = 0; step <= 5; ++step) {
    const auto y = static_cast<float>(kHeight * step / 5.0);
    canvas.DrawLine(static_cast<float>(width), y, 0, y, kGridColour);
  }
  const TimeGrid grid = MakeTimeGrid(plot.From(), plot.To());
  for (const double t : grid.times) {
    const auto x = static_cast<float>(grid.X(t, width));
    canvas.DrawLine(x, 0, x, static_cast<float>(kHeight), kGridColour);
  }
  // The marks under the pens. A mark's tick is the first tick after the
  // change: its sample lies at X(tick).
  std::vector<std::pair<std::size_t, double>> shown;  // mark number, x
  for (std::size_t m = 0; m < marks.size(); ++m) {
    // Marks outside the plotted span are not drawn, numbered or counted. shown keeps each drawn
    // mark's index in marks, so its number stays its block's number.
    if (marks[m].tick < plot.From() || marks[m].tick > plot.To()) continue;
    // Half a column right of X, where the pens' samples sit at column centres, and kept inside the
    // canvas for a mark at the last tick.
    const double x = std::min(width - 0.5, plot.X(marks[m].tick) + 0.5);
    canvas.DrawLine(static_cast<float>(x), 0, static_cast<float>(x), static_cast<float>(kHeight),
                    kMarkColour);
    shown.emplace_back(m, x);
  }
  // The pens in order, so a higher pen lies over a lower one, as on the
  // trend: each column joined to the previous column with a sample, and
  // upright over the range its ticks covered.
  const auto& columns = plot.Columns();
  for (std::size_t pen = 1; pen < kDrawnPens; ++pen) {
    canvas.SetLineWidth(kPenTable[pen].width);
    const Colour colour = kPenTable[pen].colour;
    bool havePrevious = false;
    float previous = 0, previousX = 0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      // Unused columns are skipped, so a gap is bridged by one straight line from the previous
      // used column.
      if (!columns[c].used) continue;
      const RunPlot::Trace& t = columns[c].pens[pen];
      const float x = static_cast<float>(c) + 0.5f;
      // Joins the previous column's last value to this column's first, then draws the upright
      // range only when the column saw more than one value.
      if (havePrevious) canvas.DrawLine(previousX, row(previous), x, row(t.first), colour);
      if (t.high > t.low) canvas.DrawLine(x, row(t.low), x, row(t.high), colour);
      previous = t.last;
      previousX = x;
      havePrevious = true;
    }
  }

  constexpr double kLeft = 48, kTop = 40, kLegendRow = 16;
  const double legendTop = kTop + kHeight + 40;
  // Rounds up: the pens after pen 0, three to a legend row.
  const std::size_t legendRows = (kDrawnPens - 1 + 2) / 3;
  const double marksTop = legendTop + kLegendRow * static_cast<double>(legendRows) + 10;
  const std::size_t listed = std::min(shown.size(), kListedMarks);
  // One more row for the "and N more" line when some shown marks are left unlisted.
  const double listRows = static_cast<double>(listed + (shown.size() > listed ? 1 : 0));
  const double height = marksTop + kLegendRow * listRows + 8;
  SvgFigure figure(kLeft + kWidth + 16, height);
  // With no '/', rfind gives npos and npos + 1 wraps to 0, so the whole name is kept.
  const std::string file = name.substr(name.rfind('/') + 1);
  figure.Text(kLeft, 20,
              file + ", " + Fixed(grid.fromSeconds, 2, " s") + " to " +
                  Fixed(grid.toSeconds, 2, " s") + " (ticks " + std::to_string(plot.From()) +
                  " to " + std::to_string(plot.To()) + ")",
              13);
  figure.Picture(canvas, "run", kLeft, kTop);
  for (int step = 0; step <= 5; ++step) {
    figure.Text(kLeft - 6, kTop + kHeight - kHeight * step / 5.0 + 4,
                std::to_string(step * 20) + " %", 10, "end");
  }
  for (const double t : grid.times) {
    figure.Text(kLeft + grid.X(t, width), kTop + kHeight + 14, grid.Label(t), 10, "middle");
  }
  for (std::size_t i = 0; i < listed; ++i) {
    figure.Text(kLeft + shown[i].second, kTop - 4, std::to_string(shown[i].first + 1), 10, "middle");
  }
  for (std::size_t pen = 1; pen < kDrawnPens; ++pen) {
    // Three legend columns 240 apart: pen 4 goes to column 0 of row 1.
    const double x = kLeft + 240 * static_cast<double>((pen - 1) % 3);
    const double y = legendTop + kLegendRow * static_cast<double>((pen - 1) / 3);
    const Colour colour = kPenTable[pen].colour;
    figure.Rect(x, y - 9, 18, kPenTable[pen].width * 2, colour, colour);
    figure.Text(x + 24, y - 4, kPenNames[pen], 11);
  }
  for (std::size_t i = 0; i < listed; ++i) {
    const PlotMark& mark = marks[shown[i].first];
    figure.Text(kLeft, marksTop + kLegendRow * static_cast<double>(i),
                std::to_string(shown[i].first + 1) + " at " +
                    Fixed(static_cast<double>(mark.tick - 1) * 0.25, 2, " s") + ": " + mark.change,
                11);
  }
  if (shown.size() > listed) {
    figure.Text(kLeft, marksTop + kLegendRow * static_cast<double>(listed),
                "and " + std::to_string(shown.size() - listed) +
                    " more changes, each drawn (--summary lists them all)",
                11);
  }
  return figure.Document();
}

std::string RunPlotAfterRun(const Scenario& scenario, std::int64_t ticks, std::int64_t from,
                            std::int64_t to, const std::string& name) {
  RunPlot plot(from, to);
  // The step summary is driven by the same run and supplies the blocks whose changes become the
  // marks.
  StepSummary steps(0.5);
  // One run feeds both the summary and the plot, the plot as the run's tick observer.
  RunTrace(scenario, ticks, TraceOutputs{.summary = &steps, .observer = &plot});
  return RunPlotSvg(plot, PlotMarks(steps.Blocks()), name);
}

}  // namespace tarnwick
