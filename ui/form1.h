// The main window "TARNWICK DEMONSTRATION": the plant and controller
// diagram built from its layout, the live indicators, the operator's
// controls, and the 250 ms timer that runs the tick. It owns the simulation
// state; its operator panel (window_panel.h) draws on its controls.
#pragma once

#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "base/simulation_state.h"
#include "lab/live_run.h"
#include "rows/controls.h"
#include "tick/tick.h"
#include "ui/toolkit/picture_area.h"
#include "ui/toolkit/scroll_bar.h"
#include "ui/toolkit/surface.h"
#include "ui/window_builder.h"
#include "ui/window_panel.h"

namespace tarnwick::ui {

class Form1 : public QWidget {
  Q_OBJECT
 public:
  explicit Form1(QWidget* parent = nullptr);
  ~Form1() override;

  // The load step: initialises the simulation, which starts the timer.
  void Load();
  // One timer event: the tick.
  void Tick();

  SimulationState& State() { return *state_; }
  // The window's operator panel, through which the tick and the handlers
  // reach the controls.
  OperatorPanel& Panel();
  QTimer& Timer1() { return timer_; }

  // Elements by their own names ("Text2(1)", "VScroll1(2)", "Frame5"), for
  // the tests and the benchmarks; the window itself resolved what it drives
  // when it was built.
  QWidget* Widget(const QString& name) const { return elements_.Widget(name); }
  DrawnElement* Drawn(const QString& name) const { return elements_.Drawn(name); }
  Surface* Container(const QString& name) const { return elements_.Container(name); }
  ScrollBar* Slider(const QString& name) const { return qobject_cast<ScrollBar*>(Widget(name)); }
  PictureArea* Picture(const QString& name) const { return qobject_cast<PictureArea*>(Widget(name)); }
  // The operator's controls by role (rows/controls.h).
  ScrollBar* Slider(ControlRole role) const;
  QPushButton* Button(ControlRole role) const;
  // What the operator has done so far, kept as a live run beside the
  // window's own (the same actions at the same ticks, so the same rows):
  // saved, it is a scenario that tarnwick-trace replays to its CSV.
  const LiveRun& Record() const { return record_->Run(); }
  // Writes the run so far: the scenario file and its CSV. Returns an empty
  // string, or what went wrong ("cannot write FILE: reason").
  std::string SaveRun(const std::string& scenarioPath, const std::string& csvPath) const;

  // The surface the diagram is drawn on, 992 x 734 pixels.
  Surface* WindowSurface() const { return elements_.Container(QString()); }

  // Opens the description window; set by the window's owner.
  std::function<void()> showDescriptionWindow;
  // Test seam: runs after every tick (the storm and overrun tests).
  std::function<void()> afterTick;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Wire();
  // An operator action on the window's controls, kept in the record (after
  // the thumbs held meanwhile have been followed there).
  void RecordAction(ScenarioEvent event);
  // A faceplate slider's completed change, or the end of its drag.
  void RecordFaceplateChange(std::int16_t index);
  // Thumbs the operator holds now, and those let go without a change, as
  // drag and release events.
  void FollowThumbs(bool releases);
  // The end of a drag in the record: the thumb's last place, then the
  // release (which changes the slider where the place differs from the
  // drag's start).
  void LetGo(std::int16_t index);

  std::unique_ptr<SimulationState> state_ = std::make_unique<SimulationState>();
  QTimer timer_;
  WindowElements elements_;
  std::unique_ptr<WindowPanel> panel_;
  std::unique_ptr<Pictures> pictures_;
  PictureArea* drawnPictures_[3] = {};  // the trend, the pump chart, the valve chart
  std::unique_ptr<HeadlessLiveRun> record_ =
      std::make_unique<HeadlessLiveRun>(LiveRunOptions{.figures = false});
  // True while the program itself moves a slider (start-up, the tick's
  // controller): such a change is no operator action.
  bool programMoving_ = false;
};

}  // namespace tarnwick::ui
