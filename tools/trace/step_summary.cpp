// Step response figures. Every figure is taken from the values the model
// stored at the end of each tick (32-bit level, set point and output) and
// compared in double, so a figure never depends on how it is printed.
#include "tools/trace/step_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

#include "sim/operator_handlers.h"

namespace tarnwick::trace {
namespace {

// Each tick is 0.25 s of plant time. IAE, the empty and overflow times, and every time after a
// block's events are counted in these steps.
constexpr double kTickSeconds = 0.25;

// Every summary line goes through this. vsnprintf cuts text past 255 characters instead of writing
// past the buffer.
std::string Format(const char* format, ...) {
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return text;
}

// Slider positions in the units the window's readouts show.
std::string SliderPercent(std::int16_t position) { return Format("%.1f %%", position / 10.0); }
std::string GainText(std::int16_t position) { return Format("%.1f", position / 10.0); }
// Positions at or above kIntegralOffPosition read "Off". Position 0 reads "0.1 s" like position 1,
// because of the max with 1. Position 120 reads "12.0 s".
std::string IntegralText(std::int16_t position) {
  if (position >= kIntegralOffPosition) return "Off";
  return Format("%.1f s", std::max(1, static_cast<int>(position)) / 10.0);
}
std::string DerivativeText(std::int16_t position) { return Format("%.1f s", position / 10.0); }

// What changed between two settings, as "gain 2.0 -> 6.0, AUTO".
std::string DescribeChange(const Settings& before, const Settings& after) {
  std::vector<std::string> parts;
  // Settings are compared as the readouts show them, so a move that does not change the text is
  // not a change. Integral 0 -> 1 both read "0.1 s", and 500 -> 520 both read "Off".
  auto change = [&](const char* name, const std::string& from, const std::string& to) {
    if (from != to) parts.push_back(std::string(name) + " " + from + " -> " + to);
  };
  change("outlet valve", SliderPercent(before.slider[0]), SliderPercent(after.slider[0]));
  change("manual output", SliderPercent(before.slider[1]), SliderPercent(after.slider[1]));
  change("set point", SliderPercent(before.slider[2]), SliderPercent(after.slider[2]));
  change("gain", GainText(before.tuning[0]), GainText(after.tuning[0]));
  change("integral", IntegralText(before.tuning[1]), IntegralText(after.tuning[1]));
  change("derivative", DerivativeText(before.tuning[2]), DerivativeText(after.tuning[2]));
  // The mode is listed last, and only as the new mode: "AUTO" or "MANUAL".
  if (before.autoMode != after.autoMode) parts.push_back(after.autoMode ? "AUTO" : "MANUAL");
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

}  // namespace

// Takes the three faceplate sliders, the three tuning sliders and the mode. AfterEvents compares
// two of these, taken before and after a tick's events, to decide whether a new block starts.
Settings ReadSettings(const HeadlessPanel& panel, const SimulationState& s) {
  Settings settings{};
  for (std::int16_t i = 0; i < 3; ++i) settings.slider[i] = panel.SliderPosition(i);
  settings.tuning[0] = panel.TuningPosition(TuningSlider::HScroll1);
  settings.tuning[1] = panel.TuningPosition(TuningSlider::HScroll2);
  settings.tuning[2] = panel.TuningPosition(TuningSlider::HScroll3);
  settings.autoMode = s.AutoMode;
  return settings;
}

// The first call always opens a block, named "start". After that, a block opens only when the
// settings differ and the events are not just a drag carrying on. The open block is closed, and
// gets its figures, before the new one is pushed. Its samples are then cleared for the new block.
void StepSummary::AfterEvents(std::int64_t tick, const Settings& before, const Settings& after,
                              bool onlyContinuesDrag, float levelBefore, float setPointBefore) {
  const bool changed = !(before == after) && !onlyContinuesDrag;
  if (!changed && !blocks_.empty()) return;
  if (!blocks_.empty()) CloseBlock();
  StepBlock block;
  block.firstTick = tick;
  block.change = changed ? DescribeChange(before, after) : "start";
  block.levelBefore = levelBefore;
  block.setPointBefore = setPointBefore;
  blocks_.push_back(block);
  samples_.clear();
}

// Needs a block to be open: AfterEvents must have been called before the first tick, or
// blocks_.back() has nothing to refer to.
void StepSummary::AfterTick(std::int64_t tick, const SimulationState& s) {
  StepBlock& block = blocks_.back();
  // The first tick of a block seeds the output range, so the range covers only this block's
  // outputs.
  if (samples_.empty()) {
    block.outputLow = block.outputHigh = s.ControllerOutput;
  }
  samples_.push_back({s.TankLevel, s.SetPoint});
  block.lastTick = tick;
  block.levelAtEnd = s.TankLevel;
  block.setPoint = s.SetPoint;
  block.autoMode = s.AutoMode;
  block.gain = s.Gain;
  block.integralTime = s.IntegralTime;
  block.derivativeTime = s.DerivativeTime;
  // IAE adds |set point - level| x 0.25 s per tick. A level 2 % off for 40 ticks adds 2 x 40 x
  // 0.25 = 20 % s.
  block.iae += std::fabs(static_cast<double>(s.SetPoint) - static_cast<double>(s.TankLevel)) *
               kTickSeconds;
  block.outputLow = std::min(block.outputLow, s.ControllerOutput);
  block.outputHigh = std::max(block.outputHigh, s.ControllerOutput);
  if (s.TankLevel <= 0) block.emptySeconds += kTickSeconds;
  if (s.OverflowPhase) block.overflowSeconds += kTickSeconds;
}

// Closes the last open block, which no later change would close.
void StepSummary::Finish() {
  if (!blocks_.empty()) CloseBlock();
  samples_.clear();
}

void StepSummary::CloseBlock() {
  StepBlock& block = blocks_.back();
  // A block that saw no tick keeps its default figures.
  if (samples_.empty()) return;
  // The band is inclusive: with band 0.5, a level 0.5 away from the target still counts as near.
  auto near = [&](double level, double target) { return std::fabs(level - target) <= band_; };

  // Settling around the set point. Sample i is the level after the block's
  // (i + 1)-th tick, (i + 1) x 0.25 s after the events.
  const bool inBandAtStart = near(block.levelBefore, samples_.front().setPoint);
  std::int64_t firstIn = -1, lastOut = -1, lastOffEnd = -1;
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    const bool in = near(samples_[i].level, samples_[i].setPoint);
    if (in && firstIn < 0) firstIn = static_cast<std::int64_t>(i);
    if (!in) lastOut = static_cast<std::int64_t>(i);
    if (!near(samples_[i].level, block.levelAtEnd)) lastOffEnd = static_cast<std::int64_t>(i);
  }
  const auto afterSample = [](std::int64_t i) { return static_cast<double>(i + 1) * kTickSeconds; };
  // enteredBand is 0 when the level was already inside the band. Otherwise it is the first inside
  // sample. It is left as it was when the level never enters.
  if (inBandAtStart) {
    block.enteredBand = 0;
  } else if (firstIn >= 0) {
    block.enteredBand = afterSample(firstIn);
  }
  const auto last = static_cast<std::int64_t>(samples_.size()) - 1;
  // No sample outside means settled from the start: 0 s, or 0.25 s if only the level before was
  // outside. With 10 samples and the last one outside at index 3, the level settled at (3 + 2) x
  // 0.25 = 1.25 s. When the last sample is outside, settledInBand is not set.
  if (lastOut < 0) {
    block.settledInBand = inBandAtStart ? 0 : afterSample(0);
  } else if (lastOut < last) {
    block.settledInBand = afterSample(lastOut + 1);
  }
  const bool startsNearEnd = near(block.levelBefore, block.levelAtEnd);
  // levelAtEnd is the last sample itself, so lastOffEnd is always below the last index and this
  // time is always set.
  block.settledAtEnd = lastOffEnd < 0 ? (startsNearEnd ? 0 : afterSample(0))
                                      : afterSample(lastOffEnd + 1);

