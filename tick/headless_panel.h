// A panel and a canvas without a window: the panel keeps the slider
// positions and the thumb-drag state and runs the same change handling as
// the window; nothing is drawn. Used by the trace tool, the benchmarks and
// the tests.
#pragma once

#include <cstdint>

#include "base/canvas.h"
#include "base/operator_panel.h"
#include "base/simulation_state.h"

namespace tarnwick {

class HeadlessPanel : public OperatorPanel {
 public:
  // Sliders at their start positions; s receives the change handling.
  explicit HeadlessPanel(SimulationState& s);

  // Operator actions. A completed change of VScroll1(i): the position
  // becomes `position` and, if it differs, the change handling runs.
  void ChangeSlider(std::int16_t index, std::int16_t position);
  // The operator holds the thumb at `position`: ReadSlider follows, no
  // change handling.
  void DragSlider(std::int16_t index, std::int16_t position);
  // The drag ends: change handling if the position differs from where the
  // drag began.
  void ReleaseSlider(std::int16_t index);
  // A completed change of a tuning slider; its handler runs if it differs.
  void ChangeTuning(TuningSlider slider, std::int16_t position);
  void ClickAutoButton();
  void ClickManualButton();

  bool Dragging(std::int16_t index) const { return dragging_[index]; }
  std::int16_t SliderPosition(std::int16_t index) const { return position_[index]; }
  std::int16_t TuningPosition(TuningSlider slider) const {
    return tuning_[static_cast<int>(slider)];
  }
  std::int32_t TimerInterval() const { return timerInterval_; }

  // OperatorPanel: the displays draw nothing.
  void ShowNumber(Readout, float) override {}
  void ShowNumber(Readout, double) override {}
  void ShowText(Readout, const char*) override {}
  void ShowFillBar(BarLabel, BarLabel, float) override {}
  void ShowSliderPointer(std::int16_t, float) override {}
  void ShowTankBar(float) override {}
  void ShowOverflow(bool, bool) override {}
  void ShowMode(bool) override {}
  std::int16_t ReadSlider(std::int16_t index) override { return position_[index]; }
  void MoveSlider(std::int16_t index, std::int16_t position) override;
  std::int16_t ReadTuningSlider(TuningSlider slider) override { return TuningPosition(slider); }
  void SetTimerInterval(std::int32_t milliseconds) override { timerInterval_ = milliseconds; }

 private:
  // Sets VScroll1(i); runs the change handling if the position differs.
  void Place(std::int16_t index, std::int16_t position);

  SimulationState& state_;
  std::int16_t position_[3];   // follows the thumb during a drag
  std::int16_t dragStart_[3];  // position when the drag began
  bool dragging_[3] = {};
  std::int16_t tuning_[3];
  std::int32_t timerInterval_ = 0;
};

// A picture area of a fixed inner size that draws nothing.
class HeadlessCanvas : public Canvas {
 public:
  HeadlessCanvas(double width, double height) : width_(width), height_(height) {}
  double InnerWidth() const override { return width_; }
  double InnerHeight() const override { return height_; }
  void Clear() override {}
  void SetLineWidth(int) override {}
  void DrawLine(float, float, float, float, Colour) override {}
  void SetBackground(const BackgroundDrawing&) override {}

 private:
  double width_;
  double height_;
};

// Inner sizes of the main window's pictures, in pixels: what the trend and
// the charts draw on when no window is there.
constexpr double kTrendPictureWidth = 461;
constexpr double kTrendPictureHeight = 205;
constexpr double kPumpChartPictureWidth = 197;
constexpr double kPumpChartPictureHeight = 125;
constexpr double kValveChartPictureWidth = 141;
constexpr double kValveChartPictureHeight = 125;

}  // namespace tarnwick
