// Every figure of `tarnwick-trace --summary=csv`, recomputed here from the
// same run's CSV rows, straight from the figures' definitions over whole
// arrays (no running values), for scenarios that take every branch: steps
// with and without overshoot, never inside the band, already inside at the
// change, one-tick blocks, load and tuning changes, held drags, a tank that
// overflows and one that runs empty.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The tool's standard output for a scenario given as text, or for a lesson
// given by name when the text is empty.
std::string RunTraceTool(const std::string& options, const std::string& lesson, const std::string& text) {
  const std::string input = ::testing::TempDir() + "/tarnwick_summary_rows_" +
                            std::to_string(getpid()) + ".txt";
  if (!text.empty()) std::ofstream(input) << text;
  const std::string command = std::string("'") + TARNWICK_TRACE_BINARY + "' " + options + " '" +
                              (text.empty() ? lesson : input) + "'";
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
  }
  if (!text.empty()) std::remove(input.c_str());
  return out;
}

// CSV lines split into cells; a quoted cell may hold commas.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (char c : line) {
      if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        cells.emplace_back();
      } else {
        cells.back() += c;
      }
    }
    rows.push_back(cells);
  }
  return rows;
}

// One tick's row: the values the figures are made of, as stored.
struct Row {
  float level, setPoint, output, overflow;
  int setPointSlider;
};

struct Expected {  // a block's figures, by definition; NAN: the cell is empty
  std::map<std::string, double> cells;
};

constexpr double kTick = 0.25;
constexpr double kBand = 0.5;

