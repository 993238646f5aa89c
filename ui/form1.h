// The main window "TARNWICK DEMONSTRATION": the plant and controller
// diagram built from its layout table, the live indicators, the operator's
// controls, and the 250 ms timer that runs the tick. It owns the simulation
// state and implements the operator panel on its controls.
#pragma once

#include <QHash>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "base/operator_panel.h"
#include "base/simulation_state.h"
#include "tick/tick.h"
#include "ui/layout.h"
#include "ui/toolkit/picture_area.h"
#include "ui/toolkit/scroll_bar.h"
#include "ui/toolkit/surface.h"
#include "ui/toolkit/text_box.h"

namespace tarnwick::ui {

class Form1 : public QWidget, public OperatorPanel {
  Q_OBJECT
 public:
  explicit Form1(QWidget* parent = nullptr);
  ~Form1() override;

  // The load step: initialises the simulation, which starts the timer.
  void Load();
  // One timer event: the tick.
  void Tick();

  SimulationState& State() { return *state_; }
  QTimer& Timer1() { return timer_; }

  // Elements by their own names ("Text2(1)", "VScroll1(2)", "Frame5").
  QWidget* Widget(const QString& name) const { return widgets_.value(name); }
  DrawnElement* Drawn(const QString& name) const { return drawn_.value(name); }
  Surface* Container(const QString& name) const;  // empty name: the window surface
  ScrollBar* Slider(const QString& name) const;
  PictureArea* Picture(const QString& name) const;
  QWidget* Window() const;  // the window surface, 992 x 734 pixels

  // Opens the description window; set by the window's owner.
  std::function<void()> showDescriptionWindow;
  // Test seam: runs after every tick (the storm and overrun tests).
  std::function<void()> afterTick;

  // OperatorPanel on the controls.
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

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Build();
  void Wire();
  void SetLabelGeometry(DrawnElement& label, double top, double height);
  void SetLineVisible(DrawnElement& line, bool visible);
  void ShowDescription();

  std::unique_ptr<SimulationState> state_ = std::make_unique<SimulationState>();
  QTimer timer_;
  Surface* surface_ = nullptr;
  QHash<QString, QWidget*> widgets_;
  QHash<QString, DrawnElement*> drawn_;
  QHash<DrawnElement*, Surface*> drawnIn_;
  TextBox* readouts_[kReadoutCount] = {};
  DrawnElement* bars_[kBarLabelCount] = {};
  ScrollBar* faceplate_[3] = {};
  ScrollBar* tuning_[3] = {};
  PictureArea* trend_ = nullptr;
  PictureArea* pumpChart_ = nullptr;
  PictureArea* valveChart_ = nullptr;
  std::unique_ptr<Pictures> pictures_;
};

}  // namespace tarnwick::ui
