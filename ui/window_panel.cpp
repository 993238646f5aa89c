// The main window's operator panel on its controls.
#include "ui/window_panel.h"

#include "base/number_text.h"

namespace tarnwick::ui {

namespace {

// The pointer beside a faceplate slider travels the slider's height less
// its two arrow buttons and the thumb, and its bottom edge stands this far
// above the slider's bottom edge, level with the thumb at 0 %. Twips.
constexpr double kPointerTravelShortfall = 640;
constexpr double kPointerBottomAboveSlider = 280;

constexpr const char* kPointerNames[3] = {"Label8(0)", "Label8(1)", "Label8(2)"};
constexpr const char* kFaceplateNames[3] = {"VScroll1(0)", "VScroll1(1)", "VScroll1(2)"};
constexpr const char* kTuningNames[3] = {"HScroll1", "HScroll2", "HScroll3"};
constexpr const char* kOverflowNames[5] = {"Line84", "Line85", "Line86", "Line87", "Line88"};

}  // namespace

WindowPanel::WindowPanel(const WindowLayout& layout, const WindowElements& elements, QTimer& timer)
    : timer_(timer) {
  auto moving = [&](const char* name) {
    DrawnElement* element = elements.Drawn(QString::fromLatin1(name));
    Q_ASSERT_X(element, "WindowPanel", name);
    return Moving{element, elements.ContainerOf(*element)};
  };
  for (int i = 0; i < kReadoutCount; ++i) {
    readouts_[i] = elements.Get<TextBox>(ControlName(static_cast<Readout>(i)));
  }
  for (int i = 0; i < kBarLabelCount; ++i) bars_[i] = moving(ControlName(static_cast<BarLabel>(i)));
  for (int i = 0; i < 3; ++i) {
    faceplate_[i] = elements.Get<ScrollBar>(kFaceplateNames[i]);
    tuning_[i] = elements.Get<ScrollBar>(kTuningNames[i]);
    const ElementSpec* slider = FindElement(layout, kFaceplateNames[i]);
    pointers_[i] = {moving(kPointerNames[i]), static_cast<double>(slider->top),
                    static_cast<double>(slider->height)};
  }
  // The liquid's start-up rectangle is the full tank: its top the 100 %
  // mark, its bottom edge the 0 % mark.
  const ElementSpec* liquid = FindElement(layout, "Label15");
  tank_ = moving("Label15");
  tankFullHeight_ = liquid->height;
  tankBottom_ = liquid->top + liquid->height;
  for (int i = 0; i < 5; ++i) overflow_[i] = moving(kOverflowNames[i]);
  modeBox_ = elements.Get<TextBox>("Text4");
  autoBlade_ = moving("Line27");
  manualBlade_ = moving("Line26");
}

void WindowPanel::SetLabelGeometry(Moving label, double top, double height) {
  DrawnElement& e = *label.element;
  if (e.top == top && e.height == height) return;
  label.container->RepaintElement(e);  // where it was
  e.top = top;
  e.height = height;
  label.container->RepaintElement(e);  // where it is now
}

void WindowPanel::SetLineVisible(Moving line, bool visible) {
  if (line.element->visible == visible) return;
  line.element->visible = visible;
  line.container->RepaintElement(*line.element);
}

void WindowPanel::ShowNumber(Readout box, float value) {
  char text[kNumberTextCapacity];
  const std::size_t length = FormatNumber(value, text);
  readouts_[static_cast<int>(box)]->SetReadoutText(QLatin1StringView(text, static_cast<qsizetype>(length)));
}

void WindowPanel::ShowNumber(Readout box, double value) {
  char text[kNumberTextCapacity];
  const std::size_t length = FormatNumber(value, text);
  readouts_[static_cast<int>(box)]->SetReadoutText(QLatin1StringView(text, static_cast<qsizetype>(length)));
}

void WindowPanel::ShowText(Readout box, const char* text) {
  readouts_[static_cast<int>(box)]->SetReadoutText(QLatin1StringView(text));
}

void WindowPanel::ShowFillBar(BarLabel bar, BarLabel background, float percent) {
  const DrawnElement& back = *bars_[static_cast<int>(background)].element;
  // Stands on the background's bottom edge, percent of its height.
  const double height = percent * back.height / 100;
  SetLabelGeometry(bars_[static_cast<int>(bar)], back.top + back.height - height, height);
}

void WindowPanel::ShowSliderPointer(std::int16_t index, float percent) {
  const Pointer& pointer = pointers_[index];
  const double height = (pointer.sliderHeight - kPointerTravelShortfall) * percent / 100;
  SetLabelGeometry(pointer.label,
                   pointer.sliderTop - kPointerBottomAboveSlider + (pointer.sliderHeight - height), height);
}

void WindowPanel::ShowTankBar(float level) {
  // Above 100 % the tank frame clips the liquid at its top edge.
  const double height = level * tankFullHeight_ / 100;
  SetLabelGeometry(tank_, tankBottom_ - height, height);
}

void WindowPanel::ShowOverflow(bool overflowing, bool phase) {
  if (overflowing) {
    SetLineVisible(overflow_[0], true);
    SetLineVisible(overflow_[1], phase);
    SetLineVisible(overflow_[2], phase);
    SetLineVisible(overflow_[3], !phase);
    SetLineVisible(overflow_[4], !phase);
  } else {
    SetLineVisible(overflow_[1], false);
    SetLineVisible(overflow_[2], false);
    SetLineVisible(overflow_[3], false);
    SetLineVisible(overflow_[4], false);
    SetLineVisible(overflow_[0], false);
  }
}

void WindowPanel::ShowMode(bool autoMode) {
  modeBox_->SetColours(autoMode ? Rgb(0, 0, 0) : Rgb(255, 255, 255),
                       autoMode ? Rgb(192, 192, 0) : Rgb(0, 0, 255));
  modeBox_->SetReadoutText(autoMode ? QLatin1StringView("AUTO") : QLatin1StringView("MANUAL"));
  SetLineVisible(autoBlade_, autoMode);
  SetLineVisible(manualBlade_, !autoMode);
}

std::int16_t WindowPanel::ReadSlider(std::int16_t index) { return faceplate_[index]->Position(); }

void WindowPanel::MoveSlider(std::int16_t index, std::int16_t position) {
  faceplate_[index]->SetPosition(position);
}

std::int16_t WindowPanel::ReadTuningSlider(TuningSlider slider) {
  return tuning_[static_cast<int>(slider)]->Position();
}

void WindowPanel::SetTimerInterval(std::int32_t milliseconds) { timer_.start(milliseconds); }

}  // namespace tarnwick::ui
