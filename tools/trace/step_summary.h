// Step response figures for a person reading a run: the run is cut into
// blocks, one per tick at which the operator changed something (set point,
// mode, outlet valve, manual output, tuning), and each block gets the
// figures a control engineer reads off a trend: where the level started and
// ended, how far it overshot, how long it took to settle, the integral of
// the absolute error and the range the controller output swept.
//
// Times are plant time, 0.25 s per tick. An event applied before tick T
// happens at (T - 1) x 0.25 s; after tick t, (t - T + 1) x 0.25 s have
// passed since it. Levels, the set point and the output are in percent.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/simulation_state.h"
#include "tick/headless_panel.h"

namespace tarnwick::trace {

// The operator's settings, as the panel and the state hold them.
struct Settings {
  std::int16_t slider[3];  // outlet, manual output, set point (0..1000)
  std::int16_t tuning[3];  // gain, integral, derivative slider positions
  bool autoMode;

  bool operator==(const Settings&) const = default;
};

Settings ReadSettings(const HeadlessPanel& panel, const SimulationState& s);

struct StepBlock {
  std::int64_t firstTick = 0;  // the block's events applied before this tick
  std::int64_t lastTick = 0;   // last tick of the block
  std::string change;          // what the operator changed, for the heading
  bool autoMode = false;       // mode at the end of the block
  float gain = 0, integralTime = 0, derivativeTime = 0;  // tuning at the end

  float levelBefore = 0;  // tank level when the block's events happened
  float levelAtEnd = 0;   // tank level after the last tick
  float setPoint = 0;     // set point at the end of the block
  float setPointBefore = 0;

  // Extreme of the level in the direction it was heading (towards the set
  // point when it ends inside the band, else towards its end value), the
  // time it was reached, and how far it went past that target (0: never).
  float peak = 0;
  double peakTime = 0;
  double overshoot = 0;
  bool overshootAgainstSetPoint = false;  // target was the set point

  // Band around the set point: first time inside, and the time from which
  // the level stayed inside to the end of the block (negative: never).
  double enteredBand = -1;
  double settledInBand = -1;
  // Band around the level's own end value, for runs that settle off the
  // set point (proportional action alone, MANUAL): same meaning.
  double settledAtEnd = -1;

  double iae = 0;  // integral of |set point - level| dt, % s
  float outputLow = 0, outputHigh = 0;  // controller output, %
  double emptySeconds = 0;     // time the tank stood empty
  double overflowSeconds = 0;  // time it overflowed

  double Duration() const { return static_cast<double>(lastTick - firstTick + 1) * 0.25; }
};

// Collects blocks while a run goes on: BeginTick before the tick's events,
// EndTick after the tick. `band` is the half width of the settling band in
// percent of level.
class StepSummary {
 public:
  explicit StepSummary(double band) : band_(band) {}

  // Called for tick 1 and for every tick with events before it: `before`
  // and `after` are the settings around the tick's events; a change opens a
  // new block unless it only moves or releases a thumb already held (one
  // drag is one block). `levelBefore` and `setPointBefore` are as the
  // previous tick left them.
  void AfterEvents(std::int64_t tick, const Settings& before, const Settings& after,
                   bool onlyContinuesDrag, float levelBefore, float setPointBefore);
  void AfterTick(std::int64_t tick, const SimulationState& s);
  // Closes the last block's settling figures.
  void Finish();

  double Band() const { return band_; }
  const std::vector<StepBlock>& Blocks() const { return blocks_; }

 private:
  struct Sample {
    float level;
    float setPoint;
  };
  void CloseBlock();

  double band_;
  std::vector<StepBlock> blocks_;
  std::vector<Sample> samples_;  // of the open block, one per tick
};

// The blocks as plain text, one paragraph each.
void WriteSummary(const StepSummary& summary, std::FILE* out);
std::string SummaryText(const StepSummary& summary);

}  // namespace tarnwick::trace
