// The main window's operator panel: what the tick and the operator handlers
// show goes onto the window's readouts, bars, pointers, tank and lines, and
// the sliders are read and moved here. Every element it drives is resolved
// once, when the window is built, and its geometry comes from the layout
// rows; a tick looks nothing up and allocates nothing of its own.
#pragma once

#include <QTimer>

#include "base/operator_panel.h"
#include "rows/layout.h"
#include "rows/panel_rules.h"
#include "ui/toolkit/scroll_bar.h"
#include "ui/toolkit/surface.h"
#include "ui/toolkit/text_box.h"
#include "ui/window_builder.h"

namespace tarnwick::ui {

class WindowPanel : public OperatorPanel {
 public:
  // `elements` were built from `layout`; `timer` is the window's tick timer.
  WindowPanel(const WindowLayout& layout, const WindowElements& elements, QTimer& timer);

  void ShowNumber(Readout box, float value) override;
  void ShowNumber(Readout box, double value) override;
  void ShowText(Readout box, const char* text) override;
  void ShowFillBar(BarLabel bar, BarLabel background, float percent) override;
  void ShowSliderPointer(std::int16_t index, float percent) override;
  void ShowTankBar(float level) override;
  void ShowOverflow(bool overflowing, bool phase) override;
  void ShowMode(bool autoMode) override;
  std::int16_t ReadSlider(std::int16_t index) override;
  void MoveSlider(std::int16_t index, std::int16_t position) override;
  std::int16_t ReadTuningSlider(TuningSlider slider) override;
  void SetTimerInterval(std::int32_t milliseconds) override;

 private:
  // A drawn element that changes at run time, with the container that
  // repaints it.
  struct Moving {
    DrawnElement* element = nullptr;
    Surface* container = nullptr;
  };
  // The pointer Label8(i) beside the faceplate slider VScroll1(i).
  struct Pointer {
    Moving label;
    double sliderTop = 0;     // twips in the slider's frame
    double sliderHeight = 0;  // twips
  };

  static void SetLabelGeometry(Moving label, double top, double height);
  static void SetLineVisible(Moving line, bool visible);

  TextBox* readouts_[kReadoutCount] = {};
  Moving bars_[kBarLabelCount];
  Pointer pointers_[3];
  Moving tank_;                    // Label15, the liquid above the sump
  double tankFullTop_ = 0;         // twips: the liquid's top at 100 %
  double tankFullHeight_ = 0;      // twips of liquid at 100 %
  Moving overflow_[kOverflowLineCount];  // Line84 stream, Line85..Line88 splash
  TextBox* modeBox_ = nullptr;     // Text4
  Moving autoBlade_, manualBlade_; // Line27, Line26
  ScrollBar* faceplate_[3] = {};   // VScroll1(i)
  ScrollBar* tuning_[3] = {};      // HScroll1..3
  QTimer& timer_;
};

}  // namespace tarnwick::ui
