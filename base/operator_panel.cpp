// Control names of the panel's readouts and bars, as the window names them.
#include "base/operator_panel.h"

namespace tarnwick {

const char* ControlName(Readout readout) {
  static const char* const kNames[kReadoutCount] = {
      "Text3",    "Text9",    "Text10",   "Text11",   "Text13", "Text20", "Text12",
      "Text5",    "Text2(2)", "Text16",   "Text15",   "Text17", "Text18", "Text19",
      "Text2(1)", "Text1(1)", "Text2(0)", "Text1(0)", "Text6",  "Text7",  "Text8"};
  return kNames[static_cast<int>(readout)];
}

const char* ControlName(BarLabel bar) {
  static const char* const kNames[kBarLabelCount] = {"Label9",    "Label7",    "Label3(1)",
                                                     "Label6(1)", "Label3(0)", "Label6(0)"};
  return kNames[static_cast<int>(bar)];
}

}  // namespace tarnwick
