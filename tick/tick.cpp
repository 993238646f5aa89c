// The tick sequence. The steps are numbered as the tick's table numbers
// them; the model steps live in supply_line, tank and controller.
#include "tick/tick.h"

#include "charts/operating_point_charts.h"
#include "sim/controller.h"
#include "sim/operator_handlers.h"
#include "sim/supply_line.h"
#include "sim/tank.h"
#include "trend/trend_buffer.h"
#include "trend/trend_display.h"

namespace tarnwick {

void InitialiseSimulation(SimulationState& s, OperatorPanel& panel, Pictures pictures) {
  s.TickInterval = 250;                                           // 1
  s.TimeSlice = static_cast<float>(s.TickInterval / 1000.0);      // 2
  panel.SetTimerInterval(static_cast<std::int32_t>(s.TickInterval));  // 3: no tick before this
  s.TrendGridPitch = 50;                                          // 4
  s.TrendGridTime = 5000;
  s.TankArea = 10;                                                // 5
  s.OutletHead = 350;
  s.LagTime = 1;
  // 6: the picture areas keep a persistent image by construction.
  s.Gain = static_cast<float>(panel.ReadTuningSlider(TuningSlider::HScroll1) / 10.0);   // 7
  s.IntegralTime = kIntegralOffTime;                                                     // 8
  s.DerivativeTime =
      static_cast<float>(panel.ReadTuningSlider(TuningSlider::HScroll3) * 0.1);          // 9
  InitialiseTrend(s, pictures.trend);                                                    // 10
}

TickResult RunModelTick(SimulationState& s, OperatorPanel& panel, Pictures pictures) {
  // 1-3: the PV is the level the previous tick left.
  s.MeasuredValue = s.TankLevel;
  panel.ShowFillBar(BarLabel::Label9, BarLabel::Label7, s.MeasuredValue);
  panel.ShowNumber(Readout::Text3, s.MeasuredValue);

  // 4-5: supply line with the previous tick's valve coefficient.
  SolveSupplyLine(s);
  panel.ShowNumber(Readout::Text9, s.PumpPressure);
  panel.ShowNumber(Readout::Text10, s.SupplyFlow);
  panel.ShowNumber(Readout::Text11, s.ValveCv);

  // 6-14: tank, overflow, empty rule.
  const TankStepResult tank = StepTank(s, panel);

  // 15-16: the set point follows the slider's thumb, also during a drag.
  s.SetPoint = static_cast<float>(panel.ReadSlider(kSetPointSlider) / 10.0);
  panel.ShowSliderPointer(kSetPointSlider, s.SetPoint);
  panel.ShowNumber(Readout::Text2_2, s.SetPoint);

  // 17-21: controller; in AUTO the MV slider follows inside this step.
  StepController(s, panel);

  // 22-23: actuator lag and the valve-side indicators.
  StepValveActuator(s);
  panel.ShowSliderPointer(kManualSlider, s.ValveDemand);
  panel.ShowNumber(Readout::Text2_1, s.ValveDemand);
  panel.ShowNumber(Readout::Text1_1, s.ValvePosition);
  panel.ShowFillBar(BarLabel::Label3_1, BarLabel::Label6_1, s.ValvePosition);

  // 24: the new coefficient first acts in the next tick's solve.
  UpdateValveCv(s);

  // 25: the newest trend samples.
  WriteTickSamples(s, pictures.trend);

  return {tank.OutletFlow, tank.TankBarLevel};
}

TickResult RunTick(SimulationState& s, OperatorPanel& panel, Pictures pictures) {
  const TickResult result = RunModelTick(s, panel, pictures);
  // 26: the trend scrolls; 27: the working points on both charts.
  RedrawTrend(s, pictures.trend);
  DrawPumpChart(s, pictures.pumpChart);
  DrawValveChart(s, pictures.valveChart);
  return result;
}

}  // namespace tarnwick
