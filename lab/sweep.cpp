// Tuning sweeps: the grid, the runs on every core, the CSV and the heat map.
#include "lab/sweep.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>

#include "base/sliders.h"
#include "lab/lab_text.h"
#include "lab/lab_svg.h"
#include "lab/trace_run.h"

namespace tarnwick {
namespace {

// A value in the slider's unit as a whole number of tenths, or false.
bool ParseTenths(const std::string& text, int& position) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value) || std::fabs(value) > 1e6) {
    return false;
  }
  const double tenths = std::nearbyint(value * 10);
  // Off the 0.1 grid by more than rounding: 1e-7 is not a step of 0, but
  // no step at all.
  if (std::fabs(value * 10 - tenths) > 1e-9 * std::max(1.0, std::fabs(value * 10))) return false;
  position = static_cast<int>(tenths);
  return true;
}

}  // namespace

std::vector<int> SweepAxis::Positions() const {
  std::vector<int> positions;
  for (int p = from; p <= to; p += step) positions.push_back(p);
  return positions;
}

std::string SweepAxis::Unit() const { return kind == EventKind::Gain ? "" : " s"; }

std::string ParseSweep(const std::string& text, SweepAxis& axis) {
  const std::size_t equals = text.find('=');
  const std::string name = text.substr(0, equals);
  struct Known {
    const char* name;
    EventKind kind;
    int low, high;
  };
  constexpr Known kKnown[] = {
      {"gain", EventKind::Gain, kGainSlider.low, kGainSlider.high},
      {"integral", EventKind::Integral, 1, kIntegralSlider.high},
      {"derivative", EventKind::Derivative, kDerivativeSlider.low, kDerivativeSlider.high},
  };
  const Known* known = nullptr;
  for (const Known& k : kKnown) {
    if (name == k.name) known = &k;
  }
  if (!known || equals == std::string::npos) {
    std::string message = "\"";
    message += Printable(text);
    message += "\" is not NAME=FROM:TO:STEP with NAME gain, integral or derivative";
    return message;
  }
  const std::string range = text.substr(equals + 1);
  const std::size_t colon1 = range.find(':');
  const std::size_t colon2 = colon1 == std::string::npos ? colon1 : range.find(':', colon1 + 1);
  int values[3];
  const std::string parts[3] = {
      range.substr(0, colon1),
      colon1 == std::string::npos ? "" : range.substr(colon1 + 1, colon2 - colon1 - 1),
      colon2 == std::string::npos ? "" : range.substr(colon2 + 1)};
  for (int i = 0; i < 3; ++i) {
    if (!ParseTenths(parts[i], values[i])) {
      return name + ": \"" + Printable(range) +
             "\" is not FROM:TO:STEP, three numbers on the slider's 0.1 steps";
    }
  }
  axis = SweepAxis{known->kind, name, values[0], values[1], values[2]};
  const std::string unit = axis.Unit();
  if (axis.from < known->low || axis.to > known->high) {
    return name + ": " + Tenths(axis.from) + " to " + Tenths(axis.to) + " leaves the slider's " +
           Tenths(known->low) + " to " + Tenths(known->high) + unit;
  }
  if (axis.from > axis.to) return name + ": FROM lies above TO";
  if (axis.step <= 0) return name + ": STEP must be above 0";
  return {};
}

std::string PrepareSweep(SweepPlan& plan) {
  std::int64_t blocks = 0;
  bool found = false;
  StepSummary summary(plan.band, [&](const StepFigures& block) {
    if (plan.block < 0 || blocks == plan.block) {
      plan.baseBlock = block;
      found = true;
    }
    ++blocks;
  });
  RunTrace(plan.base, plan.ticks, TraceOutputs{.summary = &summary});
  if (!found) {
    return "the scenario has " + std::to_string(blocks) + (blocks == 1 ? " block" : " blocks") +
           (blocks > 0 ? ", 0 to " + std::to_string(blocks - 1) : std::string());
  }
  if (plan.block < 0) plan.block = static_cast<int>(blocks - 1);
  plan.changeTick = plan.baseBlock.firstTick;
  return {};
}

namespace {

bool Swept(const SweepPlan& plan, const ScenarioEvent& event) {
  return std::any_of(plan.axes.begin(), plan.axes.end(),
                     [&](const SweepAxis& axis) { return axis.kind == event.kind; });
}

}  // namespace

