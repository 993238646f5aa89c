// The one record of all simulation, controller, trend and chart state.
//
// Widths matter: 32-bit fields are float, the three 64-bit ones double.
// Every computation is done in double and rounded once when stored, so the
// model is reproducible bit for bit. A value-initialised record is all zero,
// which is the state of a freshly created main window; InitialiseSimulation
// then sets the constants and the trend tables.
#pragma once

#include <cstdint>

#include "base/colour.h"

namespace tarnwick {

constexpr int kTrendPens = 17;     // pens 0..16; 0..9 drawn, 10..15 filled only, 16 unused
constexpr int kTrendSamples = 402; // samples 0..401; 0 newest, 401 never used
constexpr int kPenColours = 11;    // colours 0..10; 10 unused

struct SimulationState {
  float OutletValvePosition = 0;  // % open of the outlet (load) valve
  float ValvePosition = 0;        // % control valve stem, second lag stage
  float LagStage1 = 0;            // % first actuator lag stage
  float ValveDemand = 0;          // % MV: manual output or limited controller output
  float MeasuredValue = 0;        // % PV: tank level at the start of the tick
  float SetPoint = 0;             // % SP
  bool AutoMode = false;          // true = AUTO
  double PumpPressure = 0;        // pressure units, pump discharge
  double SupplyFlow = 0;          // flow units, pump -> control valve -> tank
  float ValveCv = 0;              // control valve flow coefficient
  float TankArea = 0;             // area constant of the level balance (10)
  float TankLevel = 0;            // % of tank height
  float OutletCv = 0;             // outlet valve flow coefficient
  float OutletHead = 0;           // pressure units, fixed head down the outlet pipe (350)
  float ControlError = 0;         // % SP - PV
  float ProportionalTerm = 0;     // % P term
  float Gain = 0;                 // proportional gain
  float IntegralTerm = 0;         // % I term
  float IntegralTime = 0;         // s (10000 = "Off")
  float DerivativeTerm = 0;       // % D term
  float DerivativeTime = 0;       // s
  float TickInterval = 0;         // ms timer interval (250)
  float TimeSlice = 0;            // s simulated per tick (0.25)
  float PvRate = 0;               // % per s, rate of change of FilteredPv
  float FilteredPv = 0;           // % PV after the derivative filter
  float PrevFilteredPv = 0;       // % FilteredPv of the previous tick
  float PrevIntegral = 0;         // % IntegralTerm of the previous tick
  float ControllerOutput = 0;     // % P + I + D, not limited
  float TrendData[kTrendPens][kTrendSamples] = {};  // y pixel of the trend picture
  Colour PenColour[kPenColours] = {};
  float LagTime = 0;              // s per actuator lag stage (1)
  float OverflowFlow = 0;         // flow units over the top of the full tank
  float ChartPressure = 0;        // 32-bit copy of PumpPressure for the pump chart
  float ChartFlow = 0;            // 32-bit copy of SupplyFlow for the pump chart
  std::int16_t PenWidth[kTrendPens] = {};  // pixels
  float TrendElapsed = 0;         // ms since the last trend redraw
  float TrendGridTime = 0;        // ms per trend grid division (5000)
  float TrendGridPitch = 0;       // px per trend grid division (50)
  float TrendStep = 0;            // px between adjacent trend samples
  float GridOffset = 0;           // px phase of the scrolling vertical grid
  float ChartValvePosition = 0;   // copy of ValvePosition for the valve chart
  float ChartValveCv = 0;         // copy of ValveCv for the valve chart
  bool OverflowPhase = false;     // phase of the overflow splash animation
};

}  // namespace tarnwick
