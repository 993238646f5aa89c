// Sweeps of the controller's tuning over a grid. Every run is the base
// scenario up to the start of the block the sweep reports; there, before
// the block's own events, the swept settings take effect (block 0 at tick
// 1), and the base's own events for those settings from then on are
// dropped. So every run shares the base's history and meets the block's
// change from the same state, and the runs differ only in how the tuning
// handles it. Each run reports the figures of that block of its step
// summary. Runs go to every core; the results come back in grid order and
// bit for bit the same whatever the thread count, since each run is a
// model of its own from the same start.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lab/scenario.h"
#include "lab/step_summary.h"

namespace tarnwick {

// One swept setting, in slider positions (tenths of the setting's unit).
struct SweepAxis {
  EventKind kind = EventKind::Gain;  // Gain, Integral or Derivative
  std::string name;                  // "gain", "integral", "derivative"
  int from = 0, to = 0, step = 1;    // positions
  std::vector<int> Positions() const;
  std::string Unit() const;          // "" or " s"
};

// Parses NAME=FROM:TO:STEP in the sliders' units (gain 0..10, integral
// 0.1..50 s where 50 is "Off", derivative 0..10 s), each a multiple of 0.1.
std::string ParseSweep(const std::string& text, SweepAxis& axis);

struct SweepPlan {
  Scenario base;                 // as read
  std::int64_t ticks = 0;
  std::vector<SweepAxis> axes;   // one or two; the first varies slowest
  int block = -1;                // block of the summary, 0 the start; -1 the last
  double band = 0.5;
  // Set by PrepareSweep from a run of the base: the block's number (the
  // last resolved) and the tick before which its events apply.
  std::int64_t changeTick = 1;
  StepFigures baseBlock;         // the block as the base scenario runs it
};

// Runs the base once to find the block's start. Returns an empty string,
// or why the block cannot be swept ("the scenario has 4 blocks, 0 to 3").
std::string PrepareSweep(SweepPlan& plan);

struct SweepPoint {
  int position[2] = {0, 0};
  bool found = false;        // the run has the block asked for
  StepFigures figures;
};

// The base's events that the sweep drops (they set a swept setting at or
// after the block's start).
std::vector<ScenarioEvent> DroppedEvents(const SweepPlan& plan);

// The scenario of one grid point (after PrepareSweep).
Scenario PointScenario(const SweepPlan& plan, const int* positions);

// Runs the grid on `threads` threads (0: one per core). `progress`, if
// given, is called on the calling thread about five times a second with
// the runs done, the total and the share of all the grid's ticks run so
// far (0..1), which moves within a long run too.
std::vector<SweepPoint> RunSweep(
    const SweepPlan& plan, unsigned threads,
    const std::function<void(std::size_t done, std::size_t total, double share)>& progress = {});

// The CSV: the swept settings, the block, then the summary's columns.
std::string SweepCsv(const SweepPlan& plan, const std::vector<SweepPoint>& points);

// What a heat map colours a cell by.
enum class SweepMeasure { Iae, Settling, Overshoot };

// A heat map of the measure over a two-setting grid, as an SVG document:
// the first setting across, the second upwards, the best run marked, runs
// that overflow or empty the tank (and, by settling time, runs that never
// settle) shown apart.
std::string SweepHeatMap(const SweepPlan& plan, const std::vector<SweepPoint>& points,
                         SweepMeasure measure, const std::string& title);

}  // namespace tarnwick
