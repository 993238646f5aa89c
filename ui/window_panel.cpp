// The main window's operator panel on its controls.
#include "ui/window_panel.h"

#include "base/number_text.h"
#include "rows/controls.h"
#include "rows/panel_rules.h"

namespace tarnwick::ui {

namespace {

// Pointer label names, indexed like the faceplate sliders 0 to 2.
constexpr const char* kPointerNames[3] = {"Label8(0)", "Label8(1)", "Label8(2)"};

}  // namespace

// Resolves every driven element once; the lambda asserts that a drawn name exists and pairs it
// with the container that paints it.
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
    const char* faceplateName = FaceplateControl(static_cast<std::int16_t>(i)).name;
    faceplate_[i] = elements.Get<ScrollBar>(faceplateName);
    tuning_[i] = elements.Get<ScrollBar>(TuningControl(static_cast<std::int16_t>(i)).name);
    // The pointer keeps its slider's top and height in twips from the layout row, so placing it
    // later needs no lookup.
    const ElementSpec* slider = FindElement(layout, faceplateName);
    pointers_[i] = {moving(kPointerNames[i]), static_cast<double>(slider->top),
                    static_cast<double>(slider->height)};
  }
  // The liquid's start-up rectangle is the full tank: its top the 100 %
  // mark, its bottom edge the 0 % mark.
  const ElementSpec* liquid = FindElement(layout, "Label15");
  tank_ = moving("Label15");
  // Saved from the row, not the element, because ShowTankBar rewrites the element's top and
  // height.
  tankFullTop_ = liquid->top;
  tankFullHeight_ = liquid->height;
  for (int i = 0; i < kOverflowLineCount; ++i) overflow_[i] = moving(kOverflowLineNames[i]);
  modeBox_ = elements.Get<TextBox>("Text4");
  autoBlade_ = moving("Line27");
  manualBlade_ = moving("Line26");
}

// An unchanged place costs nothing. Otherwise the old area is repainted before the geometry
// changes and the new one after, so the strip the label leaves is cleared; swapping the steps
// would leave a trace.
void WindowPanel::SetLabelGeometry(Moving label, double top, double height) {
  DrawnElement& e = *label.element;
  if (e.top == top && e.height == height) return;
  label.container->RepaintElement(e);  // where it was
  e.top = top;
  e.height = height;
  label.container->RepaintElement(e);  // where it is now
}

// Visibility does not move the line, so one repaint of its area covers both showing and hiding it.
void WindowPanel::SetLineVisible(Moving line, bool visible) {
  if (line.element->visible == visible) return;
  line.element->visible = visible;
  line.container->RepaintElement(*line.element);
}

// Formats into a stack buffer and passes a view of exactly `length` characters, so nothing is
// allocated; an unchanged text is not set again.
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

// The bar is placed inside the background label's current geometry, e.g. a percent of 50 fills the
// part FillBarPlace gives for it.
void WindowPanel::ShowFillBar(BarLabel bar, BarLabel background, float percent) {
  const DrawnElement& back = *bars_[static_cast<int>(background)].element;
  const LabelPlace place = FillBarPlace(back.top, back.height, percent);
  SetLabelGeometry(bars_[static_cast<int>(bar)], place.top, place.height);
}

// `index` is not checked: it must be 0, 1 or 2.
void WindowPanel::ShowSliderPointer(std::int16_t index, float percent) {
  const Pointer& pointer = pointers_[index];
  const LabelPlace place = SliderPointerPlace(pointer.sliderTop, pointer.sliderHeight, percent);
  SetLabelGeometry(pointer.label, place.top, place.height);
}

void WindowPanel::ShowTankBar(float level) {
  const LabelPlace place = TankLiquidPlace(tankFullTop_, tankFullHeight_, level);
  SetLabelGeometry(tank_, place.top, place.height);
}

// Applies each step OverflowSteps returns for the state and phase; lines already in the wanted
// state are not repainted.
void WindowPanel::ShowOverflow(bool overflowing, bool phase) {
  for (const LineStep step : OverflowSteps(overflowing, phase)) SetLineVisible(overflow_[step.line], step.visible);
}

// Colours first, then text, then the two blades, all taken from one ModeBoxLook.
void WindowPanel::ShowMode(bool autoMode) {
  const ModeLook look = ModeBoxLook(autoMode);
  modeBox_->SetColours(look.textColour, look.background);
  modeBox_->SetReadoutText(QLatin1StringView(look.text));
  SetLineVisible(autoBlade_, look.autoBlade);
  SetLineVisible(manualBlade_, look.manualBlade);
}

std::int16_t WindowPanel::ReadSlider(std::int16_t index) { return faceplate_[index]->Position(); }

void WindowPanel::MoveSlider(std::int16_t index, std::int16_t position) {
  faceplate_[index]->SetPosition(position);
}

std::int16_t WindowPanel::ReadTuningSlider(TuningSlider slider) {
  return tuning_[static_cast<int>(slider)]->Position();
}

// QTimer::start restarts the tick with the new interval, even when it was already running.
void WindowPanel::SetTimerInterval(std::int32_t milliseconds) { timer_.start(milliseconds); }

}  // namespace tarnwick::ui
