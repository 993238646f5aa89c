// Main window: built from its layout, made live by its operator panel.
#include "ui/form1.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "charts/operating_point_charts.h"
#include "rows/controls.h"
#include "sim/operator_handlers.h"
#include "ui/slider_accessibility.h"

namespace tarnwick::ui {

namespace {

// The banner: the program's name and a tank-and-valve motif.
void PaintBanner(PictureArea& picture) {
  QSvgRenderer renderer(QStringLiteral(":/assets/banner.svg"));
  picture.Paint([&](QPainter& painter, QSizeF size) {
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
  });
}

}  // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent), elements_(BuildWindow(Form1WindowLayout(), *this)) {
  timer_.setTimerType(Qt::PreciseTimer);
  panel_ = std::make_unique<WindowPanel>(Form1WindowLayout(), elements_, timer_);
  drawnPictures_[0] = elements_.Get<PictureArea>("Picture1");
  drawnPictures_[1] = elements_.Get<PictureArea>("Picture3");
  drawnPictures_[2] = elements_.Get<PictureArea>("Picture6");
  pictures_ = std::make_unique<Pictures>(Pictures{*drawnPictures_[0], *drawnPictures_[1], *drawnPictures_[2]});
  PaintBanner(*elements_.Get<PictureArea>("Picture2"));
  // Screen readers read and set the sliders in their readouts' units.
  ScrollBar* const faceplate[3] = {Slider(ControlRole::Outlet), Slider(ControlRole::Output),
                                   Slider(ControlRole::SetPoint)};
  ScrollBar* const tuning[3] = {Slider(ControlRole::Gain), Slider(ControlRole::Integral),
                                Slider(ControlRole::Derivative)};
  DescribeSliders(faceplate, tuning);
  Wire();
}

Form1::~Form1() { timer_.stop(); }

