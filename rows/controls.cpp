// Lookup in the table of the window's controls by role.
#include "rows/controls.h"

namespace tarnwick {

// The table's order is the roles' order: checked once, at compile time.
static_assert([] {
  for (int i = 0; i < static_cast<int>(std::size(kControls)); ++i) {
    if (static_cast<int>(kControls[i].role) != i) return false;
  }
  return true;
}());
static_assert(FaceplateControl(kSetPointSlider).role == ControlRole::SetPoint);
static_assert(TuningControl(2).role == ControlRole::Derivative);

const ControlSpec* ControlByRoleName(std::string_view roleName) {
  for (const ControlSpec& control : kControls) {
    if (roleName == control.roleName) return &control;
  }
  return nullptr;
}

}  // namespace tarnwick
