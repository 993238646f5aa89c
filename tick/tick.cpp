// Start-up and the tick. The order of the tick is the model's causality,
// and every value a step shows is the one the step has just computed; the
// plant's and the controller's formulas live in supply_line, tank and
// controller.
#include "tick/tick.h"

#include "base/model_constants.h"
#include "charts/operating_point_charts.h"
#include "sim/controller.h"
#include "sim/operator_handlers.h"
#include "sim/supply_line.h"
#include "sim/tank.h"
#include "trend/trend_buffer.h"
#include "trend/trend_display.h"

namespace tarnwick {

void InitialiseSimulation(SimulationState& s, OperatorPanel& panel, Pictures pictures) {
  s.TickInterval = kTickInterval;
  s.TimeSlice = static_cast<float>(s.TickInterval / 1000.0);
  // Starts the timer: it has no interval before this, so no tick can run
  // before the window has loaded.
  panel.SetTimerInterval(static_cast<std::int32_t>(s.TickInterval));
  s.TrendGridPitch = kTrendGridPitch;
  s.TrendGridTime = kTrendGridTime;
  s.TankArea = kTankArea;
  s.OutletHead = kOutletHead;
  s.LagTime = kLagTime;
  // The tuning starts where the sliders start: gain 2, integral "Off"
  // (its slider's start is the "Off" end), derivative time 0. The picture
  // areas keep a persistent image by construction, so nothing is switched
  // on for them here.
  s.Gain = static_cast<float>(panel.ReadTuningSlider(TuningSlider::HScroll1) / 10.0);
  s.IntegralTime = kIntegralOffTime;
  s.DerivativeTime = static_cast<float>(panel.ReadTuningSlider(TuningSlider::HScroll3) * 0.1);
  // Last: the trend's history lies on the bottom row of its picture.
  InitialiseTrend(s, pictures.trend);
}

TickResult RunModelTick(SimulationState& s, OperatorPanel& panel, Pictures pictures) {
  // Sample the measurement first: the controller sees the level the
  // previous tick left, so the PV trails the level by one tick.
  s.MeasuredValue = s.TankLevel;
  panel.ShowFillBar(BarLabel::Label9, BarLabel::Label7, s.MeasuredValue);
  panel.ShowNumber(Readout::Text3, s.MeasuredValue);

  // The supply line settles towards the working point of the valve
  // coefficient the previous tick left: the flow trails the stem by one
  // tick. The Cv readout shows the coefficient this solve used.
  SolveSupplyLine(s);
  panel.ShowNumber(Readout::Text9, s.PumpPressure);
  panel.ShowNumber(Readout::Text10, s.SupplyFlow);
  panel.ShowNumber(Readout::Text11, s.ValveCv);

  // The tank takes this tick's inflow: outflow from the level before the
  // balance, the level with its limits, overflow and the empty-tank rule,
  // each shown as it is found.
  const TankStepResult tank = StepTank(s, panel);

  // The set point follows the slider's thumb, also during a drag, so that
  // the operator sees the loop answer while still holding the slider.
  s.SetPoint = static_cast<float>(panel.ReadSlider(kSetPointSlider) / 10.0);
  panel.ShowSliderPointer(kSetPointSlider, s.SetPoint);
  panel.ShowNumber(Readout::Text2_2, s.SetPoint);

  // The controller, after the set point and with the sampled PV. In AUTO
  // it moves the MV slider, whose change handling runs inside this call.
  StepController(s, panel);

  // The actuator's two lags move the stem towards the demand just set, and
  // the valve side shows the demand and the new stem position.
  StepValveActuator(s);
  panel.ShowSliderPointer(kManualSlider, s.ValveDemand);
  panel.ShowNumber(Readout::Text2_1, s.ValveDemand);
  panel.ShowNumber(Readout::Text1_1, s.ValvePosition);
  panel.ShowFillBar(BarLabel::Label3_1, BarLabel::Label6_1, s.ValvePosition);

  // The coefficient of the new stem position. It is computed last, so it
  // first acts in the next tick's supply-line solve.
  UpdateValveCv(s);

  // The trend records the tick's final values, after every model step.
  WriteTickSamples(s, pictures.trend);

  return {tank.OutletFlow, tank.TankBarLevel};
}

TickResult RunTick(SimulationState& s, OperatorPanel& panel, Pictures pictures) {
  const TickResult result = RunModelTick(s, panel, pictures);
  // The pictures come last, from the values the model has just left: the
  // trend scrolls in its newest samples, then the pump chart and the valve
  // chart mark their working points.
  RedrawTrend(s, pictures.trend);
  DrawPumpChart(s, pictures.pumpChart);
  DrawValveChart(s, pictures.valveChart);
  return result;
}

}  // namespace tarnwick
