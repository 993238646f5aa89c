// Runs compared: figures in columns or rows, levels overlaid.
#include "lab/compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "lab/lab_text.h"
#include "lab/lab_svg.h"
#include "lab/svg_canvas.h"

namespace tarnwick {
namespace {

// A negative time marks a moment that never came and is shown as "never"; any other value goes
// through Fixed with two places and the suffix " s".
std::string Time(double seconds) { return seconds < 0 ? "never" : Fixed(seconds, 2, " s"); }

// The figures a comparison shows, in order: a label and the text of one
// block's value.
struct Row {
  // Shown at the left of the row, indented and padded to the label column by CompareText.
  const char* label;
  // A plain function pointer, so each entry below must be a lambda without captures, which
  // converts to one.
  std::string (*text)(const StepFigures&);
};

// CompareText prints these rows in this order under every block heading; CompareCsv does not use
// them and takes its columns from the summary's own CSV row instead.
const Row kRows[] = {
    {"change", [](const StepFigures& b) { return b.change; }},
    {"at", [](const StepFigures& b) { return Fixed(b.StartSeconds(), 2, " s"); }},
    {"controller",
     [](const StepFigures& b) {
       // Mode, then gain/integral time/derivative time; an integral time of 10000 or more is
       // printed as "Off" in place of its number.
       return std::string(b.autoMode ? "AUTO " : "MANUAL ") + Fixed(b.gain, 1) + "/" +
              (b.integralTime >= 10000 ? std::string("Off") : Fixed(b.integralTime, 1)) + "/" +
              Fixed(b.derivativeTime, 1);
     }},
    {"level before", [](const StepFigures& b) { return Fixed(b.levelBefore, 2, " %"); }},
    {"level at end", [](const StepFigures& b) { return Fixed(b.levelAtEnd, 2, " %"); }},
    {"set point", [](const StepFigures& b) { return Fixed(b.setPoint, 1, " %"); }},
    {"rise time",
     [](const StepFigures& b) { return b.setPointStep ? Time(b.riseTime) : std::string("-"); }},
    {"peak",
     [](const StepFigures& b) {
       // Rise time, peak and the two overshoot rows are figures of a set point step only; for any
       // other block they print "-".
       return b.setPointStep ? Fixed(b.peak, 2, " % at ") + Fixed(b.peakTime, 2, " s")
                             : std::string("-");
     }},
    // Past the set point, in % of the step from the level at the change;
    // past the final level, in % of the level's own move (a proportional
    // offset shows here, not above).
    {"overshoot past SP",
     [](const StepFigures& b) {
       return b.setPointStep ? Fixed(b.overshootPercent, 1, " % of step") : std::string("-");
     }},
    {"past final level",
     [](const StepFigures& b) {
       // A negative overshootFinalPercent also prints "-", even after a set point step.
       return b.setPointStep && b.overshootFinalPercent >= 0
                  ? Fixed(b.overshootFinalPercent, 1, " % of move")
                  : std::string("-");
     }},
    {"largest deviation",
     [](const StepFigures& b) {
       return Fixed(b.deviation, 2, " % of level at ") + Fixed(b.deviationTime, 2, " s");
     }},
    {"settling time",
     [](const StepFigures& b) {
       // insert(0, ...) puts " (band +/-" in front of the Fixed text, so the band follows the time
       // in brackets, with the closing bracket coming from Fixed's suffix.
       return Time(b.settlingTime) + Fixed(b.band, 2, " %)").insert(0, " (band +/-");
     }},
    {"IAE", [](const StepFigures& b) { return Fixed(b.iae, 1, " % s"); }},
    {"output",
     [](const StepFigures& b) {
       // The output's range over the block, low then high, sharing one "%" at the end.
       return Fixed(b.outputLow, 2, " .. ") + Fixed(b.outputHigh, 2, " %");
     }},
    {"tank empty", [](const StepFigures& b) { return Fixed(b.emptySeconds, 2, " s"); }},
    {"overflowing", [](const StepFigures& b) { return Fixed(b.overflowSeconds, 2, " s"); }},
};

// Text in a column of `width`, cut with "..." to leave at least one space.
std::string Cell(std::string text, std::size_t width) {
  // Text that does not fit keeps width - 4 characters plus "...", which makes width - 1 in all.
  // For a 35-character name in a 30-wide column: 26 characters, "...", then one space. The widths
  // used here are 20 and 30.
  if (text.size() >= width) text = text.substr(0, width - 4) + "...";
  // Pads with spaces to exactly `width`, so the columns of all runs line up.
  return text + std::string(width - text.size(), ' ');
}

// Distinct colours for the runs, none of them the grid's yellow: each run's
// level (thick) and set point (thin) are drawn in its own.
constexpr Colour kRunColours[] = {Rgb(0, 0, 192),    Rgb(0, 160, 0),   Rgb(192, 0, 192),
                                  Rgb(0, 128, 128),  Rgb(128, 64, 0),  Rgb(0, 0, 0),
                                  Rgb(192, 0, 0),    Rgb(96, 96, 96),  Rgb(255, 128, 0),
                                  Rgb(100, 100, 255)};
// Ties the colour count to kCompareMostRuns; up to that many runs each get their own colour, and
// beyond it the r % size lookup reuses them from the start.
static_assert(std::size(kRunColours) == kCompareMostRuns);
constexpr Colour kGridColour = Rgb(255, 255, 0);      // the trend's grid

}  // namespace

// Every column starts with used false, so a column that no tick reaches stays empty and is skipped
// by the overlay.
LevelTrace::LevelTrace(std::int64_t from, std::int64_t to, int columns)
    : from_(from), to_(to), columns_(static_cast<std::size_t>(columns)) {}

// Maps [from_, to_] linearly onto 0 .. columns. With from 0, to 1200 and 600 columns, tick 300
// gives 150. The span is kept at least 1, so to == from does not divide by zero.
double LevelTrace::X(std::int64_t tick) const {
  const double span = static_cast<double>(std::max<std::int64_t>(1, to_ - from_));
  return static_cast<double>(tick - from_) / span * static_cast<double>(columns_.size());
}

void LevelTrace::AfterTick(std::int64_t tick, const SimulationState& s) {
  // Ticks outside the window are dropped, so a trace keeps only the overlay's range.
  if (tick < from_ || tick > to_) return;
  // The last tick, to_, maps to X = columns exactly, one past the end; the min puts it in the last
  // column (tick 1200 above gives 600, stored at 599).
  const auto index = std::min(columns_.size() - 1, static_cast<std::size_t>(X(tick)));
  Column& c = columns_[index];
  if (!c.used) {
    // The first sample of a column sets every field, in Column's declaration order: used, first,
    // last, low, high (all the level), then the set point as both first and last.
    c = {true, s.TankLevel, s.TankLevel, s.TankLevel, s.TankLevel, s.SetPoint, s.SetPoint};
    return;
  }
  // Later samples move last and widen low/high; first and setPointFirst stay as the column's first
  // sample gave them.
  c.last = s.TankLevel;
  c.low = std::min(c.low, s.TankLevel);
  c.high = std::max(c.high, s.TankLevel);
  c.setPointLast = s.SetPoint;
}

std::vector<CompareRun> RunCompared(const std::vector<ComparedScenario>& scenarios, double band,
                                    std::vector<LevelTrace>* traces, std::int64_t from,
                                    std::int64_t to) {
  // Sized up front and filled by index, so runs[i] always belongs to scenarios[i].
  std::vector<CompareRun> runs(scenarios.size());
  // Traces are appended after any already there, so trace i matches scenario i only when `traces`
  // starts empty; reserving first keeps the emplace_back calls below from moving the vector during
  // the loop.
  if (traces) traces->reserve(traces->size() + scenarios.size());
  for (std::size_t i = 0; i < scenarios.size(); ++i) {
    // A fresh summary for each scenario, so no block of one run carries into the next.
    StepSummary steps(band);
    if (traces) traces->emplace_back(from, to, kCompareColumns);
    // The scenario pointer is dereferenced, so every ComparedScenario needs one; the new trace,
    // when there is one, watches this run's ticks.
    RunTrace(*scenarios[i].scenario, scenarios[i].ticks,
             TraceOutputs{.summary = &steps, .observer = traces ? &traces->back() : nullptr});
    runs[i] = {scenarios[i].name, steps.Blocks()};
  }
  return runs;
}

std::string CompareText(const std::vector<CompareRun>& runs) {
  // Label column 20 characters, each run's column 30.
  constexpr std::size_t kLabel = 20, kColumn = 30;
  std::size_t blocks = 0;
  // There are as many block headings as the run with the most blocks has; runs with fewer get
  // blank cells there.
  for (const CompareRun& run : runs) blocks = std::max(blocks, run.blocks.size());
  std::string text = Cell("", kLabel);
  // rfind gives npos when the name has no '/', and npos + 1 wraps to 0, so the whole name is kept;
  // otherwise only the part after the last '/'.
  for (const CompareRun& run : runs) text += Cell(run.name.substr(run.name.rfind('/') + 1), kColumn);
  text += "\n";
  for (std::size_t i = 0; i < blocks; ++i) {
    // Block 0 is headed "block 0 (start)", every later one just by its index.
    text += "block " + std::to_string(i) + (i == 0 ? " (start)" : "") + "\n";
    for (const Row& row : kRows) {
      std::string line = Cell(std::string("  ") + row.label, kLabel);
      for (const CompareRun& run : runs) {
        line += Cell(i < run.blocks.size() ? row.text(run.blocks[i]) : std::string(), kColumn);
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      text += line + "\n";
    }
  }
  return text;
}

std::string CompareCsv(const std::vector<CompareRun>& runs) {
  // The first two columns are added here; the rest are the summary's own header, so each row below
  // must hold BlockCsvRow's cells in that header's order.
  std::string text = "scenario,block," + SummaryCsvHeader() + "\n";
  for (const CompareRun& run : runs) {
    // The name is always quoted, with each inner quote doubled: a"b becomes "a""b".
    std::string name = "\"";
    for (const char c : run.name) {
      if (c == '"') name += '"';
      name += c;
    }
    name += '"';
    for (std::size_t i = 0; i < run.blocks.size(); ++i) {
      // One row per block, numbered from 0 as in the text table.
      text += name + "," + std::to_string(i) + "," + BlockCsvRow(run.blocks[i]) + "\n";
    }
  }
  return text;
}

std::string CompareSvg(const std::vector<CompareRun>& runs, const std::vector<LevelTrace>& traces,
                       std::int64_t from, std::int64_t to) {
  // The plot is 600 by 250 pixels, one pixel column per trace column.
  constexpr double kWidth = kCompareColumns, kHeight = kCompareHeight;
  SvgCanvas plot(kWidth, kHeight, Rgb(255, 255, 255));
  // Level 0..100 % maps to y 250..0, with up at the top; 50 % gives 125. Levels outside that range
  // are not clamped and land outside the plot.
  auto row = [](double level) { return static_cast<float>(kHeight - level / 100 * kHeight); };
  // The trend's grid: a line every 20 % of level, and one every 50 pixels
  // across.
  plot.SetLineWidth(1);
  // Six lines at y 0, 50, ..., 250, one every 20 % of level.
  for (int step = 0; step <= 5; ++step) {
    const float y = static_cast<float>(kHeight * step / 5.0);
    plot.DrawLine(static_cast<float>(kWidth), y, 0, y, kGridColour);
  }
  // Across, the time grid.
  const TimeGrid grid = MakeTimeGrid(from, to);
  for (const double t : grid.times) {
    // The time grid's lines sit where grid.X puts each of its times across the 600 pixels.
    const auto x = static_cast<float>(grid.X(t, kWidth));
    plot.DrawLine(x, 0, x, static_cast<float>(kHeight), kGridColour);
  }
  // Each run: the set point (thin), then the level (thick), in its colour.
  for (std::size_t r = 0; r < traces.size(); ++r) {
    const Colour colour = kRunColours[r % std::size(kRunColours)];
    // The set point is drawn first, so the thicker level line lies over it where the two meet.
    for (const bool setPoint : {true, false}) {
      plot.SetLineWidth(setPoint ? 1 : 2);
      const auto& columns = traces[r].Columns();
      bool havePrevious = false;
      float previous = 0, previousX = 0;
      for (std::size_t c = 0; c < columns.size(); ++c) {
        const LevelTrace::Column& column = columns[c];
        if (!column.used) continue;
        // Each column's sample is drawn at its centre: column 0 at x 0.5.
        const float x = static_cast<float>(c) + 0.5f;
        const float first = setPoint ? column.setPointFirst : column.first;
        const float last = setPoint ? column.setPointLast : column.last;
        const Colour pen = colour;
        // Joined to the previous column that has a sample: the next one,
        // or further right when the run has fewer ticks than the picture
        // has columns. The set point moves at once, so it is drawn as a
        // step: level to this column, then upright to its new value.
        if (havePrevious && setPoint) {
          // Horizontal at the previous value as far as this column, then upright to the new value,
          // and only when it changed.
          plot.DrawLine(previousX, row(previous), x, row(previous), pen);
          if (first != previous) plot.DrawLine(x, row(previous), x, row(first), pen);
        } else if (havePrevious) {
          // The level is joined by a straight, possibly slanting, line from the previous column's
          // last value to this column's first.
          plot.DrawLine(previousX, row(previous), x, row(first), pen);
        }
        // Within a column, the level's whole range is drawn upright; for the set point, only a
        // change between its first and last value inside the column.
        if (!setPoint && column.high > column.low) {
          plot.DrawLine(x, row(column.low), x, row(column.high), pen);
        } else if (setPoint && first != last) {
          plot.DrawLine(x, row(first), x, row(last), pen);
        }
        // This column's last value and centre become the start of the next join.
        previous = last;
        previousX = x;
        havePrevious = true;
      }
    }
  }

  // The plot is placed 48 pixels from the left and 34 from the top of the figure.
  constexpr double kLeft = 48, kTop = 34, kLegendRow = 16;
  // The legend starts 40 below the plot: 34 + 250 + 40 = 324.
  const double legendTop = kTop + kHeight + 40;
  // One legend row per run plus one for the key, and 8 more: three runs give 324 + 16 x 4 + 8 =
  // 396.
  const double height = legendTop + kLegendRow * static_cast<double>(runs.size() + 1) + 8;
  // 48 + 600 + 16 = 664 wide.
  SvgFigure figure(kLeft + kWidth + 16, height);
  figure.Text(kLeft, 20,
              "Tank level of " + std::to_string(runs.size()) + " runs, " +
                  Fixed(grid.fromSeconds, 2, " s") + " to " + Fixed(grid.toSeconds, 2, " s"),
              13);
  figure.Picture(plot, "levels", kLeft, kTop);
  for (int step = 0; step <= 5; ++step) {
    // Each label is right-aligned 6 pixels left of the plot, level with its grid line and 4 lower
    // for the baseline; step 0 puts "0 %" at y 288.
    figure.Text(kLeft - 6, kTop + kHeight - kHeight * step / 5.0 + 4,
                std::to_string(step * 20) + " %", 10, "end");
  }
  for (const double t : grid.times) {
    // Time labels are centred under their grid lines, 14 pixels below the plot.
    figure.Text(kLeft + grid.X(t, kWidth), kTop + kHeight + 14, grid.Label(t), 10, "middle");
  }
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const double y = legendTop + kLegendRow * static_cast<double>(r);
    const Colour colour = kRunColours[r % std::size(kRunColours)];
    // A short bar in the run's colour stands before each name, as its swatch.
    figure.Rect(kLeft, y - 9, 18, 4, colour, colour);
    // A run with no trace, or whose trace has no used column (its ticks all outside the window),
    // is marked as having no tick in the picture.
    const auto& columns = r < traces.size() ? traces[r].Columns() : std::vector<LevelTrace::Column>{};
    const bool drawn = std::any_of(columns.begin(), columns.end(),
                                   [](const LevelTrace::Column& c) { return c.used; });
    figure.Text(kLeft + 24, y - 4,
                runs[r].name.substr(runs[r].name.rfind('/') + 1) +
                    (drawn ? "" : " (no tick in the picture)"),
                11);
  }
  const double y = legendTop + kLegendRow * static_cast<double>(runs.size());
  // The key sits in the row after the last run's.
  figure.Text(kLeft + 24, y - 4, "thick: the level; thin: the set point, in each run's colour", 11);
  return figure.Document();
}

}  // namespace tarnwick
