// The operations through which the tick and the operator handlers reach the
// window. The window implements them on its controls, the headless panel on
// plain slider positions, and tests record the calls.
#pragma once

#include <cstdint>

namespace tarnwick {

// Numeric readouts (text boxes), named after their controls; Text2_1 is
// the control-array member Text2(1).
enum class Readout : std::uint8_t {
  Text3,    // MeasuredValue
  Text9,    // PumpPressure (64-bit)
  Text10,   // SupplyFlow (64-bit)
  Text11,   // ValveCv
  Text13,   // OutletCv
  Text20,   // OverflowFlow
  Text12,   // OutletFlow (64-bit)
  Text5,    // TankLevel
  Text2_2,  // SetPoint
  Text16,   // ControlError
  Text15,   // ControllerOutput
  Text17,   // ProportionalTerm
  Text18,   // IntegralTerm
  Text19,   // DerivativeTerm
  Text2_1,  // ValveDemand
  Text1_1,  // ValvePosition
  Text2_0,  // OutletValvePosition, beside its slider
  Text1_0,  // OutletValvePosition, at the valve symbol
  Text6,    // Gain
  Text7,    // IntegralTime or "Off"
  Text8,    // DerivativeTime
};
constexpr int kReadoutCount = 21;

// Labels that the fill-bar operation moves or measures.
enum class BarLabel : std::uint8_t {
  Label9,    // measured-value bar of the faceplate
  Label7,    // its white background
  Label3_1,  // control valve stem bar
  Label6_1,  // its box
  Label3_0,  // outlet valve stem bar
  Label6_0,  // its box
};
constexpr int kBarLabelCount = 6;

// The window's name of a readout ("Text2(1)") or bar label ("Label3(0)").
const char* ControlName(Readout readout);
const char* ControlName(BarLabel bar);

// The three horizontal tuning sliders.
enum class TuningSlider : std::uint8_t { HScroll1, HScroll2, HScroll3 };

// Indexes of the vertical faceplate sliders VScroll1(i).
constexpr std::int16_t kOutletSlider = 0;      // outlet valve, the load
constexpr std::int16_t kManualSlider = 1;      // manual output, valve demand
constexpr std::int16_t kSetPointSlider = 2;    // set point

class OperatorPanel {
 public:
  virtual ~OperatorPanel() = default;

  // The readout shows the value's number text (7 significant digits for
  // float, 15 for double).
  virtual void ShowNumber(Readout box, float value) = 0;
  virtual void ShowNumber(Readout box, double value) = 0;
  // The readout shows a fixed word (the integral time's "Off").
  virtual void ShowText(Readout box, const char* text) = 0;
  // bar height := percent x background height / 100, standing on the
  // background's bottom edge.
  virtual void ShowFillBar(BarLabel bar, BarLabel background, float percent) = 0;
  // The pointer Label8(i) beside VScroll1(i) shows the percentage.
  virtual void ShowSliderPointer(std::int16_t index, float percent) = 0;
  // The tank liquid Label15 shows the level (may exceed 100 within a tick).
  virtual void ShowTankBar(float level) = 0;
  // Stream and splash lines: hidden unless overflowing; while overflowing the
  // stream is shown and phase true shows Line85/86, false Line87/88.
  virtual void ShowOverflow(bool overflowing, bool phase) = 0;
  // Mode box colours and text, and which switch blade is shown.
  virtual void ShowMode(bool autoMode) = 0;
  // Position of VScroll1(i), 0..1000; the thumb's position during a drag.
  virtual std::int16_t ReadSlider(std::int16_t index) = 0;
  // Sets VScroll1(i); when the position differs, the VScroll1 change
  // handling runs before this returns.
  virtual void MoveSlider(std::int16_t index, std::int16_t position) = 0;
  // Position of a tuning slider, read once at start-up.
  virtual std::int16_t ReadTuningSlider(TuningSlider slider) = 0;
  // Sets the interval of the tick timer in ms, which starts it.
  virtual void SetTimerInterval(std::int32_t milliseconds) = 0;
};

}  // namespace tarnwick
