// The whole run's plot: each pixel column keeps, for every pen, the first,
// last, lowest and highest value the trend would have drawn over its ticks
// (checked against the stored golden CSV, not against the model run here),
// and the picture draws every pen in its colour and width and lists the
// operator's changes inside its span.
#include "lab/run_plot.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "lab/svg_canvas.h"

namespace tarnwick {
namespace {

std::string Golden(const std::string& file) {
  std::ifstream in(std::string(TARNWICK_SOURCE_DIR) + "/tests/trace/golden/" + file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The pens' values at each tick from the golden CSV's columns, pens 1..8
// (the outlet valve's position, pen 9, is no column of the CSV: its slider
// runs ahead of it during a drag): pens 3..6 carry +50 added in double and
// rounded to float.
constexpr int kPensInCsv = 9;
std::vector<std::array<float, kDrawnPens>> PenValuesFromCsv(const std::string& csv) {
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  std::vector<std::string> names;
  for (std::istringstream header(line); std::getline(header, line, ',');) names.push_back(line);
  auto column = [&](const char* name) {
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
  };
  const std::size_t sources[kDrawnPens] = {
      0,
      column("SetPoint"),         column("MeasuredValue"),    column("ControlError"),
      column("ProportionalTerm"), column("IntegralTerm"),     column("DerivativeTerm"),
      column("ControllerOutput"), column("ValvePosition"),    0};
  std::vector<std::array<float, kDrawnPens>> rows;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    for (std::istringstream row(line); std::getline(row, line, ',');) cells.push_back(line);
    std::array<float, kDrawnPens> values{};
    for (int pen = 1; pen < kPensInCsv; ++pen) {
      const auto v = static_cast<float>(std::stod(cells.at(sources[pen])));
      values[pen] = pen >= 3 && pen <= 6 ? static_cast<float>(static_cast<double>(v) + 50) : v;
    }
    rows.push_back(values);
  }
  return rows;
}

TEST(RunPlot, ColumnsKeepEachPensRangeOverTheirTicks) {
  std::istringstream in(Golden("drags_and_modes.txt"));
  Scenario scenario;
  ASSERT_EQ(ParseScenario(in, scenario).message, "");
  const auto rows = PenValuesFromCsv(Golden("drags_and_modes.csv"));
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(*scenario.ticks));

  // 3.75 ticks a column over ticks 40..190, and one tick a column over the
  // whole run: the columns a tick falls in are counted here from the span.
  struct Case {
    std::int64_t from, to;
    int columns;
  };
  for (const Case c : {Case{40, 190, 40}, Case{1, *scenario.ticks, 260}}) {
    RunPlot plot(c.from, c.to, c.columns);
    RunTrace(scenario, *scenario.ticks, TraceOutputs{.observer = &plot});
    std::vector<std::vector<std::int64_t>> ticksOf(static_cast<std::size_t>(c.columns));
    for (std::int64_t tick = c.from; tick <= c.to; ++tick) {
      const auto index = std::min<std::int64_t>(
          c.columns - 1, (tick - c.from) * c.columns / (c.to - c.from));
      ticksOf[static_cast<std::size_t>(index)].push_back(tick);
    }
    for (std::size_t col = 0; col < ticksOf.size(); ++col) {
      const RunPlot::Column& got = plot.Columns()[col];
      ASSERT_EQ(got.used, !ticksOf[col].empty()) << "column " << col;
      if (!got.used) continue;
      for (int pen = 1; pen < kPensInCsv; ++pen) {
        float low = INFINITY, high = -INFINITY;
        for (const std::int64_t tick : ticksOf[col]) {
          low = std::min(low, rows[static_cast<std::size_t>(tick - 1)][pen]);
          high = std::max(high, rows[static_cast<std::size_t>(tick - 1)][pen]);
        }
        const RunPlot::Trace& t = got.pens[static_cast<std::size_t>(pen)];
        SCOPED_TRACE("column " + std::to_string(col) + ", pen " + std::to_string(pen));
        EXPECT_EQ(t.first, rows[static_cast<std::size_t>(ticksOf[col].front() - 1)][pen]);
        EXPECT_EQ(t.last, rows[static_cast<std::size_t>(ticksOf[col].back() - 1)][pen]);
        EXPECT_EQ(t.low, low);
        EXPECT_EQ(t.high, high);
      }
    }
  }
}

TEST(RunPlot, PictureDrawsEveryPenAndListsTheChangesInItsSpan) {
  const std::string text =
      "ticks 400\n1 slider 0 300\n1 gain 60\n1 integral 50\n1 auto\n201 slider 2 600\n"
      "301 derivative 20\n";
  std::istringstream in(text);
  Scenario scenario;
  ASSERT_EQ(ParseScenario(in, scenario).message, "");
  StepSummary steps(0.5);
  RunPlot whole(1, 400), zoomed(250, 400);
  struct Both : TickObserver {
    RunPlot *a, *b;
    void AfterTick(std::int64_t tick, const SimulationState& s) override {
      a->AfterTick(tick, s);
      b->AfterTick(tick, s);
    }
  } both;
  both.a = &whole;
  both.b = &zoomed;
  RunTrace(scenario, 400, TraceOutputs{.summary = &steps, .observer = &both});
  const std::vector<PlotMark> marks = PlotMarks(steps.Blocks());
  ASSERT_EQ(marks.size(), 2u);  // the start is no change to mark

  const std::string svg = RunPlotSvg(whole, marks, "lessons/my run.txt");
  EXPECT_NE(svg.find(">my run.txt, 0.25 s to 100.00 s (ticks 1 to 400)</text>"), std::string::npos)
      << svg.substr(0, 2000);
  // Ticks 201 and 301 apply at 50 s and 75 s of plant time.
  EXPECT_NE(svg.find(">1 at 50.00 s: set point 50.0 % -&gt; 60.0 %</text>"), std::string::npos);
  EXPECT_NE(svg.find(">2 at 75.00 s: derivative 0.0 s -&gt; 2.0 s</text>"), std::string::npos);
  // Each of the nine pens: its colour and width, as the trend draws it.
  const char* const pens[] = {"#ff8000\" stroke-width=\"2", "#00c000\" stroke-width=\"2",
                              "#c00000\" stroke-width=\"1", "#ff00ff\" stroke-width=\"1",
                              "#c0c0ff\" stroke-width=\"1", "#808000\" stroke-width=\"1",
                              "#0000c0\" stroke-width=\"1", "#f80f00\" stroke-width=\"2",
                              "#800000\" stroke-width=\"2"};
  for (const char* pen : pens) {
    EXPECT_NE(svg.find(std::string("stroke=\"") + pen), std::string::npos) << pen;
  }
  // Zoomed past the first change: only the second is marked and listed.
  const std::string zoom = RunPlotSvg(zoomed, marks, "my run.txt");
  EXPECT_EQ(zoom.find("1 at 50.00 s"), std::string::npos);
  EXPECT_NE(zoom.find(">2 at 75.00 s: derivative"), std::string::npos);
  EXPECT_NE(zoom.find(">2</text>"), std::string::npos);

  // Fifty changes: forty listed, the other ten counted.
  std::vector<PlotMark> many;
  for (int i = 0; i < 50; ++i) many.push_back({2 + 7 * i, "gain 1.0 -> 2.0"});
  const std::string crowded = RunPlotSvg(whole, many, "many.txt");
  EXPECT_NE(crowded.find(">40 at "), std::string::npos);
  EXPECT_EQ(crowded.find(">41 at "), std::string::npos);
  EXPECT_NE(crowded.find(">and 10 more changes, each drawn (--summary lists them all)</text>"),
            std::string::npos);
}

}  // namespace
}  // namespace tarnwick