void Form1::Wire() {
  SimulationState& s = *state_;
  OperatorPanel& panel = *panel_;
  ScrollBar* gain = Slider(ControlRole::Gain);
  ScrollBar* integral = Slider(ControlRole::Integral);
  ScrollBar* derivative = Slider(ControlRole::Derivative);
  // Each operator action goes into the record first, then into the window.
  connect(gain, &ScrollBar::changed, this, [this, &s, &panel, gain] {
    RecordAction({.kind = EventKind::Gain, .position = gain->Position()});
    ChangeGain(s, panel, gain->Position());
  });
  connect(integral, &ScrollBar::changed, this, [this, &s, &panel, integral] {
    RecordAction({.kind = EventKind::Integral, .position = integral->Position()});
    ChangeIntegralTime(s, panel, integral->Position());
  });
  connect(derivative, &ScrollBar::changed, this, [this, &s, &panel, derivative] {
    RecordAction({.kind = EventKind::Derivative, .position = derivative->Position()});
    ChangeDerivativeTime(s, panel, derivative->Position());
  });
  for (std::int16_t index : {kOutletSlider, kManualSlider, kSetPointSlider}) {
    connect(Slider(FaceplateControl(index).role), &ScrollBar::changed, this, [this, &s, &panel, index] {
      if (!programMoving_) RecordFaceplateChange(index);
      ChangeFaceplateSlider(s, panel);
    });
  }
  connect(Button(ControlRole::Auto), &QPushButton::clicked, this, [this, &s, &panel] {
    RecordAction({.kind = EventKind::Auto});
    ClickAuto(s, panel);
  });
  connect(Button(ControlRole::Manual), &QPushButton::clicked, this, [this, &s, &panel] {
    RecordAction({.kind = EventKind::Manual});
    ClickManual(s, panel);
  });
  auto showDescription = [this] {
    if (showDescriptionWindow) showDescriptionWindow();
  };
  connect(Button(ControlRole::Description), &QPushButton::clicked, this, showDescription);
  connect(WindowSurface(), &Surface::clicked, this, showDescription);
  // A click redraws a chart from the values the last tick drew.
  PictureArea& pump = *elements_.Get<PictureArea>("Picture3");
  PictureArea& valve = *elements_.Get<PictureArea>("Picture6");
  connect(&pump, &PictureArea::clicked, this, [&s, &pump] {
    DrawPumpChart(s, pump);
    pump.Present();
  });
  connect(&valve, &PictureArea::clicked, this, [&s, &valve] {
    DrawValveChart(s, valve);
    valve.Present();
  });
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

void Form1::Load() {
  programMoving_ = true;
  InitialiseSimulation(*state_, *panel_, *pictures_);
  programMoving_ = false;
  record_->Run().Start();
  for (PictureArea* picture : drawnPictures_) picture->Present();
}

OperatorPanel& Form1::Panel() { return *panel_; }

ScrollBar* Form1::Slider(ControlRole role) const { return elements_.Get<ScrollBar>(Control(role).name); }
QPushButton* Form1::Button(ControlRole role) const {
  return elements_.Get<QPushButton>(Control(role).name);
}

void Form1::Tick() {
  FollowThumbs(true);
  programMoving_ = true;
  RunTick(*state_, *panel_, *pictures_);
  programMoving_ = false;
  record_->Run().Tick(false);
  // A drawing that only repeats the one on the screen asks for no repaint.
  for (PictureArea* picture : drawnPictures_) picture->Present();
  if (afterTick) afterTick();
}

void Form1::RecordAction(ScenarioEvent event) {
  if (programMoving_) return;
  FollowThumbs(false);
  record_->Run().Act(event);
}

void Form1::RecordFaceplateChange(std::int16_t index) {
  ScrollBar* bar = Slider(FaceplateControl(index).role);
  if (record_->Run().Panel().Dragging(index) && !bar->Dragging()) {
    // The end of a drag (let go, Escape, another button, the focus lost):
    // the thumb's last place, then the release, which changes the slider.
    FollowThumbs(false);
    LetGo(index);
    return;
  }
  RecordAction({.kind = EventKind::Slider, .index = index, .position = bar->Position()});
}

void Form1::FollowThumbs(bool releases) {
  LiveRun& record = record_->Run();
  for (std::int16_t index : {kOutletSlider, kManualSlider, kSetPointSlider}) {
    const ScrollBar* bar = Slider(FaceplateControl(index).role);
    const bool held = record.Panel().Dragging(index);
    if (bar->Dragging()) {
      // A thumb pressed counts as held even where it has not moved yet: the
      // program leaves a held slider alone.
      if (!held || record.Panel().SliderPosition(index) != bar->Position()) {
        record.Act({.kind = EventKind::Drag, .index = index, .position = bar->Position()});
      }
    } else if (held && releases) {
      // Let go where the drag began: no change, so no change signal came.
      LetGo(index);
    }
  }
}

void Form1::LetGo(std::int16_t index) {
  LiveRun& record = record_->Run();
  const std::int16_t position = Slider(FaceplateControl(index).role)->Position();
  if (record.Panel().SliderPosition(index) != position) {
    record.Act({.kind = EventKind::Drag, .index = index, .position = position});
  }
  record.Act({.kind = EventKind::Release, .index = index});
}

std::string Form1::SaveRun(const std::string& scenarioPath, const std::string& csvPath) const {
  const LiveRun& run = record_->Run();
  auto write = [](const std::string& path, const char* bytes, std::size_t size) -> std::string {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return "cannot write " + path + ": " + std::strerror(errno);
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    const int saved = errno;
    if (std::fclose(file) != 0 || !written) {
      return "cannot write " + path + ": " + std::strerror(written ? errno : saved);
    }
    return {};
  };
  // The CSV of the record holds every row so far; the scenario ends at the
  // same tick.
  const std::vector<char>& csv = run.Csv();
  if (std::string error = write(csvPath, csv.data(), csv.size()); !error.empty()) return error;
  const std::string scenario = run.ScenarioFile(
      "The run so far in the Tarnwick window: tarnwick-trace plays it to the CSV saved beside it.");
  return write(scenarioPath, scenario.data(), scenario.size());
}

void Form1::closeEvent(QCloseEvent* event) {
  timer_.stop();  // closing the window ends the simulation
  QWidget::closeEvent(event);
}

}  // namespace tarnwick::ui
