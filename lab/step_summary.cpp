// Step response figures, kept as running values of the open block: nothing
// grows with the length of a run.
#include "lab/step_summary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>

#include "base/model_constants.h"
#include "lab/lab_text.h"
#include "sim/operator_handlers.h"

namespace tarnwick {
namespace {

// Plant time of one tick. Every time figure is a sample count times this, and IAE, empty time and
// overflow time each gain this much per tick.
constexpr double kTickSeconds = 0.25;

// Slider positions in the units the window's readouts show.
std::string SliderPercent(std::int16_t position) { return Format("%.1f %%", position / 10.0); }
// Gain slider positions are in tenths, so position 20 reads "2.0".
std::string GainText(std::int16_t position) { return Format("%.1f", position / 10.0); }
// Positions at or above kIntegralOffPosition all read "Off". Lower positions are raised to at
// least 1, so positions 0 and 1 both read "0.1 s".
std::string IntegralText(std::int16_t position) {
  if (position >= kIntegralOffPosition) return "Off";
  return Format("%.1f s", std::max(1, static_cast<int>(position)) / 10.0);
}
// Derivative positions are in tenths of a second.
std::string DerivativeText(std::int16_t position) { return Format("%.1f s", position / 10.0); }

// What changed between two settings, as "gain 2.0 -> 6.0, AUTO".
std::string DescribeChange(const Settings& before, const Settings& after) {
  // Each setting is compared by its readout text, not its raw position. Moving the integral slider
  // between two positions that both read "Off" therefore reports nothing.
  std::vector<std::string> parts;
  auto change = [&](const char* name, const std::string& from, const std::string& to) {
    if (from != to) parts.push_back(std::string(name) + " " + from + " -> " + to);
  };
  change("outlet valve", SliderPercent(before.slider[0]), SliderPercent(after.slider[0]));
  change("manual output", SliderPercent(before.slider[1]), SliderPercent(after.slider[1]));
  change("set point", SliderPercent(before.slider[2]), SliderPercent(after.slider[2]));
  change("gain", GainText(before.tuning[0]), GainText(after.tuning[0]));
  change("integral", IntegralText(before.tuning[1]), IntegralText(after.tuning[1]));
  change("derivative", DerivativeText(before.tuning[2]), DerivativeText(after.tuning[2]));
  // Only the new mode is named, never the old one.
  if (before.autoMode != after.autoMode) parts.push_back(after.autoMode ? "AUTO" : "MANUAL");
  std::string text;
  // Joins the parts with ", " between them, in the fixed order above.
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  // This text appears when a held drag ends where it started, since each thumb then reads the same
  // before and after.
  return text.empty() ? "no net change" : text;
}

// A time figure; "never" (-1) is an empty cell.
std::string ExactTime(double seconds) { return seconds < 0 ? std::string() : Exact(seconds); }

// Unlike IntegralText, this formats the model's integral time in seconds, not a slider position.
// The same "Off" rule applies at kIntegralOffTime.
std::string IntegralTimeText(float integralTime, const char* unit) {
  if (integralTime >= kIntegralOffTime) return "Off";
  return Format("%.1f%s", static_cast<double>(integralTime), unit);
}

}  // namespace

// The tuning slots are filled in gain, integral, derivative order. DescribeChange and the
// formatters read them by that index.
Settings ReadSettings(const HeadlessPanel& panel, const SimulationState& s) {
  Settings settings{};
  for (std::int16_t i = 0; i < 3; ++i) settings.slider[i] = panel.SliderPosition(i);
  settings.tuning[0] = panel.TuningPosition(TuningSlider::HScroll1);
  settings.tuning[1] = panel.TuningPosition(TuningSlider::HScroll2);
  settings.tuning[2] = panel.TuningPosition(TuningSlider::HScroll3);
  settings.autoMode = s.AutoMode;
  return settings;
}

// Either extends the open block for a continued drag, or closes the open block and opens a new
// one. A new block opens for a change, a tick requested through OpenBlockAt, or the first call of
// the run.
void StepSummary::AfterEvents(std::int64_t tick, const Settings& before, const Settings& after,
                              bool onlyContinuesDrag, float levelBefore, float setPointBefore) {
  if (open_ && onlyContinuesDrag) {
    // A drag goes on or ends: the heading follows the thumb, so that the
    // block is headed with where the drag was released. Only the thumbs
    // the events moved count (in AUTO the controller moves the manual
    // output's slider between them).
    for (int i = 0; i < 3; ++i) {
      // Tuning and mode are not carried over here, only thumb positions. blockBefore_ keeps the
      // settings from before the drag began.
      if (before.slider[i] != after.slider[i]) blockAfter_.slider[i] = after.slider[i];
    }
    // The heading is rebuilt against the settings before the drag. A set point dragged from 40 %
    // to 45 % and then to 50 % reads "set point 40.0 % -> 50.0 %". Figures already gathered keep
    // accumulating.
    block_.change = DescribeChange(blockBefore_, blockAfter_);
    // A drag that returns the set point to its start clears the step flag, so the block reports a
    // deviation instead of step figures.
    block_.setPointStep = blockBefore_.slider[2] != blockAfter_.slider[2];
    return;
  }
  const bool changed = !(before == after);
  // No change and not a requested tick: the open block simply goes on.
  if (open_ && !changed && tick != openAt_) return;
  // A block opened without a change is the run's first, or one opened on
  // request (OpenBlockAt) where the events left everything as it was.
  const bool first = !open_;
  // The old block must close before block_ is overwritten below, or its figures would be lost.
  if (open_) CloseBlock();
  block_ = StepFigures{};
  block_.firstTick = tick;
  block_.band = band_;
  block_.change = changed ? DescribeChange(before, after) : first ? "start" : "no net change";
  // The step flag is set only when the events moved the set point slider. Other changes give
  // deviation figures only.
  block_.setPointStep = changed && before.slider[2] != after.slider[2];
  block_.levelBefore = levelBefore;
  block_.setPointBefore = setPointBefore;
  blockBefore_ = before;
  blockAfter_ = after;
  // Seeds the restart check in AfterTick. That check ignores the block's first tick, so the
  // block's own set point move never restarts the figures.
  lastSetPoint_ = setPointBefore;
  open_ = true;
  // The origin starts at the block's own tick, with the level the previous tick left.
  Restart(tick, levelBefore);
}

// Resets only the figures counted from the origin. Change text, band, IAE, output range, empty and
// overflow times, and levelBefore are kept, so they cover the whole block across a drag. samples_
// = 0 makes the next AfterTick take its first-sample branch.
void StepSummary::Restart(std::int64_t originTick, float level) {
  block_.originTick = originTick;
  block_.levelAtOrigin = level;
  block_.step = 0;
  block_.riseTime = -1;
  block_.peak = level;
  block_.peakTime = 0;
  block_.enteredBand = -1;
  block_.settlingTime = -1;
  samples_ = 0;
  lastOutside_ = -1;
  risen10_ = false;
  time10_ = 0;
  furthestBack_ = 0;
}

void StepSummary::AfterTick(std::int64_t tick, const SimulationState& s) {
  if (!open_) return;
  StepFigures& b = block_;
  // The set point moved again within the block (a held drag): the level
  // figures start over from its latest move.
  if (tick > b.firstTick && s.SetPoint != lastSetPoint_) Restart(tick, lastLevel_);
  lastSetPoint_ = s.SetPoint;
  lastLevel_ = s.TankLevel;

  const double level = s.TankLevel;
  const double setPoint = s.SetPoint;
  const double error = level - setPoint;
  // The sample with index n lies (n + 1) x 0.25 s after the origin, so the first sample is at 0.25
  // s.
  const double t = static_cast<double>(samples_ + 1) * kTickSeconds;  // after the origin
  const bool inside = std::fabs(error) <= band_;
  // First sample since the origin. The step is measured from levelBefore, not from the origin
  // level, so after a held drag it spans the whole move to the latest set point. The low, high and
  // deviation figures restart here.
  if (samples_ == 0) {
    b.step = setPoint - static_cast<double>(b.levelBefore);
    insideAtOrigin_ = std::fabs(static_cast<double>(b.levelAtOrigin) - setPoint) <= band_;
    // Already inside at the origin counts as entering the band at time 0.
    if (insideAtOrigin_) b.enteredBand = 0;
    b.levelLow = b.levelHigh = s.TankLevel;
    b.deviation = error;
    b.deviationTime = t;
  }
  // The output range starts on the block's first tick only, so a restart does not narrow it.
  if (tick == b.firstTick) b.outputLow = b.outputHigh = s.ControllerOutput;

  b.levelLow = std::min(b.levelLow, s.TankLevel);
  b.levelHigh = std::max(b.levelHigh, s.TankLevel);
  // The strict comparison keeps the first sample that reaches the largest deviation.
  if (std::fabs(error) > std::fabs(b.deviation)) {
    b.deviation = error;
    b.deviationTime = t;
  }
  if (inside && b.enteredBand < 0) b.enteredBand = t;
  // The last outside sample's index is all that settling needs. Close turns it into a time.
  if (!inside) lastOutside_ = samples_;

  if (b.setPointStep && b.step != 0) {
    // Progress along the step, in % of level: positive towards the set point.
    const double direction = b.step > 0 ? 1.0 : -1.0;
    const double size = std::fabs(b.step);
    // Signed progress from levelBefore. With levelBefore 40 and set point 50 the step is +10:
    // level 41 gives moved 1, the 10 % mark, and level 49 gives moved 9, the 90 % mark. Rise time
    // is then the time of the second sample minus the first.
    const double moved = (level - static_cast<double>(b.levelBefore)) * direction;
    if (!risen10_ && moved >= 0.1 * size) {
      risen10_ = true;
      time10_ = t;
    }
    // Set only once. Reaching 90 % implies 10 %, so risen10_ is always set by this sample or an
    // earlier one, and a single jump past both gives 0.
    if (b.riseTime < 0 && moved >= 0.9 * size) b.riseTime = t - time10_;
    // The first sample always sets the peak. Later samples replace it only when strictly further
    // in the step's direction, so the peak time belongs to the first sample reaching it.
    if (samples_ == 0 || (level - static_cast<double>(b.peak)) * direction > 0) {
      b.peak = s.TankLevel;
      b.peakTime = t;
    }
    // furthestBack_ starts at 0, so it only grows when the level goes against the step beyond
    // levelBefore.
    furthestBack_ = std::max(furthestBack_, -moved);
  }
  // Incremented after the per-sample figures, so samples_ held the current sample's index above.
  ++samples_;

  // These end values are overwritten on every tick, so at closing they hold the last tick's.
  b.lastTick = tick;
  b.levelAtEnd = s.TankLevel;
  b.setPoint = s.SetPoint;
  b.autoMode = s.AutoMode;
  b.gain = s.Gain;
  b.integralTime = s.IntegralTime;
  b.derivativeTime = s.DerivativeTime;
  // A rectangle rule: |error| times 0.25 s per tick.
  b.iae += std::fabs(setPoint - level) * kTickSeconds;
  b.outputLow = std::min(b.outputLow, s.ControllerOutput);
  b.outputHigh = std::max(b.outputHigh, s.ControllerOutput);
  // Counts ticks ending below kEmptyBelowLevel, and those ending with any overflow flow.
  if (level < kEmptyBelowLevel) b.emptySeconds += kTickSeconds;
  if (s.OverflowFlow > 0) b.overflowSeconds += kTickSeconds;
}

void StepSummary::Finish() {
  // Without this call the last block is never closed or handed on.
  if (open_) CloseBlock();
}

void StepSummary::Caption(const std::string& text) {
  // With no open block the caption is dropped.
  if (!open_) return;
  if (!block_.caption.empty()) block_.caption += '\n';
  block_.caption += text;
}

// Derives the closing figures from the running values. It takes the figures as an argument so that
// OpenBlock can apply it to a copy.
void StepSummary::Close(StepFigures& b) const {
  if (lastOutside_ < 0) {
    // Never outside since the origin: settled at 0 if inside at the origin, else at the first
    // sample (0.25 s).
    b.settlingTime = insideAtOrigin_ ? 0 : kTickSeconds;
  } else if (lastOutside_ < samples_ - 1) {
    // Settled from the sample after the last outside one, index lastOutside_ + 1. With 10 samples
    // and the last outside at index 3, that is (3 + 2) x 0.25 = 1.25 s. If the last sample was
    // outside, settlingTime keeps Restart's -1.
    b.settlingTime = static_cast<double>(lastOutside_ + 2) * kTickSeconds;
  }
  if (b.setPointStep && b.step != 0) {
    const double direction = b.step > 0 ? 1.0 : -1.0;
    const double size = std::fabs(b.step);
    // Overshoot is measured against the set point at the end and never goes below 0.
    b.overshoot = std::max(
        0.0, (static_cast<double>(b.peak) - static_cast<double>(b.setPoint)) * direction);
    b.overshootPercent = b.overshoot / size * 100.0;
    const double final = static_cast<double>(b.levelAtEnd);
    const double move = (final - static_cast<double>(b.levelBefore)) * direction;
    // With levelBefore 40, peak 52 and final level 48, the move is 8 and the peak lies 4 past it,
    // giving 50 %. A move of 0 or against the step gives -1.
    b.overshootFinalPercent =
        move > 0 ? std::max(0.0, (static_cast<double>(b.peak) - final) * direction) / move * 100.0
                 : -1;
    b.undershootPercent = furthestBack_ / size * 100.0;
  } else {
    // Clearing the flag makes both formatters skip the step lines and cells.
    b.setPointStep = false;  // a step of 0 has no step figures
    b.peak = 0;
    b.peakTime = 0;
  }
}

// Close runs on a copy, so the running values stay untouched. This may be called any number of
// times while the run goes on.
bool StepSummary::OpenBlock(StepFigures& figures) const {
  if (!open_ || samples_ == 0) return false;
  figures = block_;
  Close(figures);
  return true;
}

void StepSummary::CloseBlock() {
  // open_ clears before the early return, so a block that never ticked is closed and discarded,
  // not reported.
  open_ = false;
  if (samples_ == 0) return;  // opened but never ticked: nothing to report
  Close(block_);
  // With a sink, each block goes only to the sink, and blocks_ stays empty.
  if (sink_) {
    sink_(block_);
  } else {
    blocks_.push_back(block_);
  }
}

std::string BlockText(const StepFigures& b) {
  const double start = b.StartSeconds();
  // Caption lines come first, above the heading.
  std::string text = b.caption.empty() ? std::string() : b.caption + "\n";
  text += Format("%.2f s (tick %lld): %s\n", start, static_cast<long long>(b.firstTick),
                 b.change.c_str());
  text += Format("  controller    %s, gain %.1f, integral %s, derivative %.1f s\n",
                 b.autoMode ? "AUTO" : "MANUAL", static_cast<double>(b.gain),
                 IntegralTimeText(b.integralTime, " s").c_str(),
                 static_cast<double>(b.derivativeTime));
  text += Format("  level         %.2f %% before, %.2f %% at the end (%.2f s later, at %.2f s)\n",
                 static_cast<double>(b.levelBefore), static_cast<double>(b.levelAtEnd),
                 b.Duration(), start + b.Duration());
  text += Format("                lowest %.2f %%, highest %.2f %%\n",
                 static_cast<double>(b.levelLow), static_cast<double>(b.levelHigh));
  text += Format("  set point     %.1f %%; offset %+.2f %% of level (level minus set point)\n",
                 static_cast<double>(b.setPoint),
                 static_cast<double>(b.levelAtEnd) - static_cast<double>(b.setPoint));
  // This line appears only when a held drag moved the origin past the block's first tick.
  if (b.originTick != b.firstTick) {
    text += Format("  figures from  %.2f s, the set point's last move (level %.2f %%)\n",
                   b.OriginSeconds(), static_cast<double>(b.levelAtOrigin));
  }
  if (b.setPointStep) {
    text += Format("  step          %+.2f %% of level, from the level at the %s (%.2f %%) to the set "
                   "point\n",
                   b.step, b.originTick != b.firstTick ? "drag's start" : "change",
                   static_cast<double>(b.levelBefore));
    // A rise time of -1 means the level never reached 90 % of the step.
    text += b.riseTime < 0
                ? std::string("  rise time     never reaches 90 % of the step\n")
                : Format("  rise time     %.2f s (10 %% to 90 %% of the step)\n", b.riseTime);
    text += Format("  peak          %.2f %% after %.2f s\n", static_cast<double>(b.peak),
                   b.peakTime);
    text += Format("  overshoot     past the set point: %.2f %% of level, %.1f %% of the step\n",
                   b.overshoot, b.overshootPercent);
    // -1 means the level did not move in the step's direction, so the line is left out.
    if (b.overshootFinalPercent >= 0) {
      text += Format("                past the final level (%.2f %%): %.1f %% of the level's move to "
                     "it\n",
                     static_cast<double>(b.levelAtEnd), b.overshootFinalPercent);
    }
    text += Format("  undershoot    %.1f %% of the step, against it beyond the level at the %s\n",
                   b.undershootPercent, b.originTick != b.firstTick ? "drag's start" : "change");
  } else {
    // Blocks without a set point step report the signed largest deviation instead of step figures.
    text += Format("  largest deviation %+.2f %% of level at %.2f s (level minus set point)\n",
                   b.deviation, b.deviationTime);
  }
  std::string band;
  // -1 for enteredBand means never inside. Entering but ending outside leaves settlingTime at -1.
  if (b.enteredBand < 0) {
    band = "never inside";
  } else if (b.settlingTime < 0) {
    band = Format("first inside after %.2f s, outside at the end", b.enteredBand);
  } else {
    band = Format("first inside after %.2f s, settling time %.2f s", b.enteredBand,
                  b.settlingTime);
  }
  text += Format("  band          +/-%.2f %% of level around the set point: %s\n", b.band,
                 band.c_str());
  text += Format("  IAE           %.1f %% s\n", b.iae);
  text += Format("  output        %.2f .. %.2f %%\n", static_cast<double>(b.outputLow),
                 static_cast<double>(b.outputHigh));
  if (b.emptySeconds > 0) {
    text += Format("  tank empty    for %.2f s (level under 0.1 %%)\n", b.emptySeconds);
  }
  if (b.overflowSeconds > 0) text += Format("  overflowing   for %.2f s\n", b.overflowSeconds);
  text += "\n";
  return text;
}

std::string SummaryCsvHeader() {
  // The column order must match the cells of BlockCsvRow one for one.
  return "start_s,tick,last_tick,change,mode,gain,integral_s,derivative_s,level_before,"
         "level_at_end,set_point_before,set_point,offset,level_low,level_high,origin_s,"
         "level_at_origin,step,rise_time_s,peak,peak_time_s,overshoot_past_set_point,"
         "overshoot_pct_of_step,overshoot_past_final_pct_of_move,undershoot_pct_of_step,"
         "largest_deviation,largest_deviation_s,band_pct_of_level,first_inside_s,"
         "settling_time_s,iae,output_low,output_high,empty_s,overflow_s";
}

// Derived from the header string itself, so the two stay in step.
std::vector<std::string> SummaryCsvColumns() { return SplitCsvRow(SummaryCsvHeader()); }

bool IsSummaryNumberColumn(std::string_view column) {
  // Names not in the header also give false.
  if (column == "change" || column == "mode") return false;
  const std::vector<std::string> columns = SummaryCsvColumns();
  return std::find(columns.begin(), columns.end(), column) != columns.end();
}

// Undoes BlockCsvRow's quoting. Inside quotes, a doubled quote gives one quote and commas stay in
// the cell. An empty row gives one empty cell, and cells are not trimmed. For example, "a,
// ""b""",1 gives the cells a, "b" and 1.
std::vector<std::string> SplitCsvRow(std::string_view row) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const char c = row[i];
    if (quoted) {
      if (c == '"' && i + 1 < row.size() && row[i + 1] == '"') {
        cells.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cells.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  return cells;
}

std::string BlockCsvRow(const StepFigures& b) {
  // The change text is always quoted, with inner quotes doubled. This keeps the commas of "gain
  // 2.0 -> 6.0, AUTO" in one cell.
  std::string change = "\"";
  for (const char c : b.change) {
    if (c == '"') change += '"';
    change += c;
  }
  change += '"';
  const bool step = b.setPointStep;
  // Step columns are empty for blocks without a set point step, and "never" times are empty
  // through ExactTime.
  const std::string cells[] = {
      Exact(b.StartSeconds()),
      Exact(b.firstTick),
      Exact(b.lastTick),
      change,
      b.autoMode ? "AUTO" : "MANUAL",
      Exact(b.gain),
      b.integralTime >= kIntegralOffTime ? std::string("Off") : Exact(b.integralTime),
      Exact(b.derivativeTime),
      Exact(b.levelBefore),
      Exact(b.levelAtEnd),
      Exact(b.setPointBefore),
      Exact(b.setPoint),
      Exact(static_cast<double>(b.levelAtEnd) - static_cast<double>(b.setPoint)),
      Exact(b.levelLow),
      Exact(b.levelHigh),
      Exact(b.OriginSeconds()),
      Exact(b.levelAtOrigin),
      step ? Exact(b.step) : "",
      step ? ExactTime(b.riseTime) : "",
      step ? Exact(b.peak) : "",
      step ? Exact(b.peakTime) : "",
      step ? Exact(b.overshoot) : "",
      step ? Exact(b.overshootPercent) : "",
      step && b.overshootFinalPercent >= 0 ? Exact(b.overshootFinalPercent) : "",
      step ? Exact(b.undershootPercent) : "",
      Exact(b.deviation),
      Exact(b.deviationTime),
      Exact(b.band),
      ExactTime(b.enteredBand),
      ExactTime(b.settlingTime),
      Exact(b.iae),
      Exact(b.outputLow),
      Exact(b.outputHigh),
      Exact(b.emptySeconds),
      Exact(b.overflowSeconds),
  };
  std::string row;
  for (const std::string& cell : cells) {
    // Comparing the cell's address with the array's start skips the comma before the first cell.
    if (&cell != cells) row += ',';
    row += cell;
  }
  return row;
}

std::string SummaryText(const StepSummary& summary) {
  std::string text;
  // Only kept blocks appear. With a sink, Blocks() is empty and this returns an empty string.
  for (const StepFigures& b : summary.Blocks()) text += BlockText(b);
  return text;
}

std::string SummaryCsv(const StepSummary& summary) {
  // With a sink, this returns only the header line.
  std::string text = SummaryCsvHeader() + "\n";
  for (const StepFigures& b : summary.Blocks()) text += BlockCsvRow(b) + "\n";
  return text;
}

}  // namespace tarnwick
