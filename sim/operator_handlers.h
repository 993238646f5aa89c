// What the operator's slider changes and button clicks write into the state
// and which indicators they update. The window, the headless panel and the
// tests all run these same handlers.
#pragma once

#include <cstdint>

#include "base/model_constants.h"
#include "base/operator_panel.h"
#include "base/simulation_state.h"

namespace tarnwick {

// Change of HScroll1 (0..100): Gain := 0.1 x position; shows Text6.
void ChangeGain(SimulationState& s, OperatorPanel& panel, std::int16_t position);

// Change of HScroll2 (0..500): IntegralTime := 0.1 x position, at least 0.1;
// position 500 is "Off", IntegralTime := 10000. Shows Text7.
void ChangeIntegralTime(SimulationState& s, OperatorPanel& panel, std::int16_t position);

// Change of HScroll3 (0..100): DerivativeTime := 0.1 x position; shows Text8.
void ChangeDerivativeTime(SimulationState& s, OperatorPanel& panel, std::int16_t position);

// Change of any VScroll1 member: re-applies the outlet valve (and draws its
// pointer, readouts and stem), the manual demand in MANUAL only, and the set
// point, each as its slider's position / 10.
void ChangeFaceplateSlider(SimulationState& s, OperatorPanel& panel);

// Click of Command1 "AUTO" and Command2 "MAN": the mode only. The integral
// tracking of MANUAL makes the transfer bumpless.
void ClickAuto(SimulationState& s, OperatorPanel& panel);
void ClickManual(SimulationState& s, OperatorPanel& panel);

}  // namespace tarnwick