std::vector<ScenarioEvent> DroppedEvents(const SweepPlan& plan) {
  std::vector<ScenarioEvent> dropped;
  for (const ScenarioEvent& event : plan.base.events) {
    if (event.tick >= plan.changeTick && Swept(plan, event)) dropped.push_back(event);
  }
  return dropped;
}

Scenario PointScenario(const SweepPlan& plan, const int* positions) {
  Scenario scenario;
  scenario.ticks = plan.ticks;
  bool placed = false;
  auto place = [&] {
    for (std::size_t i = 0; i < plan.axes.size(); ++i) {
      scenario.events.push_back({.tick = plan.changeTick,
                                 .kind = plan.axes[i].kind,
                                 .position = static_cast<std::int16_t>(positions[i])});
    }
    placed = true;
  };
  for (const ScenarioEvent& event : plan.base.events) {
    if (event.tick < plan.changeTick) {
      scenario.events.push_back(event);  // the history every run shares
      continue;
    }
    if (!placed) place();  // before the block's own events
    if (!Swept(plan, event)) scenario.events.push_back(event);
  }
  if (!placed) place();
  return scenario;
}

namespace {

// Counts a run's ticks into a shared total, a block of them at a time so
// that the workers do not contend for it every tick.
class TickCounter : public TickObserver {
 public:
  explicit TickCounter(std::atomic<std::uint64_t>* total) : total_(total) {}
  ~TickCounter() override { Flush(); }
  void AfterTick(std::int64_t, const SimulationState&) override {
    if (total_ && ++pending_ == 4096) Flush();
  }
  void Flush() {
    if (total_ && pending_ > 0) total_->fetch_add(pending_);
    pending_ = 0;
  }

 private:
  std::atomic<std::uint64_t>* total_;
  std::uint64_t pending_ = 0;
};

// One run: streams the blocks and keeps only the one that starts at the
// change. The swept settings may leave nothing changed at that tick (the
// block's only event set a swept setting to what it was); the block opens
// there all the same, so that every run reports the same stretch.
SweepPoint RunPoint(const SweepPlan& plan, const int* positions,
                    std::atomic<std::uint64_t>* ticksRun) {
  SweepPoint point;
  for (std::size_t i = 0; i < plan.axes.size(); ++i) point.position[i] = positions[i];
  const Scenario scenario = PointScenario(plan, positions);
  StepSummary summary(plan.band, [&](const StepFigures& block) {
    if (block.firstTick == plan.changeTick) {
      point.figures = block;
      point.found = true;
    }
  });
  summary.OpenBlockAt(plan.changeTick);
  TickCounter counter(ticksRun);
  RunTrace(scenario, plan.ticks,
           TraceOutputs{.summary = &summary, .observer = ticksRun ? &counter : nullptr});
  return point;
}

}  // namespace

std::vector<SweepPoint> RunSweep(
    const SweepPlan& plan, unsigned threads,
    const std::function<void(std::size_t done, std::size_t total, double share)>& progress) {
  // The grid in order: the first axis varies slowest.
  std::vector<std::array<int, 2>> grid;
  const std::vector<int> first = plan.axes.at(0).Positions();
  const std::vector<int> second =
      plan.axes.size() > 1 ? plan.axes[1].Positions() : std::vector<int>{0};
  for (const int a : first) {
    for (const int b : second) grid.push_back({a, b});
  }
  std::vector<SweepPoint> points(grid.size());
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, grid.size()));

  std::atomic<std::size_t> next{0}, done{0};
  std::atomic<std::uint64_t> ticksRun{0};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < grid.size();) {
      points[i] = RunPoint(plan, grid[i].data(), progress ? &ticksRun : nullptr);
      done.fetch_add(1);
    }
  };
  // Without a progress report this thread is one of the workers; with one,
  // it only wakes to report, so all `threads` workers run beside it.
  std::vector<std::thread> workers;
  for (unsigned t = progress ? 0 : 1; t < threads; ++t) workers.emplace_back(work);
  if (!progress) {
    work();
  } else {
    while (done.load() < grid.size()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const double allTicks =
          static_cast<double>(grid.size()) * static_cast<double>(std::max<std::int64_t>(1, plan.ticks));
      const std::size_t finished = done.load();
      progress(finished, grid.size(),
               finished == grid.size() ? 1.0
                                       : std::min(1.0, static_cast<double>(ticksRun.load()) / allTicks));
    }
  }
  for (std::thread& worker : workers) worker.join();
  return points;
}

