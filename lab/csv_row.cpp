// The CSV row of one tick.
#include "lab/csv_row.h"

#include <charconv>

namespace tarnwick {

// Its column order is the order in which AppendCsvRow writes its values: the tick first, then the
// state and result values, the two 0/1 flags and the three sliders.
const char* const kCsvHeader =
    "tick,MeasuredValue,PumpPressure,SupplyFlow,ValveCv,TankLevel,TankBarLevel,OutletCv,"
    "OutletFlow,OverflowFlow,OverflowPhase,SetPoint,ControlError,ProportionalTerm,"
    "IntegralTerm,DerivativeTerm,ControllerOutput,FilteredPv,PvRate,ValveDemand,LagStage1,"
    "ValvePosition,AutoMode,Slider0,Slider1,Slider2";

namespace {

// With no precision, an integer is written in plain decimal; with one, a floating value in general
// format with that many significant digits.
template <typename T, typename... Precision>
void Append(std::vector<char>& out, T value, Precision... precision) {
  // Room for any 64-bit integer or a double with 17 significant digits, sign and exponent.
  char text[40];
  std::to_chars_result result;
  if constexpr (sizeof...(Precision) == 0) {
    result = std::to_chars(text, text + sizeof text, value);
  } else {
    // Same text as printf's %.9g / %.17g in the C locale.
    result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision...);
  }
  // Only the characters to_chars wrote, up to result.ptr, are appended.
  out.insert(out.end(), text, result.ptr);
}

// Each helper writes the comma before its value; only the tick, written by Append directly, has
// none.
void Integer(std::vector<char>& out, std::int64_t value) {
  out.push_back(',');
  Append(out, value);
}
// The overload is picked by the value's own type: float gets 9 digits, double 17.
void Value(std::vector<char>& out, float value) {
  out.push_back(',');
  Append(out, value, 9);
}
void Value(std::vector<char>& out, double value) {
  out.push_back(',');
  Append(out, value, 17);
}

}  // namespace

void AppendCsvRow(std::vector<char>& out, std::int64_t tick, const SimulationState& s,
                  const TickResult& result, const std::int16_t (&sliders)[3]) {
  Append(out, tick);
  Value(out, s.MeasuredValue);
  Value(out, s.PumpPressure);
  Value(out, s.SupplyFlow);
  // A braced list of floats, so these fields go through the 9-digit float overload.
  for (float v : {s.ValveCv, s.TankLevel, result.TankBarLevel, s.OutletCv}) Value(out, v);
  Value(out, result.OutletFlow);
  Value(out, s.OverflowFlow);
  // Flags are written as 0 or 1.
  Integer(out, s.OverflowPhase ? 1 : 0);
  for (float v : {s.SetPoint, s.ControlError, s.ProportionalTerm, s.IntegralTerm, s.DerivativeTerm,
                  s.ControllerOutput, s.FilteredPv, s.PvRate, s.ValveDemand, s.LagStage1,
                  s.ValvePosition}) {
    Value(out, v);
  }
  Integer(out, s.AutoMode ? 1 : 0);
  // The three slider positions, as integers.
  for (std::int16_t position : sliders) Integer(out, position);
  out.push_back('\n');
}

}  // namespace tarnwick
