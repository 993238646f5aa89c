// The live run: acting, recording, ticking, rows and figures in one place,
// in the order the runner has always applied a scenario: a tick's events,
// then its captions, then the tick.
#include "lab/live_run.h"

#include <string_view>
#include <utility>

#include "rows/controls.h"

namespace tarnwick {

// Looks up the event kind's syntax to find the control it names, then calls the panel method for
// that act. A click reaches only the AUTO or MANUAL button, so a click on a control with any other
// role does nothing.
void ApplyEvent(const ScenarioEvent& event, HeadlessPanel& panel) {
  const EventSyntax& syntax = SyntaxOf(event.kind);
  const ControlSpec& control = syntax.ControlFor(event.index);
  switch (syntax.act) {
    case EventAct::Change:
      if (control.kind == ControlKind::FaceplateSlider) {
        panel.ChangeSlider(control.index, event.position);
      } else {
        panel.ChangeTuning(static_cast<TuningSlider>(control.index), event.position);
      }
      break;
    case EventAct::Drag: panel.DragSlider(control.index, event.position); break;
    case EventAct::Release: panel.ReleaseSlider(control.index); break;
    case EventAct::Click:
      if (control.role == ControlRole::Auto) panel.ClickAutoButton();
      if (control.role == ControlRole::Manual) panel.ClickManualButton();
      break;
  }
}

void SummaryFeed::BeforeEvent(const ScenarioEvent& event, const HeadlessPanel& panel,
                              const SimulationState& s) {
  // The first event since the last tick takes the settings, level and set point before anything
  // changes them. Later events of the same tick leave this snapshot alone.
  if (!anyEvent_) {
    before_ = ReadSettings(panel, s);
    levelBefore_ = s.TankLevel;
    setPointBefore_ = s.SetPoint;
    anyEvent_ = true;
  }
  // True only for a drag or release of a thumb the panel already holds. The flag stays true only
  // while every event of the tick is such a move.
  const bool continuesDrag =
      (event.kind == EventKind::Drag || event.kind == EventKind::Release) &&
      panel.Dragging(event.index);
  onlyContinuesDrag_ = onlyContinuesDrag_ && continuesDrag;
}

void SummaryFeed::BeforeTick(std::int64_t tick, const HeadlessPanel& panel,
                             const SimulationState& s) {
  // Tick 1 heads a block even with no event. It takes its snapshot here because BeforeEvent never
  // ran. Other eventless ticks only pass on their captions.
  if (anyEvent_ || tick == 1) {
    // The level and the set point the events met, as the previous tick
    // left them (a slider's change handling sets the set point at once).
    if (!anyEvent_) {
      before_ = ReadSettings(panel, s);
      levelBefore_ = s.TankLevel;
      setPointBefore_ = s.SetPoint;
    }
    // With no event the drag flag passed is false, so an idle tick never counts as continuing a
    // drag.
    summary_.AfterEvents(tick, before_, ReadSettings(panel, s), anyEvent_ && onlyContinuesDrag_,
                         levelBefore_, setPointBefore_);
  }
  // Captions go in after AfterEvents, so they land in the step the events just opened.
  for (const std::string& caption : captions_) summary_.Caption(caption);
  captions_.clear();
  anyEvent_ = false;
  onlyContinuesDrag_ = true;
}

LiveRun::LiveRun(SimulationState& state, HeadlessPanel& panel, const Pictures& pictures,
                 LiveRunOptions options)
    : state_(state), panel_(panel), pictures_(pictures), options_(options) {
  // A caller's summary wins over the run's own. With neither, summary_ stays null, no feed is made
  // and every feed call below is skipped.
  if (options_.summary) {
    summary_ = options_.summary;
  } else if (options_.figures) {
    summary_ = &ownSummary_.emplace(0.5);
  }
  if (summary_) feed_.emplace(*summary_);
  if (options_.keepCsv) {
    // The header's characters without its terminating null, then a line end. Each Tick appends one
    // row after it.
    csv_.assign(kCsvHeader, kCsvHeader + std::string_view(kCsvHeader).size());
    csv_.push_back('\n');
  }
}

std::int32_t LiveRun::Start() {
  InitialiseSimulation(state_, panel_, pictures_);
  return panel_.TimerInterval();
}

bool LiveRun::Act(ScenarioEvent event) {
  // Stamped with the coming tick, so RunSoFar leaves the action out until that tick has run.
  event.tick = ticks_ + 1;
  const bool faceplate = SyntaxOf(event.kind).indexed;
  const bool held = faceplate && panel_.Dragging(event.index);
  // These checks come before the feed and the recording, so a refused action leaves no trace in
  // either.
  if (event.kind == EventKind::Release && !held) return false;
  if (event.kind == EventKind::Slider && held) return false;
  if (feed_) feed_->BeforeEvent(event, panel_, state_);
  if (options_.record) {
    std::vector<ScenarioEvent>& events = recorded_.events;
    // A thumb moved many times between two ticks: only where it was at the
    // tick matters, so the scenario keeps one move.
    if (event.kind == EventKind::Drag && !events.empty() && events.back().tick == event.tick &&
        events.back().kind == EventKind::Drag && events.back().index == event.index) {
      // For example, drags to 300, 320 and 340 before tick 5 leave one event at tick 5, at
      // position 340.
      events.back().position = event.position;
    } else {
      events.push_back(event);
    }
  }
  ApplyEvent(event, panel_);
  return true;
}

void LiveRun::Say(std::string caption) {
  if (feed_) feed_->Caption(caption);
  if (options_.record) recorded_.captions.push_back({.tick = ticks_ + 1, .text = std::move(caption)});
}

const TickResult& LiveRun::Tick(bool draw) {
  // Runs before the tick, so the step is measured against the state the previous tick left.
  if (feed_) feed_->BeforeTick(ticks_ + 1, panel_, state_);
  last_ = draw ? RunTick(state_, panel_, pictures_) : RunModelTick(state_, panel_, pictures_);
  ++ticks_;
  if (feed_) feed_->AfterTick(ticks_, state_);
  // The row reads the slider positions after the tick, from the same panel the events acted on.
  if (options_.keepCsv) AppendLastRow(csv_);
  return last_;
}

void LiveRun::AppendLastRow(std::vector<char>& out) const {
  const std::int16_t sliders[3] = {panel_.SliderPosition(0), panel_.SliderPosition(1),
                                   panel_.SliderPosition(2)};
  AppendCsvRow(out, ticks_, state_, last_, sliders);
}

Scenario LiveRun::RunSoFar() const {
  Scenario run;
  run.ticks = ticks_;
  for (const ScenarioEvent& e : recorded_.events) {
    // Actions and captions stamped ticks_ + 1 have not acted yet and are dropped.
    if (e.tick <= ticks_) run.events.push_back(e);
  }
  for (const ScenarioCaption& c : recorded_.captions) {
    if (c.tick <= ticks_) run.captions.push_back(c);
  }
  return run;
}

std::string LiveRun::ScenarioFile(const std::string& comment) const {
  return ScenarioText(RunSoFar(), ticks_, comment);
}

// Members are built in declaration order: state_ exists before panel_ binds to it, and run_ comes
// last, after every object it refers to.
HeadlessLiveRun::HeadlessLiveRun(LiveRunOptions options)
    : state_(std::make_unique<SimulationState>()),
      panel_(*state_),
      trend_(kTrendPictureWidth, kTrendPictureHeight),
      pumpChart_(kPumpChartPictureWidth, kPumpChartPictureHeight),
      valveChart_(kValveChartPictureWidth, kValveChartPictureHeight),
      run_(*state_, panel_, Pictures{trend_, pumpChart_, valveChart_}, options) {}

}  // namespace tarnwick