  // Peak and overshoot towards the target the level ends at.
  block.overshootAgainstSetPoint = near(block.levelAtEnd, block.setPoint);
  const double target = block.overshootAgainstSetPoint ? block.setPoint : block.levelAtEnd;
  // The peak is the sample furthest in the direction of the move. The strict comparison keeps the
  // earliest of equal samples.
  const double direction = target - block.levelBefore;
  std::size_t peakAt = 0;
  for (std::size_t i = 1; i < samples_.size(); ++i) {
    const bool further = direction >= 0 ? samples_[i].level > samples_[peakAt].level
                                        : samples_[i].level < samples_[peakAt].level;
    if (further) peakAt = i;
  }
  block.peak = samples_[peakAt].level;
  block.peakTime = afterSample(static_cast<std::int64_t>(peakAt));
  // Overshoot never goes below zero. From 50 towards a set point of 60 with a peak of 61.2, it is
  // 1.2. A peak short of 60 gives 0.
  const double beyond = direction >= 0 ? block.peak - target : target - block.peak;
  block.overshoot = std::max(0.0, beyond);
}

std::string SummaryText(const StepSummary& summary) {
  const double band = summary.Band();
  std::string text;
  for (const StepBlock& b : summary.Blocks()) {
    // A block's events act at (firstTick - 1) x 0.25 s, so tick 41 prints as 10.00 s.
    const double start = static_cast<double>(b.firstTick - 1) * kTickSeconds;
    text += Format("%.2f s (tick %lld): %s\n", start, static_cast<long long>(b.firstTick),
                   b.change.c_str());
    // Integral times at or above kIntegralOffTime print as "Off", like the slider's readout.
    const std::string integral = b.integralTime >= kIntegralOffTime
                                     ? std::string("Off")
                                     : Format("%.1f s", static_cast<double>(b.integralTime));
    text += Format("  controller    %s, gain %.1f, integral %s, derivative %.1f s\n",
                   b.autoMode ? "AUTO" : "MANUAL", static_cast<double>(b.gain), integral.c_str(),
                   static_cast<double>(b.derivativeTime));
    text += Format("  level         %.2f %% before, %.2f %% at the end (%.2f s later, at %.2f s)\n",
                   static_cast<double>(b.levelBefore), static_cast<double>(b.levelAtEnd),
                   b.Duration(), start + b.Duration());
    text += Format("  set point     %.1f %%; offset %+.2f (level minus set point)\n",
                   static_cast<double>(b.setPoint),
                   static_cast<double>(b.levelAtEnd) - static_cast<double>(b.setPoint));
    if (b.overshoot > 0) {
      text += Format("  peak          %.2f %% after %.2f s, overshoot %.2f past %s\n",
                     static_cast<double>(b.peak), b.peakTime, b.overshoot,
                     b.overshootAgainstSetPoint ? "the set point" : "the end level");
    } else {
      text += Format("  peak          %.2f %% after %.2f s, no overshoot\n",
                     static_cast<double>(b.peak), b.peakTime);
    }
    // Settling: when the level first came inside the band around the set
    // point, and from when it stayed inside to the end of the block.
    std::string setPointBand;
    // A negative enteredBand means the level was never inside the band. A negative settledInBand
    // means it was inside but had left by the block's end.
    if (b.enteredBand < 0) {
      setPointBand = "never inside";
    } else if (b.settledInBand < 0) {
      setPointBand = Format("first inside after %.2f s, outside at the end", b.enteredBand);
    } else {
      setPointBand = Format("first inside after %.2f s, for good after %.2f s", b.enteredBand,
                            b.settledInBand);
    }
    text += Format("  band +/-%.2f  around the set point: %s\n", band, setPointBand.c_str());
    text += Format("                around the end level: for good after %.2f s\n",
                   b.settledAtEnd);
    text += Format("  IAE           %.1f %% s\n", b.iae);
    text += Format("  output        %.2f .. %.2f %%\n", static_cast<double>(b.outputLow),
                   static_cast<double>(b.outputHigh));
    if (b.emptySeconds > 0) text += Format("  tank empty    for %.2f s\n", b.emptySeconds);
    if (b.overflowSeconds > 0) text += Format("  overflowing   for %.2f s\n", b.overflowSeconds);
    text += "\n";
  }
  return text;
}

// Builds the whole text first, then writes it with one fwrite; a write error is not reported.
void WriteSummary(const StepSummary& summary, std::FILE* out) {
  const std::string text = SummaryText(summary);
  std::fwrite(text.data(), 1, text.size(), out);
}

}  // namespace tarnwick::trace
