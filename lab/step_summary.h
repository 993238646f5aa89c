// Step response figures for a person reading a run: the run is cut into
// blocks, one per tick at which the operator changed something (set point,
// mode, outlet valve, manual output, tuning), and each block gets the
// figures a control engineer reads off a trend, in the terms of the usual
// step-response tools (rise time, settling time, peak, overshoot and
// undershoot in % of the step), beside the absolute levels.
//
// Three pieces, usable apart:
//   StepFigures    a plain struct: the figures of one block;
//   StepSummary    a streaming accumulator fed one tick at a time; it keeps
//                  only the open block's running values (no history), and
//                  hands each block to a sink as it closes, or keeps them;
//   BlockText / SummaryCsvHeader / BlockCsvRow
//                  the formatters: a paragraph per block, or one CSV row
//                  per block with one column per figure.
// A run in a thread needs only its own StepSummary; nothing is shared.
//
// Times are plant time, 0.25 s per tick. An event applied before tick T
// happens at (T - 1) x 0.25 s; the level after tick t is the sample taken
// (t - T + 1) x 0.25 s after it. Levels, the set point and the output are
// in percent. Each figure is taken from the 32-bit values the model stored
// at the end of a tick and computed in double.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/simulation_state.h"
#include "tick/headless_panel.h"

namespace tarnwick {

// The operator's settings, as the panel and the state hold them.
struct Settings {
  std::int16_t slider[3];  // outlet, manual output, set point (0..1000)
  std::int16_t tuning[3];  // gain, integral, derivative slider positions
  bool autoMode;

  bool operator==(const Settings&) const = default;
};

Settings ReadSettings(const HeadlessPanel& panel, const SimulationState& s);

// The figures of one block. A time figure of -1 means "never".
//
// The level figures count from the block's origin: the change itself, or,
// when the set point moved again later in the block (a held drag of its
// thumb), the tick of its last move, so that they describe the step the
// plant was left with. IAE, output range, empty and overflow times cover
// the whole block.
struct StepFigures {
  std::int64_t firstTick = 0;   // the block's events applied before this tick
  std::int64_t lastTick = 0;    // last tick of the block
  std::int64_t originTick = 0;  // level figures count from before this tick
  double band = 0.5;            // half width of the settling band, % of level
  std::string change;           // what the operator changed, as the plant got it
  std::string caption;          // the scenario's captions for the step ("say"), one a line
  bool autoMode = false;        // mode at the end of the block
  float gain = 0, integralTime = 0, derivativeTime = 0;  // tuning at the end

  float levelBefore = 0;     // level when the block's events happened
  float levelAtOrigin = 0;   // level at the origin (= levelBefore unless a drag went on)
  float levelAtEnd = 0;      // level after the last tick
  float setPointBefore = 0;  // set point when the block's events happened
  float setPoint = 0;        // set point at the end of the block
  float levelLow = 0, levelHigh = 0;  // lowest and highest level from the origin

  // Set-point step (the change moved the set point): the step is the whole
  // move, from the level when the block's events happened (for a held
  // drag, the level at the drag's start) to the set point at the end,
  // step = setPoint - levelBefore, in % of level.
  bool setPointStep = false;
  double step = 0;
  // Rise time: from the first sample (from the origin on) at least 10 % of
  // the step on from the level before to the first at least 90 % on (0: the
  // same sample).
  double riseTime = -1;
  // Peak: the furthest level in the step's direction (the first sample that
  // reaches it) and its time after the origin; overshoot: how far it lies
  // past the set point (0: never past), in % of level and in % of |step|.
  float peak = 0;
  double peakTime = 0;
  double overshoot = 0;
  double overshootPercent = 0;
  // Overshoot past the final level, as step-response tools give it: how far
  // the peak lies past the level at the end, in % of the level's own move
  // from the level before to the end (0: never past; -1: the level did not
  // move in the step's direction, so there is nothing to measure against).
  // A proportional offset reads as no overshoot past the set point, but not
  // here.
  double overshootFinalPercent = -1;
  // Undershoot: how far the level went against the step's direction beyond
  // the level before, in % of |step| (0: never).
  double undershootPercent = 0;

  // Every block: the largest deviation of the level from the set point,
  // level minus set point with its sign, at the first sample that reaches it.
  double deviation = 0;
  double deviationTime = 0;

