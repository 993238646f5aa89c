// The main window's operator controls by role, once: what each control is
// for, the window's name of it, its kind and its range. The Qt window, the
// browser page (through the window's JSON), the window-picture tool and the
// scenario files all find a control here by its role, so a renamed or added
// control is one row.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/sliders.h"

namespace tarnwick {

enum class ControlRole : std::uint8_t {
  Outlet,       // the outlet valve's opening: the load
  Output,       // the manual output (valve demand in MANUAL)
  SetPoint,     // the level the controller holds
  Gain,         // proportional gain
  Integral,     // integral time ("Off" at the right end)
  Derivative,   // derivative time
  Auto,         // the AUTO button
  Manual,       // the MAN button
  Description,  // "DETAIL DESCRIPTION": opens the description window
};

enum class ControlKind : std::uint8_t {
  FaceplateSlider,  // vertical, 0 at the bottom; a thumb may be held (dragged)
  TuningSlider,     // horizontal, acts when a change is complete
  Button,
};

struct ControlSpec {
  ControlRole role;
  const char* roleName;   // the role's word in scenario files, exercises and the page: "setpoint"
  const char* name;       // the window's control name: "VScroll1(2)"
  ControlKind kind;
  std::int16_t index;     // faceplate member VScroll1(i), or tuning slider 0..2; 0 for a button
  const SliderSpec* range;  // nullptr for a button
};

inline constexpr ControlSpec kControls[] = {
    {ControlRole::Outlet, "outlet", "VScroll1(0)", ControlKind::FaceplateSlider, kOutletSlider,
     &kFaceplateSliders[kOutletSlider]},
    {ControlRole::Output, "output", "VScroll1(1)", ControlKind::FaceplateSlider, kManualSlider,
     &kFaceplateSliders[kManualSlider]},
    {ControlRole::SetPoint, "setpoint", "VScroll1(2)", ControlKind::FaceplateSlider, kSetPointSlider,
     &kFaceplateSliders[kSetPointSlider]},
    {ControlRole::Gain, "gain", "HScroll1", ControlKind::TuningSlider, 0, &kGainSlider},
    {ControlRole::Integral, "integral", "HScroll2", ControlKind::TuningSlider, 1, &kIntegralSlider},
    {ControlRole::Derivative, "derivative", "HScroll3", ControlKind::TuningSlider, 2, &kDerivativeSlider},
    {ControlRole::Auto, "auto", "Command1", ControlKind::Button, 0, nullptr},
    {ControlRole::Manual, "manual", "Command2", ControlKind::Button, 0, nullptr},
    {ControlRole::Description, "description", "Command3", ControlKind::Button, 0, nullptr},
};

// The rows are in the order of the roles, so a role indexes the table.
constexpr const ControlSpec& Control(ControlRole role) { return kControls[static_cast<int>(role)]; }

// The faceplate slider VScroll1(index) and the tuning slider number `index`.
constexpr const ControlSpec& FaceplateControl(std::int16_t index) {
  return kControls[static_cast<int>(ControlRole::Outlet) + index];
}
constexpr const ControlSpec& TuningControl(std::int16_t index) {
  return kControls[static_cast<int>(ControlRole::Gain) + index];
}

// The control with this role word ("gain"), or nullptr.
const ControlSpec* ControlByRoleName(std::string_view roleName);

}  // namespace tarnwick
