// One live run of the plant, as every front end holds it: the state, the
// panel and the pictures; the operator's actions applied between ticks and
// recorded as scenario events at the tick they act before; the captions
// shown; the 250 ms tick; each tick's CSV row; and the step figures of every
// change. The runner plays a scenario through it, the browser page's
// binding exports it, and the desktop window keeps one beside its own
// controls; so a run saved by any of them is a scenario that tarnwick-trace
// replays to the same CSV, byte for byte.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lab/csv_row.h"
#include "lab/scenario.h"
#include "lab/step_summary.h"
#include "tick/headless_panel.h"
#include "tick/tick.h"

namespace tarnwick {

// Applies one operator event to the panel, as the control the event names
// acts when the operator uses it.
void ApplyEvent(const ScenarioEvent& event, HeadlessPanel& panel);

// Keeps a StepSummary in step with a run whose operator events come between
// ticks, so that a scenario played by the runner and the same actions made
// live cut and head the blocks alike.
class SummaryFeed {
 public:
  explicit SummaryFeed(StepSummary& summary) : summary_(summary) {}

  // Before `event` is applied, with the panel and the state as they stand.
  void BeforeEvent(const ScenarioEvent& event, const HeadlessPanel& panel,
                   const SimulationState& s);
  // A caption for the step of the coming tick.
  void Caption(const std::string& text) { captions_.push_back(text); }
  // After the events of tick `tick`, before the tick runs.
  void BeforeTick(std::int64_t tick, const HeadlessPanel& panel, const SimulationState& s);
  void AfterTick(std::int64_t tick, const SimulationState& s) { summary_.AfterTick(tick, s); }

 private:
  StepSummary& summary_;
  bool anyEvent_ = false;
  bool onlyContinuesDrag_ = true;
  // As the previous tick left them, before the first event.
  Settings before_{};
  float levelBefore_ = 0, setPointBefore_ = 0;
  std::vector<std::string> captions_;
};

// What a live run keeps besides the state.
struct LiveRunOptions {
  // The whole CSV (header and every tick's row) in memory, for a download.
  bool keepCsv = true;
  // The actions and captions as a scenario, for a download or a replay.
  bool record = true;
  // The step figures: into `summary` when given, else into the run's own
  // (band ±0.5 % of level) when `figures` is set, else none.
  StepSummary* summary = nullptr;
  bool figures = true;
};

class LiveRun {
 public:
  // `panel` acts on `state`; `pictures` are the front end's picture areas.
  // All three outlive the run.
  LiveRun(SimulationState& state, HeadlessPanel& panel, const Pictures& pictures,
          LiveRunOptions options = {});

  // Start-up, as the window's load step makes it (tank empty, MANUAL, valve
  // shut, sliders at their start). Returns the tick interval (ms) start-up
  // asked for. A run starts once.
  std::int32_t Start();

  // An operator action, applied now and so acting before the coming tick
  // (its tick is set to Ticks() + 1). Returns false, changing nothing, for
  // what no control can give and no scenario may hold: a release of a thumb
  // not held, a completed change of a held faceplate slider.
  bool Act(ScenarioEvent event);
  // A caption shown for the step of the coming tick.
  void Say(std::string caption);

  // One tick: the model, its indicators and trend samples; with `draw`, the
  // trend and the charts too (the rows are the same either way).
  const TickResult& Tick(bool draw = true);

  std::int64_t Ticks() const { return ticks_; }
  const SimulationState& State() const { return state_; }
  const HeadlessPanel& Panel() const { return panel_; }
  const TickResult& LastResult() const { return last_; }

  // The last tick's CSV row, with its line end, appended to `out`.
  void AppendLastRow(std::vector<char>& out) const;
  // The header and every row so far (empty unless keepCsv).
  const std::vector<char>& Csv() const { return csv_; }

  // The run so far as a scenario: the actions and captions up to the last
  // tick (an action made since then has not acted yet) and its tick count.
  Scenario RunSoFar() const;
  // The same as a scenario file, `comment` heading it.
  std::string ScenarioFile(const std::string& comment = {}) const;

  // The step figures (nullptr when the run keeps none).
  const StepSummary* Summary() const { return summary_; }

 private:
  SimulationState& state_;
  HeadlessPanel& panel_;
  Pictures pictures_;
  LiveRunOptions options_;
  std::int64_t ticks_ = 0;
  TickResult last_{};
  std::optional<StepSummary> ownSummary_;
  StepSummary* summary_ = nullptr;
  std::optional<SummaryFeed> feed_;
  Scenario recorded_;
  std::vector<char> csv_;
};

// A live run that holds its own state, a headless panel and picture areas
// that draw nothing: a run kept beside a window, whose own controls act on
// it as on the window (the desktop's record of what the operator did).
class HeadlessLiveRun {
 public:
  explicit HeadlessLiveRun(LiveRunOptions options = {});
  LiveRun& Run() { return run_; }
  const LiveRun& Run() const { return run_; }

 private:
  std::unique_ptr<SimulationState> state_;  // large (the trend history): off the stack
  HeadlessPanel panel_;
  HeadlessCanvas trend_, pumpChart_, valveChart_;
  LiveRun run_;
};

}  // namespace tarnwick
