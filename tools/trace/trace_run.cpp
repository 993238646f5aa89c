// Trace runner. 32-bit values are written with 9 significant digits and
// 64-bit ones with 17, so that every value reads back bit for bit; the
// text does not depend on the locale.
#include "trace_run.h"

#include <charconv>
#include <memory>
#include <vector>

#include "tick/headless_panel.h"
#include "tick/tick.h"

namespace tarnwick::trace {

const char* const kCsvHeader =
    "tick,MeasuredValue,PumpPressure,SupplyFlow,ValveCv,TankLevel,TankBarLevel,OutletCv,"
    "OutletFlow,OverflowFlow,OverflowPhase,SetPoint,ControlError,ProportionalTerm,"
    "IntegralTerm,DerivativeTerm,ControllerOutput,FilteredPv,PvRate,ValveDemand,LagStage1,"
    "ValvePosition,AutoMode,Slider0,Slider1,Slider2";

namespace {

// Accumulates rows and writes them in large blocks.
class CsvWriter {
 public:
  explicit CsvWriter(std::FILE* out) : out_(out) { buffer_.reserve(kFlushAt + 1024); }
  ~CsvWriter() { Flush(); }

  void Text(const char* text) {
    while (*text) buffer_.push_back(*text++);
  }
  void Separator() { buffer_.push_back(','); }
  void Integer(std::int64_t value) { Append(value); }
  void Value(float value) { Append(value, 9); }
  void Value(double value) { Append(value, 17); }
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

  template <typename T, typename... Precision>
  void Append(T value, Precision... precision) {
    char text[40];
    std::to_chars_result result;
    if constexpr (sizeof...(Precision) == 0) {
      result = std::to_chars(text, text + sizeof text, value);
    } else {
      // Same text as printf's %.9g / %.17g in the C locale.
      result = std::to_chars(text, text + sizeof text, value, std::chars_format::general,
                             precision...);
    }
    buffer_.insert(buffer_.end(), text, result.ptr);
  }

  std::FILE* out_;
  std::vector<char> buffer_;
  bool ok_ = true;
};

void Apply(const ScenarioEvent& event, HeadlessPanel& panel) {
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

}  // namespace

bool RunTrace(const Scenario& scenario, std::int64_t ticks, std::FILE* out) {
  // The state is large (the trend history); keep it off the stack.
  auto state = std::make_unique<SimulationState>();
  SimulationState& s = *state;
  HeadlessPanel panel(s);
  HeadlessCanvas trend(kTrendPictureWidth, kTrendPictureHeight);
  HeadlessCanvas pumpChart(197, 125);
  HeadlessCanvas valveChart(141, 125);
  const Pictures pictures{trend, pumpChart, valveChart};
  InitialiseSimulation(s, panel, pictures);

  CsvWriter csv(out);
  csv.Text(kCsvHeader);
  csv.EndRow();
  std::size_t nextEvent = 0;
  for (std::int64_t tick = 1; tick <= ticks; ++tick) {
    while (nextEvent < scenario.events.size() && scenario.events[nextEvent].tick == tick) {
      Apply(scenario.events[nextEvent++], panel);
    }
    // The trend and the charts only draw and write nothing the rows show; the
    // model part of the tick is what runs here, far faster than real time.
    const TickResult result = RunModelTick(s, panel, pictures);

    csv.Integer(tick);
    csv.Separator(); csv.Value(s.MeasuredValue);
    csv.Separator(); csv.Value(s.PumpPressure);
    csv.Separator(); csv.Value(s.SupplyFlow);
    for (float v : {s.ValveCv, s.TankLevel, result.TankBarLevel, s.OutletCv}) {
      csv.Separator(); csv.Value(v);
    }
    csv.Separator(); csv.Value(result.OutletFlow);
    csv.Separator(); csv.Value(s.OverflowFlow);
    csv.Separator(); csv.Integer(s.OverflowPhase ? 1 : 0);
    for (float v : {s.SetPoint, s.ControlError, s.ProportionalTerm, s.IntegralTerm,
                    s.DerivativeTerm, s.ControllerOutput, s.FilteredPv, s.PvRate, s.ValveDemand,
                    s.LagStage1, s.ValvePosition}) {
      csv.Separator(); csv.Value(v);
    }
    csv.Separator(); csv.Integer(s.AutoMode ? 1 : 0);
    for (std::int16_t i = 0; i < 3; ++i) {
      csv.Separator(); csv.Integer(panel.SliderPosition(i));
    }
    csv.EndRow();
    if (!csv.Ok()) return false;
  }
  return csv.Flush() && std::fflush(out) == 0;
}

}  // namespace tarnwick::trace
