// The browser page's operator panel: the window's display rules, in twips.
#include "web/page_panel.h"

#include <cstring>

namespace tarnwick::web {

namespace {

// The pointer beside a faceplate slider travels the slider's height less its
// two arrow buttons and the thumb, and its bottom edge stands this far above
// the slider's bottom edge, level with the thumb at 0 %. Twips, as the
// window has them.
constexpr double kPointerTravelShortfall = 640;
constexpr double kPointerBottomAboveSlider = 280;

constexpr const char* kMovingNames[kMovingCount] = {
    "Label9",    "Label7",    "Label3(1)", "Label6(1)", "Label3(0)",
    "Label6(0)", "Label8(0)", "Label8(1)", "Label8(2)", "Label15"};
constexpr const char* kSwitchedLineNames[kSwitchedLineCount] = {
    "Line84", "Line85", "Line86", "Line87", "Line88", "Line27", "Line26"};
constexpr const char* kFaceplateNames[3] = {"VScroll1(0)", "VScroll1(1)", "VScroll1(2)"};
constexpr int kFirstPointer = kBarLabelCount;
constexpr int kTank = kBarLabelCount + 3;
constexpr int kAutoBlade = 5;
constexpr int kManualBlade = 6;

}  // namespace

const char* MovingName(int index) { return kMovingNames[index]; }
const char* SwitchedLineName(int index) { return kSwitchedLineNames[index]; }

PagePanel::PagePanel(SimulationState& s, const WindowLayout& layout) : HeadlessPanel(s) {
  for (int i = 0; i < kMovingCount; ++i) {
    const ElementSpec* row = FindElement(layout, kMovingNames[i]);
    display_.top[i] = row->top;
    display_.height[i] = row->height;
  }
  for (int i = 0; i < kSwitchedLineCount; ++i) {
    const ElementSpec* row = FindElement(layout, kSwitchedLineNames[i]);
    display_.lineVisible[i] = (row->flags & kHidden) ? 0 : 1;
  }
  for (int i = 0; i < kReadoutCount; ++i) {
    const ElementSpec* row = FindElement(layout, ControlName(static_cast<Readout>(i)));
    std::strncpy(display_.readouts[i], row->text ? row->text : "", kNumberTextCapacity - 1);
  }
  for (int i = 0; i < 3; ++i) {
    const ElementSpec* slider = FindElement(layout, kFaceplateNames[i]);
    sliderTop_[i] = slider->top;
    sliderHeight_[i] = slider->height;
  }
  // The liquid's start-up rectangle is the full tank: its top the 100 %
  // mark, its bottom edge the 0 % mark.
  tankFullHeight_ = display_.height[kTank];
  tankBottom_ = display_.top[kTank] + display_.height[kTank];
}

void PagePanel::ShowNumber(Readout box, float value) {
  char text[kNumberTextCapacity];
  const std::size_t length = FormatNumber(value, text);
  char* out = display_.readouts[static_cast<int>(box)];
  std::memcpy(out, text, length);
  out[length] = '\0';
}

void PagePanel::ShowNumber(Readout box, double value) {
  char text[kNumberTextCapacity];
  const std::size_t length = FormatNumber(value, text);
  char* out = display_.readouts[static_cast<int>(box)];
  std::memcpy(out, text, length);
  out[length] = '\0';
}

void PagePanel::ShowText(Readout box, const char* text) {
  std::strncpy(display_.readouts[static_cast<int>(box)], text, kNumberTextCapacity - 1);
}

void PagePanel::Place(int moving, double top, double height) {
  display_.top[moving] = top;
  display_.height[moving] = height;
}

void PagePanel::ShowFillBar(BarLabel bar, BarLabel background, float percent) {
  const int back = static_cast<int>(background);
  // Stands on the background's bottom edge, percent of its height.
  const double height = percent * display_.height[back] / 100;
  Place(static_cast<int>(bar), display_.top[back] + display_.height[back] - height, height);
}

void PagePanel::ShowSliderPointer(std::int16_t index, float percent) {
  const double height = (sliderHeight_[index] - kPointerTravelShortfall) * percent / 100;
  Place(kFirstPointer + index, sliderTop_[index] - kPointerBottomAboveSlider + (sliderHeight_[index] - height),
        height);
}

void PagePanel::ShowTankBar(float level) {
  // Above 100 % the tank frame clips the liquid at its top edge.
  const double height = level * tankFullHeight_ / 100;
  Place(kTank, tankBottom_ - height, height);
}

void PagePanel::ShowOverflow(bool overflowing, bool phase) {
  display_.lineVisible[0] = overflowing;
  display_.lineVisible[1] = overflowing && phase;
  display_.lineVisible[2] = overflowing && phase;
  display_.lineVisible[3] = overflowing && !phase;
  display_.lineVisible[4] = overflowing && !phase;
}

void PagePanel::ShowMode(bool autoMode) {
  display_.autoMode = autoMode;
  display_.lineVisible[kAutoBlade] = autoMode;
  display_.lineVisible[kManualBlade] = !autoMode;
}

}  // namespace tarnwick::web
