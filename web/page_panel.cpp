// The browser page's operator panel: the window's display rules, in twips.
#include "web/page_panel.h"

#include <cstring>

#include "rows/controls.h"

namespace tarnwick::web {

namespace {

// A name's place here is its moving index into display_.top and display_.height. BarLabel values
// index it directly, the three faceplate slider pointers follow from kBarLabelCount, and the tank
// liquid sits at kBarLabelCount + 3.
constexpr const char* kMovingNames[kMovingCount] = {
    "Label9",    "Label7",    "Label3(1)", "Label6(1)", "Label3(0)",
    "Label6(0)", "Label8(0)", "Label8(1)", "Label8(2)", "Label15"};
// Indices 0..4 are the overflow lines that ShowOverflow's steps address; 5 and 6 are the auto and
// manual blades that ShowMode switches.
constexpr const char* kSwitchedLineNames[kSwitchedLineCount] = {
    kOverflowLineNames[0], kOverflowLineNames[1], kOverflowLineNames[2], kOverflowLineNames[3],
    kOverflowLineNames[4], "Line27", "Line26"};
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
    // A line starts visible unless its row carries the kHidden flag.
    display_.lineVisible[i] = (row->flags & kHidden) ? 0 : 1;
  }
  for (int i = 0; i < kReadoutCount; ++i) {
    const ElementSpec* row = FindElement(layout, ControlName(static_cast<Readout>(i)));
    // A row without text starts its readout empty; at most kNumberTextCapacity - 1 characters are
    // copied.
    std::strncpy(display_.readouts[i], row->text ? row->text : "", kNumberTextCapacity - 1);
  }
  for (int i = 0; i < 3; ++i) {
    const ElementSpec* slider = FindElement(layout, FaceplateControl(static_cast<std::int16_t>(i)).name);
    // The slider rectangles are kept apart from the moving places, since each pointer is placed
    // afresh against its slider's full track.
    sliderTop_[i] = slider->top;
    sliderHeight_[i] = slider->height;
  }
  // The liquid's start-up rectangle is the full tank: its top the 100 %
  // mark, its bottom edge the 0 % mark.
  tankFullTop_ = display_.top[kTank];
  // The full tank rectangle is saved here because ShowTankBar overwrites display_.top[kTank]; each
  // level is placed from the full tank, not from the last liquid place.
  tankFullHeight_ = display_.height[kTank];
  // The mode box as its row starts it.
  const ElementSpec* mode = FindElement(layout, "Text4");
  std::strncpy(display_.modeText, mode->text, sizeof display_.modeText - 1);
  display_.modeColour = mode->colour;
  display_.modeBackground = mode->background;
}

void PagePanel::ShowNumber(Readout box, float value) {
  char text[kNumberTextCapacity];
  const std::size_t length = FormatNumber(value, text);
  char* out = display_.readouts[static_cast<int>(box)];
  std::memcpy(out, text, length);
  // The terminator goes at out[length], so the formatted text must stay shorter than
  // kNumberTextCapacity to fit the readout.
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
  // Longer text is cut at kNumberTextCapacity - 1 characters.
  std::strncpy(display_.readouts[static_cast<int>(box)], text, kNumberTextCapacity - 1);
}

void PagePanel::Place(int moving, double top, double height) {
  display_.top[moving] = top;
  display_.height[moving] = height;
}

void PagePanel::ShowFillBar(BarLabel bar, BarLabel background, float percent) {
  const int back = static_cast<int>(background);
  // The bar is derived from the background label's current place in display_, so moving the
  // background moves where later fills land.
  const LabelPlace place = FillBarPlace(display_.top[back], display_.height[back], percent);
  Place(static_cast<int>(bar), place.top, place.height);
}

void PagePanel::ShowSliderPointer(std::int16_t index, float percent) {
  const LabelPlace place = SliderPointerPlace(sliderTop_[index], sliderHeight_[index], percent);
  // Faceplate slider i moves entry kFirstPointer + i; slider 2, for example, moves kBarLabelCount
  // + 2.
  Place(kFirstPointer + index, place.top, place.height);
}

void PagePanel::ShowTankBar(float level) {
  const LabelPlace place = TankLiquidPlace(tankFullTop_, tankFullHeight_, level);
  Place(kTank, place.top, place.height);
}

void PagePanel::ShowOverflow(bool overflowing, bool phase) {
  // Line84..Line88 are the first five switched lines, in the rules' order.
  for (const LineStep step : OverflowSteps(overflowing, phase)) display_.lineVisible[step.line] = step.visible;
}

void PagePanel::ShowMode(bool autoMode) {
  const ModeLook look = ModeBoxLook(autoMode);
  // The mode box's text, colours and both blade lines all come from one ModeBoxLook, so the box
  // and the blades switch together.
  display_.autoMode = autoMode;
  std::strncpy(display_.modeText, look.text, sizeof display_.modeText - 1);
  display_.modeColour = look.textColour;
  display_.modeBackground = look.background;
  display_.lineVisible[kAutoBlade] = look.autoBlade;
  display_.lineVisible[kManualBlade] = look.manualBlade;
}

}  // namespace tarnwick::web