// The figures of the block of ticks first..last (rows[t] is tick t; rows[0]
// the state before tick 1: level 0, set point 0, slider at 500).
Expected Figures(const std::vector<Row>& rows, std::int64_t first, std::int64_t last) {
  std::map<std::string, double> e;
  const auto n = static_cast<std::size_t>(last);
  const auto f = static_cast<std::size_t>(first);
  // The figures count from the set point's last move inside the block.
  std::size_t origin = f;
  for (std::size_t t = f + 1; t <= n; ++t) {
    if (rows[t].setPoint != rows[t - 1].setPoint) origin = t;
  }
  const double from = rows[origin - 1].level;
  const double sp = rows[n].setPoint;
  e["start_s"] = (first - 1) * kTick;
  e["origin_s"] = static_cast<double>(origin - 1) * kTick;
  e["level_before"] = rows[f - 1].level;
  e["level_at_origin"] = from;
  e["level_at_end"] = rows[n].level;
  // Before tick 1 the set point is what the tick-1 events left (the rows do
  // not show it); later, what the previous tick left.
  if (first > 1) e["set_point_before"] = rows[f - 1].setPoint;
  e["set_point"] = sp;
  e["offset"] = static_cast<double>(rows[n].level) - sp;
  // Samples from the origin: sample k (from 1) is taken k x 0.25 s after it.
  std::vector<double> level;
  for (std::size_t t = origin; t <= n; ++t) level.push_back(rows[t].level);
  auto time = [](std::size_t k) { return static_cast<double>(k + 1) * kTick; };
  double low = level[0], high = level[0];
  for (double l : level) low = std::min(low, l), high = std::max(high, l);
  e["level_low"] = low;
  e["level_high"] = high;

  // The step runs from the level at the change (for a held drag, at the
  // drag's start) to the set point at the end.
  const double stepFrom = rows[f - 1].level;
  const double step = sp - stepFrom;
  const bool isStep = rows[n].setPointSlider != rows[f - 1].setPointSlider && step != 0 &&
                      first > 1;
  for (const char* name : {"step", "rise_time_s", "peak", "peak_time_s", "overshoot_past_set_point",
                           "overshoot_pct_of_step", "overshoot_past_final_pct_of_move",
                           "undershoot_pct_of_step"}) {
    e[name] = NAN;
  }
  if (isStep) {
    const double sign = step > 0 ? 1 : -1;
    e["step"] = step;
    // Rise: first sample at least 10 % of the way, first at least 90 %.
    double t10 = -1, t90 = -1;
    for (std::size_t k = level.size(); k-- > 0;) {
      if ((level[k] - stepFrom) * sign >= 0.1 * std::fabs(step)) t10 = time(k);
      if ((level[k] - stepFrom) * sign >= 0.9 * std::fabs(step)) t90 = time(k);
    }
    e["rise_time_s"] = t90 < 0 ? NAN : t90 - t10;
    std::size_t peak = 0;
    double back = 0;
    for (std::size_t k = 0; k < level.size(); ++k) {
      if (level[k] * sign > level[peak] * sign) peak = k;
      back = std::max(back, (stepFrom - level[k]) * sign);
    }
    e["peak"] = level[peak];
    e["peak_time_s"] = time(peak);
    e["overshoot_past_set_point"] = std::max(0.0, (level[peak] - sp) * sign);
    e["overshoot_pct_of_step"] = 100 * e["overshoot_past_set_point"] / std::fabs(step);
    // Past the final level, in % of the level's own move (none: empty).
    const double final = rows[n].level;
    if ((final - stepFrom) * sign > 0) {
      e["overshoot_past_final_pct_of_move"] =
          100 * std::max(0.0, (level[peak] - final) * sign) / std::fabs(final - stepFrom);
    }
    e["undershoot_pct_of_step"] = 100 * back / std::fabs(step);
  }
  // Largest deviation from the set point, with its sign, first reached.
  std::vector<double> deviation;
  for (std::size_t t = origin; t <= n; ++t) {
    deviation.push_back(static_cast<double>(rows[t].level) - rows[t].setPoint);
  }
  std::size_t worst = 0;
  for (std::size_t k = 0; k < deviation.size(); ++k) {
    if (std::fabs(deviation[k]) > std::fabs(deviation[worst])) worst = k;
  }
  e["largest_deviation"] = deviation[worst];
  e["largest_deviation_s"] = time(worst);
  // The band: inside at the origin counts as inside from 0.
  auto inside = [&](double l, double s) { return std::fabs(l - s) <= kBand; };
  const bool inAtOrigin = inside(from, rows[origin].setPoint);
  double entered = inAtOrigin ? 0 : NAN;
  double settled = inAtOrigin ? 0 : kTick;
  for (std::size_t t = origin; t <= n; ++t) {
    const bool in = inside(rows[t].level, rows[t].setPoint);
    if (in && std::isnan(entered)) entered = time(t - origin);
    if (!in) settled = t == n ? NAN : time(t - origin + 1);
  }
  e["first_inside_s"] = entered;
  e["settling_time_s"] = settled;
  // Whole block: IAE, output range, empty and overflowing ticks.
  double iae = 0, empty = 0, overflow = 0;
  double outLow = rows[f].output, outHigh = rows[f].output;
  for (std::size_t t = f; t <= n; ++t) {
    iae += std::fabs(static_cast<double>(rows[t].setPoint) - rows[t].level) * kTick;
    outLow = std::min<double>(outLow, rows[t].output);
    outHigh = std::max<double>(outHigh, rows[t].output);
    if (rows[t].level < 0.1) empty += kTick;
    if (rows[t].overflow > 0) overflow += kTick;
  }
  e["iae"] = iae;
  e["output_low"] = outLow;
  e["output_high"] = outHigh;
  e["empty_s"] = empty;
  e["overflow_s"] = overflow;
  e["band_pct_of_level"] = kBand;
  return {e};
}

struct Scenario {
  const char* name;
  std::string text;
  std::vector<std::int64_t> blockStarts;  // ticks whose events change something
};