std::string SweepCsv(const SweepPlan& plan, const std::vector<SweepPoint>& points) {
  std::string text;
  for (const SweepAxis& axis : plan.axes) {
    text += "sweep_" + axis.name + (axis.kind == EventKind::Gain ? "," : "_s,");
  }
  text += "block," + SummaryCsvHeader() + "\n";
  for (const SweepPoint& point : points) {
    for (std::size_t i = 0; i < plan.axes.size(); ++i) {
      const bool off = plan.axes[i].kind == EventKind::Integral &&
                       point.position[i] >= kIntegralOffPosition;
      text += (off ? std::string("Off") : Tenths(point.position[i])) + ",";
    }
    text += std::to_string(plan.block) + "," +
            BlockCsvRow(point.figures) + "\n";
  }
  return text;
}

namespace {

// A colour scale from dark blue (low, good) through green to yellow (high).
Colour Scale(double f) {
  constexpr int kStops[5][3] = {
      {68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}};
  f = std::clamp(f, 0.0, 1.0) * 4;
  const int i = std::min(3, static_cast<int>(f));
  const double t = f - i;
  auto mix = [&](int c) {
    return static_cast<std::uint32_t>(std::lround(kStops[i][c] + (kStops[i + 1][c] - kStops[i][c]) * t));
  };
  return Rgb(mix(0), mix(1), mix(2));
}

constexpr Colour kApartColour = Rgb(200, 200, 200);   // overflowed or emptied
constexpr Colour kNeverColour = Rgb(255, 255, 255);   // never settled
constexpr Colour kBestColour = Rgb(255, 0, 0);

}  // namespace