  // Band of +/- band around the set point: the first sample inside, and the
  // settling time, the time of the first sample from which the level stays
  // inside to the end of the block. Both 0 when the level at the origin is
  // already inside (and, for settling, never leaves); -1: never inside, or
  // outside at the end.
  double enteredBand = -1;
  double settlingTime = -1;

  double iae = 0;                       // sum of |set point - level| x 0.25 s, % s
  float outputLow = 0, outputHigh = 0;  // controller output, %, from the first tick
  double emptySeconds = 0;     // ticks ending with the level under 0.1 %, the model's empty rule
  double overflowSeconds = 0;  // ticks ending with an overflow flow above 0

  double Duration() const { return static_cast<double>(lastTick - firstTick + 1) * 0.25; }
  double StartSeconds() const { return static_cast<double>(firstTick - 1) * 0.25; }
  double OriginSeconds() const { return static_cast<double>(originTick - 1) * 0.25; }
};

// Collects the figures while a run goes on: AfterEvents after the tick's
// events (for tick 1 and for every tick with events), AfterTick after the
// tick, Finish at the end. `band` is the half width of the settling band in
// percent of level.
class StepSummary {
 public:
  using BlockSink = std::function<void(const StepFigures&)>;

  // Without a sink the blocks are kept (Blocks()); with one, each closed
  // block goes to it and nothing is kept, so memory stays flat for any run.
  explicit StepSummary(double band, BlockSink sink = {}) : band_(band), sink_(std::move(sink)) {}

  // `before` and `after` are the settings around the tick's events; a
  // change opens a new block unless it only moves or releases a thumb
  // already held (one drag is one block, headed with where it ends).
  // `levelBefore` and `setPointBefore` are as the previous tick left them.
  void AfterEvents(std::int64_t tick, const Settings& before, const Settings& after,
                   bool onlyContinuesDrag, float levelBefore, float setPointBefore);
  void AfterTick(std::int64_t tick, const SimulationState& s);
  // A caption for the open block (after AfterEvents of its tick); a second
  // one goes on a line of its own.
  void Caption(const std::string& text);
  // Closes the last block.
  void Finish();
  // The open block's figures as they would be if it closed now; false when
  // no block is open or it has no tick yet.
  bool OpenBlock(StepFigures& figures) const;
  // Opens a block at `tick` even when its events change nothing (a sweep's
  // block starts where the base scenario's does, whatever its settings).
  void OpenBlockAt(std::int64_t tick) { openAt_ = tick; }

  double Band() const { return band_; }
  const std::vector<StepFigures>& Blocks() const { return blocks_; }

 private:
  void Restart(std::int64_t originTick, float level);
  void CloseBlock();
  // The closing figures of the open block (settling time, overshoot, ...).
  void Close(StepFigures& b) const;

  double band_;
  BlockSink sink_;
  std::int64_t openAt_ = -1;
  std::vector<StepFigures> blocks_;  // closed blocks, kept only without a sink

  // The open block and its running values.
  bool open_ = false;
  StepFigures block_;
  Settings blockBefore_{};     // settings before the block's events
  Settings blockAfter_{};      // ... and after them, with the held thumbs where they are
  std::int64_t samples_ = 0;   // samples since the origin
  float lastLevel_ = 0, lastSetPoint_ = 0;
  bool insideAtOrigin_ = false;
  std::int64_t lastOutside_ = -1;  // index of the last sample outside the band
  bool risen10_ = false;
  double time10_ = 0;
  double furthestBack_ = 0;  // largest move against the step's direction, %
};

// One block as a paragraph of plain text, headed by its caption if it has one.
std::string BlockText(const StepFigures& block);
// The CSV form: a header and one row per block, one column per figure, an
// empty cell where a figure does not apply; both without the line end.
std::string SummaryCsvHeader();
std::string BlockCsvRow(const StepFigures& block);
// The CSV's columns, in order, and whether a column holds a number (every
// one but change and mode; integral_s reads "Off" for no integral action).
std::vector<std::string> SummaryCsvColumns();
bool IsSummaryNumberColumn(std::string_view column);
// The cells of one BlockCsvRow, unquoted.
std::vector<std::string> SplitCsvRow(std::string_view row);

// The kept blocks in either form (the CSV with its header).
std::string SummaryText(const StepSummary& summary);
std::string SummaryCsv(const StepSummary& summary);

}  // namespace tarnwick
