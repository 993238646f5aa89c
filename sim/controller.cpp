// The PID controller step (the equations are in controller.h). Every
// result is formed in double and rounded once when it is stored.
#include "sim/controller.h"

#include <cmath>

namespace tarnwick {

std::int16_t SliderPositionForPercent(float percent) {
  // nearbyint follows the default rounding mode: to nearest, ties to even.
  return static_cast<std::int16_t>(std::nearbyint(static_cast<double>(percent) * 10));
}

static void LimitValveDemand(SimulationState& s) {
  // Strict comparisons: 0 and 100 themselves pass unchanged.
  if (s.ValveDemand > kMaxOutput) s.ValveDemand = static_cast<float>(kMaxOutput);
  if (s.ValveDemand < kMinOutput) s.ValveDemand = static_cast<float>(kMinOutput);
}

void StepController(SimulationState& s, OperatorPanel& panel) {
  s.ControlError = static_cast<float>(static_cast<double>(s.SetPoint) - s.MeasuredValue);
  panel.ShowNumber(Readout::Text16, s.ControlError);

  s.ProportionalTerm = static_cast<float>(static_cast<double>(s.ControlError) * s.Gain);

  // First-order filter of 0.5 s: half of the gap to the PV per tick. The
  // product (PV - filtered) x slice is held as a 32-bit value before the
  // division.
  const float filterStep = static_cast<float>(
      (static_cast<double>(s.MeasuredValue) - s.FilteredPv) * s.TimeSlice);
  s.FilteredPv = static_cast<float>(s.FilteredPv + filterStep / kDerivativeFilterTime);
  s.PvRate = static_cast<float>((static_cast<double>(s.FilteredPv) - s.PrevFilteredPv) / s.TimeSlice);
  s.PrevFilteredPv = s.FilteredPv;

  // Derivative on the measured value only: a set point step gives no kick.
  s.DerivativeTerm = static_cast<float>(-static_cast<double>(s.PvRate) * s.DerivativeTime);

  // Anti-wind-up on the previous tick's output: integrate unless the output
  // is beyond a limit and the error would drive it further out.
  const bool inhibited = (s.ControllerOutput < kMinOutput && s.ControlError < 0) ||
                         (s.ControllerOutput > kMaxOutput && s.ControlError > 0);
  if (!inhibited) {
    s.IntegralTerm = static_cast<float>(
        s.PrevIntegral + static_cast<double>(s.ControlError) * s.TimeSlice / s.IntegralTime);
  }
  s.PrevIntegral = s.IntegralTerm;

  // MANUAL: the integral balances the output against the operator's demand,
  // so that switching to AUTO causes no step.
  if (!s.AutoMode) {
    s.IntegralTerm = static_cast<float>(
        static_cast<double>(s.ValveDemand) - s.ProportionalTerm - s.DerivativeTerm);
    s.PrevIntegral = s.IntegralTerm;
  }

  s.ControllerOutput = static_cast<float>(
      static_cast<double>(s.ProportionalTerm) + s.IntegralTerm + s.DerivativeTerm);
  panel.ShowNumber(Readout::Text15, s.ControllerOutput);
  panel.ShowNumber(Readout::Text17, s.ProportionalTerm);
  panel.ShowNumber(Readout::Text18, s.IntegralTerm);
  panel.ShowNumber(Readout::Text19, s.DerivativeTerm);

  if (s.AutoMode) {
    s.ValveDemand = s.ControllerOutput;
    LimitValveDemand(s);
    // The MV slider follows; its change handling runs inside this call.
    panel.MoveSlider(kManualSlider, SliderPositionForPercent(s.ValveDemand));
  }
  LimitValveDemand(s);
}

}  // namespace tarnwick
