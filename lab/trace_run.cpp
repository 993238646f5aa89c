// Trace runner: plays a scenario's events and captions through a live run
// and writes the rows of csv_row.h.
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
  void Row(const LiveRun& run) {
    run.AppendLastRow(buffer_);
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
  SvgPictures* svg = outputs.pictures;
  const Pictures pictures = svg ? Pictures{svg->trend, svg->pumpChart, svg->valveChart}
                                : Pictures{trend, pumpChart, valveChart};
  // The scenario is the record and the rows are streamed: the run keeps
  // neither, so any number of ticks runs in the same memory.
  LiveRun run(s, panel, pictures,
              {.keepCsv = false, .record = false, .summary = outputs.summary, .figures = false});
  run.Start();

  std::optional<CsvWriter> csv;
  if (outputs.csv) {
    csv.emplace(outputs.csv);
    csv->Text(kCsvHeader);
    csv->EndRow();
  }
  std::size_t nextEvent = 0, nextCaption = 0;
  for (std::int64_t tick = 1; tick <= ticks; ++tick) {
    while (nextEvent < scenario.events.size() && scenario.events[nextEvent].tick == tick) {
      run.Act(scenario.events[nextEvent++]);
    }
    for (; nextCaption < scenario.captions.size() && scenario.captions[nextCaption].tick == tick;
         ++nextCaption) {
      run.Say(scenario.captions[nextCaption].text);
    }
    // The model part of the tick is what the rows show; the trend and the
    // charts only draw, so they run only when a picture is wanted.
    run.Tick(svg && tick <= svg->atTick);
    if (outputs.observer) outputs.observer->AfterTick(tick, s);
    if (!csv) continue;
    csv->Row(run);
    if (!csv->Ok()) return false;
  }
  if (outputs.summary) outputs.summary->Finish();
  if (!csv) return true;
  return csv->Flush() && std::fflush(outputs.csv) == 0;
}

std::string PicturesAfterRun(const Scenario& scenario, std::int64_t ticks,
                             const std::string& scenarioPath) {
  SvgPictures pictures;
  pictures.atTick = ticks;
  RunTrace(scenario, ticks, TraceOutputs{.pictures = &pictures});
  return SvgDocument(pictures.trend, pictures.pumpChart, pictures.valveChart,
                     PictureCaption(scenarioPath, pictures.atTick));
}

}  // namespace tarnwick
