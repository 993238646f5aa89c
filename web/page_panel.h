// The operator panel of the browser page. The slider positions, the thumb
// drags and the change handling are the headless panel's (the same rules as
// the window and the trace tool); what the tick shows follows the window's
// display rules (rows/panel_rules.h) and is written into a plain structure
// that the page reads after each tick and puts on its elements: readout
// texts, the moving labels' places, the lines shown and the mode box.
#pragma once

#include <cstdint>

#include "base/number_text.h"
#include "base/operator_panel.h"
#include "rows/layout.h"
#include "rows/panel_rules.h"
#include "tick/headless_panel.h"

namespace tarnwick::web {

// The labels that move, in this order: the six fill-bar labels (BarLabel's
// order), the three slider pointers Label8(0..2), the tank liquid Label15.
constexpr int kMovingCount = kBarLabelCount + 3 + 1;
const char* MovingName(int index);
// The lines shown and hidden at run time: the overflow stream and splash
// Line84..Line88, then the switch blades Line27 (AUTO) and Line26 (MAN).
constexpr int kSwitchedLineCount = 7;
const char* SwitchedLineName(int index);

// What the page shows; read by the page straight from the module's memory,
// at the offsets the window JSON's "display" gives (window_json.cpp).
struct PageDisplay {
  char readouts[kReadoutCount][kNumberTextCapacity];  // NUL-terminated
  double top[kMovingCount];                           // twips in the label's container
  double height[kMovingCount];                        // twips
  std::int32_t lineVisible[kSwitchedLineCount];
  std::int32_t autoMode;
  // The mode box Text4: its word (NUL-terminated) and colours (0x00BBGGRR).
  char modeText[8];
  Colour modeColour;
  Colour modeBackground;
};

class PagePanel : public HeadlessPanel {
 public:
  // Labels at their places in `layout`, readouts at their start-up texts.
  PagePanel(SimulationState& s, const WindowLayout& layout);

  const PageDisplay& Display() const { return display_; }

  void ShowNumber(Readout box, float value) override;
  void ShowNumber(Readout box, double value) override;
  void ShowText(Readout box, const char* text) override;
  void ShowFillBar(BarLabel bar, BarLabel background, float percent) override;
  void ShowSliderPointer(std::int16_t index, float percent) override;
  void ShowTankBar(float level) override;
  void ShowOverflow(bool overflowing, bool phase) override;
  void ShowMode(bool autoMode) override;

 private:
  void Place(int moving, double top, double height);

  PageDisplay display_{};
  double sliderTop_[3] = {};     // twips in the slider's frame
  double sliderHeight_[3] = {};  // twips
  double tankFullTop_ = 0;       // twips: the liquid's top at 100 %
  double tankFullHeight_ = 0;    // twips of liquid at 100 %
};

}  // namespace tarnwick::web
