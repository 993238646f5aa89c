// Trace runner: applies a scenario's events between ticks and writes the
// rows of csv_row.h.
#include "lab/trace_run.h"

#include <memory>
#include <optional>
#include <vector>

#include "lab/csv_row.h"
#include "tick/headless_panel.h"
#include "tick/tick.h"

namespace tarnwick {

namespace {

// Accumulates rows and writes them in large blocks.
class CsvWriter {
 public:
  explicit CsvWriter(std::FILE* out) : out_(out) { buffer_.reserve(kFlushAt + 1024); }
  ~CsvWriter() { Flush(); }

  void Text(const char* text) {
    while (*text) buffer_.push_back(*text++);
  }
  void Row(std::int64_t tick, const SimulationState& s, const TickResult& result,
           const std::int16_t (&sliders)[3]) {
    AppendCsvRow(buffer_, tick, s, result, sliders);
    if (buffer_.size() >= kFlushAt) Flush();
  }
  void EndRow() {
    buffer_.push_back('\n');
    if (buffer_.size() >= kFlushAt) Flush();
  }
  bool Ok() const { return ok_; }
  bool Flush() {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) {
      ok_ = false;
    }
    buffer_.clear();
    return ok_;
  }

 private:
  static constexpr std::size_t kFlushAt = 1 << 16;

  std::FILE* out_;
  std::vector<char> buffer_;
  bool ok_ = true;
};

}  // namespace

void ApplyEvent(const ScenarioEvent& event, HeadlessPanel& panel) {
  switch (event.kind) {
    case EventKind::Slider: panel.ChangeSlider(event.index, event.position); break;
    case EventKind::Drag: panel.DragSlider(event.index, event.position); break;
    case EventKind::Release: panel.ReleaseSlider(event.index); break;
    case EventKind::Gain: panel.ChangeTuning(TuningSlider::HScroll1, event.position); break;
    case EventKind::Integral: panel.ChangeTuning(TuningSlider::HScroll2, event.position); break;
    case EventKind::Derivative: panel.ChangeTuning(TuningSlider::HScroll3, event.position); break;
    case EventKind::Auto: panel.ClickAutoButton(); break;
    case EventKind::Manual: panel.ClickManualButton(); break;
  }
}

void SummaryFeed::BeforeEvent(const ScenarioEvent& event, const HeadlessPanel& panel,
                              const SimulationState& s) {
  if (!anyEvent_) {
    before_ = ReadSettings(panel, s);
    levelBefore_ = s.TankLevel;
    setPointBefore_ = s.SetPoint;
    anyEvent_ = true;
  }
  const bool continuesDrag =
      (event.kind == EventKind::Drag || event.kind == EventKind::Release) &&
      panel.Dragging(event.index);
  onlyContinuesDrag_ = onlyContinuesDrag_ && continuesDrag;
}

void SummaryFeed::BeforeTick(std::int64_t tick, const HeadlessPanel& panel,
                             const SimulationState& s) {
  if (anyEvent_ || tick == 1) {
    // The level and the set point the events met, as the previous tick
    // left them (a slider's change handling sets the set point at once).
    if (!anyEvent_) {
      before_ = ReadSettings(panel, s);
      levelBefore_ = s.TankLevel;
      setPointBefore_ = s.SetPoint;
    }
    summary_.AfterEvents(tick, before_, ReadSettings(panel, s), anyEvent_ && onlyContinuesDrag_,
                         levelBefore_, setPointBefore_);
  }
  for (const std::string& caption : captions_) summary_.Caption(caption);
  captions_.clear();
  anyEvent_ = false;
  onlyContinuesDrag_ = true;
}

std::string PictureCaption(const std::string& scenarioPath, std::int64_t atTick) {
  return "Tarnwick, " + Printable(scenarioPath.substr(scenarioPath.rfind('/') + 1), 60) +
         ", at " + std::to_string(atTick / 4) + "." + std::to_string(atTick % 4 * 25) +
         (atTick % 4 == 0 ? "0" : "") + " s (tick " + std::to_string(atTick) + ")";
}

bool RunTrace(const Scenario& scenario, std::int64_t ticks, std::FILE* out) {
  return RunTrace(scenario, ticks, TraceOutputs{.csv = out});
}

bool RunTrace(const Scenario& scenario, std::int64_t ticks, const TraceOutputs& outputs) {
  // The state is large (the trend history); keep it off the stack.
  auto state = std::make_unique<SimulationState>();
  SimulationState& s = *state;
  HeadlessPanel panel(s);
  HeadlessCanvas trend(kTrendPicture.width, kTrendPicture.height);
  HeadlessCanvas pumpChart(kPumpChartPicture.width, kPumpChartPicture.height);
  HeadlessCanvas valveChart(kValveChartPicture.width, kValveChartPicture.height);
  const Pictures headless{trend, pumpChart, valveChart};
  SvgPictures* svg = outputs.pictures;
  const Pictures drawn = svg ? Pictures{svg->trend, svg->pumpChart, svg->valveChart} : headless;
  InitialiseSimulation(s, panel, svg ? drawn : headless);

  std::optional<CsvWriter> csv;
  if (outputs.csv) {
    csv.emplace(outputs.csv);
    csv->Text(kCsvHeader);
    csv->EndRow();
  }
  std::optional<SummaryFeed> feed;
  if (outputs.summary) feed.emplace(*outputs.summary);
  std::size_t nextEvent = 0, nextCaption = 0;
  for (std::int64_t tick = 1; tick <= ticks; ++tick) {
    while (nextEvent < scenario.events.size() && scenario.events[nextEvent].tick == tick) {
      const ScenarioEvent& event = scenario.events[nextEvent++];
      if (feed) feed->BeforeEvent(event, panel, s);
      ApplyEvent(event, panel);
    }
    for (; nextCaption < scenario.captions.size() && scenario.captions[nextCaption].tick == tick;
         ++nextCaption) {
      if (feed) feed->Caption(scenario.captions[nextCaption].text);
    }
    if (feed) feed->BeforeTick(tick, panel, s);
    // The model part of the tick is what the rows show; the trend and the
    // charts only draw, so they run only when a picture is wanted.
    const TickResult result = svg && tick <= svg->atTick ? RunTick(s, panel, drawn)
                                                         : RunModelTick(s, panel, headless);
    if (feed) feed->AfterTick(tick, s);
    if (outputs.observer) outputs.observer->AfterTick(tick, s);
    if (!csv) continue;
    CsvWriter& rows = *csv;

    const std::int16_t sliders[3] = {panel.SliderPosition(0), panel.SliderPosition(1),
                                     panel.SliderPosition(2)};
    rows.Row(tick, s, result, sliders);
    if (!rows.Ok()) return false;
  }
  if (outputs.summary) outputs.summary->Finish();
  if (!csv) return true;
  return csv->Flush() && std::fflush(outputs.csv) == 0;
}

}  // namespace tarnwick