std::string SweepHeatMap(const SweepPlan& plan, const std::vector<SweepPoint>& points,
                         SweepMeasure measure, const std::string& title) {
  const SweepAxis& xAxis = plan.axes.at(0);
  const SweepAxis& yAxis = plan.axes.at(1);
  const std::vector<int> xs = xAxis.Positions(), ys = yAxis.Positions();
  const int nx = static_cast<int>(xs.size()), ny = static_cast<int>(ys.size());
  const int cell = std::clamp(400 / std::max(nx, ny), 3, 40);
  const double plotWidth = nx * cell, plotHeight = ny * cell;

  // The measure of each run, named with what it is measured against.
  const std::string bandText = Format("%.2g", plan.band);
  const std::string measureName =
      measure == SweepMeasure::Iae        ? "IAE"
      : measure == SweepMeasure::Settling ? "settling time (band +/-" + bandText + " % of level)"
                                          : "overshoot past the set point";
  const char* measureUnit = measure == SweepMeasure::Iae        ? "% s"
                            : measure == SweepMeasure::Settling ? "s"
                                                                : "% of the step";
  auto value = [&](const SweepPoint& p) {
    const StepFigures& f = p.figures;
    if (measure == SweepMeasure::Iae) return f.iae;
    if (measure == SweepMeasure::Settling) return f.settlingTime;
    return f.overshootPercent;
  };
  auto apart = [](const SweepPoint& p) {
    return p.figures.overflowSeconds > 0 || p.figures.emptySeconds > 0;
  };
  auto settles = [](const SweepPoint& p) { return p.figures.settlingTime >= 0; };
  auto never = [&](const SweepPoint& p) {
    return measure == SweepMeasure::Settling && !settles(p);
  };
  // The colour scale spans every run shown in colour; the best run is
  // taken among those that settle in the band, since a run that never
  // arrives can score well on a measure (no overshoot) and still be the
  // worst tuning. Runs with the same best value are a tie, broken by the
  // least IAE, and the legend says so.
  double low = std::numeric_limits<double>::infinity(), high = -low;
  std::size_t best = points.size(), unsettled = 0, ties = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!settles(points[i])) ++unsettled;
    if (apart(points[i])) continue;
    if (never(points[i])) continue;
    const double v = value(points[i]);
    low = std::min(low, v), high = std::max(high, v);
    if (!settles(points[i])) continue;
    if (best == points.size() || v < value(points[best])) {
      best = i;
      ties = 1;
    } else if (v == value(points[best])) {
      ++ties;
      if (points[i].figures.iae < points[best].figures.iae) best = i;
    }
  }
  // Wide ranges (an IAE from 40 to 4000) read on a logarithmic scale.
  const bool logarithmic = low > 0 && high / low > 5;
  auto fraction = [&](double v) {
    if (!(high > low)) return 0.0;
    return logarithmic ? std::log(v / low) / std::log(high / low) : (v - low) / (high - low);
  };

  // The cells, drawn colour by colour so that each colour is one path of
  // the SVG: a cell is a line as thick as the cell. The scale has 64 steps.
  struct Cell {
    Colour colour;
    float x, y;
    bool apart;
  };
  std::vector<Cell> cells;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const int column = static_cast<int>(i / static_cast<std::size_t>(ny));
    const int row = static_cast<int>(i % static_cast<std::size_t>(ny));
    const SweepPoint& p = points[i];
    const Colour colour = apart(p) ? kApartColour
                          : never(p) ? kNeverColour
                                     : Scale(std::round(fraction(value(p)) * 63) / 63);
    cells.push_back({colour, static_cast<float>(column * cell),
                     static_cast<float>(plotHeight - (row + 0.5) * cell), apart(p)});
  }
  std::stable_sort(cells.begin(), cells.end(),
                   [](const Cell& a, const Cell& b) { return a.colour < b.colour; });
  SvgCanvas plot(plotWidth, plotHeight, kApartColour);
  plot.SetLineWidth(cell);
  for (const Cell& c : cells) plot.DrawLine(c.x, c.y, c.x + static_cast<float>(cell), c.y, c.colour);
  plot.SetLineWidth(1);
  for (const Cell& c : cells) {
    if (c.apart && cell >= 6) {
      plot.DrawLine(c.x, c.y - cell / 2.0f, c.x + cell, c.y + cell / 2.0f, Rgb(96, 96, 96));
    }
  }

  // The colour bar, low at the bottom.
  constexpr double kBarWidth = 16;
  SvgCanvas bar(kBarWidth, plotHeight, kApartColour);
  bar.SetLineWidth(1);
  for (int y = 0; y < static_cast<int>(plotHeight); ++y) {
    const double f = 1 - (y + 0.5) / plotHeight;
    const double v = logarithmic ? low * std::pow(high / low, f) : low + (high - low) * f;
    bar.DrawLine(0, y + 0.5f, static_cast<float>(kBarWidth), y + 0.5f,
                 Scale(std::round(fraction(v) * 63) / 63));
  }

  constexpr double kLeft = 70, kTop = 40, kGap = 24;
  const double barLeft = kLeft + plotWidth + kGap;
  const double width = barLeft + kBarWidth + 250, height = kTop + plotHeight + 60;
  SvgFigure figure(width, height);
  figure.Text(kLeft, 18, title, 13);
  figure.Text(kLeft, 33, measureName + ", " + measureUnit + (logarithmic ? " (log scale)" : ""),
              11);
  figure.Picture(plot, "heat-map", kLeft, kTop);
  // The best run's square goes on the page, over the map, so that a best
  // run at the grid's edge is not cut off with the map.
  if (best < points.size()) {
    const int column = static_cast<int>(best / static_cast<std::size_t>(ny));
    const int row = static_cast<int>(best % static_cast<std::size_t>(ny));
    const double cx = kLeft + (column + 0.5) * cell;
    const double cy = kTop + plotHeight - (row + 0.5) * cell;
    const double r = std::max(4.0, cell / 2.0 + 2);
    figure.Frame(cx - r, cy - r, 2 * r, 2 * r, kBestColour, 2);
  }
  figure.Picture(bar, "colour-bar", barLeft, kTop);
  auto number = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, v >= 100 ? "%.0f" : "%.3g", v);
    return std::string(text);
  };
  // A run's own figure. A settling time is a whole number of ticks, a
  // quarter second at most two decimals from a whole second: written in
  // full (10.25 s, not 10.2 s, which no run can take, nor printf's halves
  // to even), its zeros after the point left off. IAE and overshoot are
  // not on a grid: three digits of them say what a colour can.
  auto figureText = [&](double v) {
    if (measure != SweepMeasure::Settling) return number(v);
    std::string text = Format("%.2f", v);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  };
  if (low <= high) {
    figure.Text(barLeft + kBarWidth + 4, kTop + 10, figureText(high), 10);
    figure.Text(barLeft + kBarWidth + 4, kTop + plotHeight, figureText(low), 10);
    // Round values between the ends, so that the scale can be read: 1, 2
    // and 5 times a power of ten (only the powers when that gives more than
    // six), each a tick on the bar at its value, left out near the ends.
    std::vector<double> marks;
    if (high > low && logarithmic) {
      for (const bool powersOnly : {false, true}) {
        marks.clear();
        for (double d = std::pow(10.0, std::floor(std::log10(low))); d < high; d *= 10) {
          for (const double k : {1.0, 2.0, 5.0}) {
            if ((k == 1.0 || !powersOnly) && d * k > low && d * k < high) marks.push_back(d * k);
          }
        }
        if (marks.size() <= 6) break;
      }
    } else if (high > low) {
      // A step of 1, 2 or 5 times a power of ten giving at most five marks.
      const double decade = std::pow(10.0, std::floor(std::log10(high - low)));
      for (const double m : {0.1, 0.2, 0.5, 1.0}) {
        marks.clear();
        const double step = decade * m;
        for (double i = std::ceil(low / step); i * step < high; ++i) {
          if (i * step > low) marks.push_back(i * step);
        }
        if (marks.size() <= 5) break;
      }
    }
    for (const double v : marks) {
      const double y = kTop + plotHeight * (1 - fraction(v));
      if (y < kTop + 18 || y > kTop + plotHeight - 12) continue;
      figure.Rect(barLeft + kBarWidth, y - 0.5, 3, 1, Rgb(0, 0, 0), Rgb(0, 0, 0));
      figure.Text(barLeft + kBarWidth + 4, y + 3.5, number(v), 10);
    }
  }
  // Axis ticks: about six labels per axis.
  // Axis labels at round settings: the multiples of the smallest round
  // step that leaves at most seven of them.
  auto ticks = [&](const std::vector<int>& positions, bool across) {
    const std::size_t n = positions.size();
    const int span = positions.back() - positions.front();
    int round = 1;
    for (const int step : {1, 2, 5, 10, 20, 50, 100, 200, 500}) {
      round = step;
      if (span / step <= 6) break;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (positions[i] % round != 0) continue;
      const double centre = (static_cast<double>(i) + 0.5) * cell;
      const std::string label = Tenths(positions[i]);
      if (across) {
        figure.Text(kLeft + centre, kTop + plotHeight + 14, label, 10, "middle");
      } else {
        figure.Text(kLeft - 4, kTop + plotHeight - centre + 3, label, 10, "end");
      }
    }
  };
  ticks(xs, true);
  ticks(ys, false);
  figure.Text(kLeft + plotWidth / 2, kTop + plotHeight + 32, xAxis.name + (xAxis.Unit().empty() ? "" : ", s"),
              11, "middle");
  figure.Text(kLeft - 40, kTop + plotHeight / 2, yAxis.name + (yAxis.Unit().empty() ? "" : ", s"), 11,
              "middle", -90);
  // Legend: the best run and the runs shown apart.
  const double legendLeft = barLeft + kBarWidth + 44;
  double y = kTop + 30;
  figure.Rect(legendLeft, y - 9, 10, 10, Rgb(255, 255, 255), kBestColour);
  if (best < points.size()) {
    const SweepPoint& b = points[best];
    figure.Text(legendLeft + 14, y, "best: " + xAxis.name + " " + Tenths(b.position[0]) + xAxis.Unit() + ", " +
                                        yAxis.name + " " + Tenths(b.position[1]) + yAxis.Unit(),
                10);
    const std::string shortName = measure == SweepMeasure::Iae        ? "IAE"
                                  : measure == SweepMeasure::Settling ? "settling time"
                                                                      : "overshoot";
    figure.Text(legendLeft + 14, y + 13, shortName + " " + figureText(value(b)) + " " + measureUnit,
                10);
    y += 13;
    if (ties > 1) {
      figure.Text(legendLeft + 14, y + 13,
                  std::to_string(ties) + " runs tie at that; the least IAE of them", 10);
      y += 13;
    }
  } else {
    figure.Text(legendLeft + 14, y, "no run settles without overflow or an empty tank", 10);
  }
  figure.Text(legendLeft + 14, y + 13, "chosen among the runs that settle", 10);
  figure.Text(legendLeft + 14, y + 26, "in the band +/-" + bandText + " % of level;", 10);
  figure.Text(legendLeft + 14, y + 39,
              std::to_string(unsettled) + " of " + std::to_string(points.size()) + " runs do not",
              10);
  y += 39;
  y += 34;
  figure.Rect(legendLeft, y - 9, 10, 10, kApartColour, Rgb(96, 96, 96));
  figure.Text(legendLeft + 14, y, "overflows or empties", 10);
  if (measure == SweepMeasure::Settling) {
    y += 18;
    figure.Rect(legendLeft, y - 9, 10, 10, kNeverColour, Rgb(96, 96, 96));
    figure.Text(legendLeft + 14, y, "never settles", 10);
  }
  return figure.Document();
}

}  // namespace tarnwick
