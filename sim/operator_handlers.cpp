// Operator handlers. Products and quotients are formed in double and
// stored as 32-bit values.
#include "sim/operator_handlers.h"

namespace tarnwick {

void ChangeGain(SimulationState& s, OperatorPanel& panel, std::int16_t position) {
  // The product is formed in double and rounded once to float, so position 25 stores 2.5f.
  s.Gain = static_cast<float>(0.1 * position);
  panel.ShowNumber(Readout::Text6, s.Gain);
}

void ChangeIntegralTime(SimulationState& s, OperatorPanel& panel, std::int16_t position) {
  s.IntegralTime = static_cast<float>(0.1 * position);
  // Below the off position the scaled value stands, raised to kMinIntegralTime when smaller;
  // position 0 gives 0.0, which is lifted to that floor.
  if (position < kIntegralOffPosition) {
    if (s.IntegralTime < kMinIntegralTime) s.IntegralTime = static_cast<float>(kMinIntegralTime);
    panel.ShowNumber(Readout::Text7, s.IntegralTime);
    return;
  }
  // At or past the off position the readout shows text, not a number, and the product just stored
  // is replaced by kIntegralOffTime.
  panel.ShowText(Readout::Text7, kIntegralOffText);
  s.IntegralTime = kIntegralOffTime;
}

void ChangeDerivativeTime(SimulationState& s, OperatorPanel& panel, std::int16_t position) {
  s.DerivativeTime = static_cast<float>(0.1 * position);
  panel.ShowNumber(Readout::Text8, s.DerivativeTime);
}

void ChangeFaceplateSlider(SimulationState& s, OperatorPanel& panel) {
  // Every slider is re-read on any change; a raw outlet position of 625 becomes 62.5.
  s.OutletValvePosition = static_cast<float>(panel.ReadSlider(kOutletSlider) / 10.0);
  panel.ShowSliderPointer(kOutletSlider, s.OutletValvePosition);
  panel.ShowNumber(Readout::Text2_0, s.OutletValvePosition);
  panel.ShowNumber(Readout::Text1_0, s.OutletValvePosition);
  panel.ShowFillBar(BarLabel::Label3_0, BarLabel::Label6_0, s.OutletValvePosition);
  // In AUTO the controller owns the demand; the tick moves the slider back.
  if (!s.AutoMode) s.ValveDemand = static_cast<float>(panel.ReadSlider(kManualSlider) / 10.0);
  // Unlike the demand, the set point is taken in either mode.
  s.SetPoint = static_cast<float>(panel.ReadSlider(kSetPointSlider) / 10.0);
}

void ClickAuto(SimulationState& s, OperatorPanel& panel) {
  // Only the mode flag and its indicator change; ValveDemand keeps its last value here.
  s.AutoMode = true;
  panel.ShowMode(true);
}

void ClickManual(SimulationState& s, OperatorPanel& panel) {
  s.AutoMode = false;
  panel.ShowMode(false);
}

}  // namespace tarnwick