TEST(SummaryFromRows, EveryFigureOfEveryBlock) {
  const std::string lesson3Start =
      "1 slider 0 300\n1 slider 1 170\n241 gain 60\n241 integral 50\n241 auto\n";
  const Scenario scenarios[] = {
      {"1-proportional", "", {1, 241, 481, 721}},
      {"2-integral", "", {1, 241, 961, 2161}},
      {"3-derivative", "", {1, 241, 961, 1441, 1681, 1921}},
      // A load change 0.03 under the set point: the level dips 5.8 below.
      {"load change", "ticks 1200\n" + lesson3Start + "961 slider 0 600\n", {1, 241, 961}},
      // Outlet shut, full output: overflowing from about a minute on, the
      // splash phase flipping; then shut: no overflow, the phase may stay.
      {"overflow", "ticks 2600\n1 slider 1 1000\n2401 slider 1 0\n", {1, 2401}},
      {"fill, overflow, empty", "ticks 220\n30 slider 1 1000\n110 slider 1 0\n110 slider 0 1000\n",
       {1, 30, 110}},
      // One-tick blocks; a repeat of the same setting opens none.
      {"one-tick blocks",
       "ticks 12\n3 auto\n4 slider 2 600\n5 slider 2 500\n6 manual\n7 slider 2 520\n"
       "8 slider 2 520\n12 slider 2 480\n",
       {1, 3, 4, 5, 6, 7, 12}},
      // Held drags: the set point's thumb in AUTO, the outlet's in AUTO
      // (the controller moves the manual-output slider meanwhile).
      {"drags",
       "ticks 900\n" + lesson3Start +
           "500 drag 2 550\n504 drag 2 600\n510 release 2\n700 drag 0 600\n720 drag 0 900\n"
           "730 release 0\n",
       {1, 241, 500, 700}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    const auto table = ParseCsv(RunTraceTool("", s.name, s.text));
    ASSERT_GT(table.size(), 1u);
    std::map<std::string, std::size_t> column;
    for (std::size_t i = 0; i < table[0].size(); ++i) column[table[0][i]] = i;
    std::vector<Row> rows{{0, 0, 0, 0, 500}};
    for (std::size_t r = 1; r < table.size(); ++r) {
      auto value = [&](const char* name) { return std::strtof(table[r][column.at(name)].c_str(), nullptr); };
      rows.push_back(Row{value("TankLevel"), value("SetPoint"), value("ControllerOutput"),
                         value("OverflowFlow"), static_cast<int>(value("Slider2"))});
    }
    const auto summary = ParseCsv(RunTraceTool("--summary=csv", s.name, s.text));
    ASSERT_EQ(summary.size(), s.blockStarts.size() + 1);
    const std::vector<std::string>& header = summary[0];
    for (std::size_t b = 0; b < s.blockStarts.size(); ++b) {
      const std::int64_t first = s.blockStarts[b];
      const std::int64_t last = b + 1 < s.blockStarts.size()
                                    ? s.blockStarts[b + 1] - 1
                                    : static_cast<std::int64_t>(rows.size()) - 1;
      SCOPED_TRACE("block from tick " + std::to_string(first));
      const std::vector<std::string>& cells = summary[b + 1];
      ASSERT_EQ(cells.size(), header.size());
      std::map<std::string, std::string> got;
      for (std::size_t i = 0; i < header.size(); ++i) got[header[i]] = cells[i];
      EXPECT_EQ(got["tick"], std::to_string(first));
      EXPECT_EQ(got["last_tick"], std::to_string(last));
      for (const auto& [name, expected] : Figures(rows, first, last).cells) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(got.count(name));
        if (std::isnan(expected)) {
          EXPECT_EQ(got[name], "");
        } else {
          ASSERT_NE(got[name], "");
          // A 32-bit value is written as the shortest text that reads back
          // to the same float; others as the same for a double.
          const double value = std::strtod(got[name].c_str(), nullptr);
          if (static_cast<double>(std::strtof(got[name].c_str(), nullptr)) != expected) {
            EXPECT_NEAR(value, expected, 1e-9 * std::max(1.0, std::fabs(expected)));
          }
        }
      }
    }
    if (std::string(s.name) == "drags") {
      EXPECT_EQ(summary[3][3], "set point 50.0 % -> 60.0 %");
      EXPECT_EQ(summary[4][3], "outlet valve 30.0 % -> 90.0 %");
    }
  }
}

}  // namespace
