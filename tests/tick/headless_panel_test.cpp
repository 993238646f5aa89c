// The panel contract on the headless panel, the one the trace tool and the
// benchmarks run on.
#include "tests/panel_contract.h"
#include "tests/sim/sim_rig.h"

namespace tarnwick::testing {
namespace {

class HeadlessDriver {
 public:
  SimulationState& State() { return rig_.s; }
  OperatorPanel& Panel() { return rig_.panel; }
  void Tick() { rig_.Tick(); }
  void Change(std::int16_t index, std::int16_t position) { rig_.panel.ChangeSlider(index, position); }
  void Drag(std::int16_t index, std::int16_t position) { rig_.panel.DragSlider(index, position); }
  void Release(std::int16_t index) { rig_.panel.ReleaseSlider(index); }
  void Tune(TuningSlider slider, std::int16_t position) { rig_.panel.ChangeTuning(slider, position); }
  void ClickAuto() { rig_.panel.ClickAutoButton(); }
  void ClickManual() { rig_.panel.ClickManualButton(); }

 private:
  SimRig rig_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Headless, PanelContract, HeadlessDriver);

}  // namespace
}  // namespace tarnwick::testing
