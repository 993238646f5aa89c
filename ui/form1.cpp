// Main window: built from its layout, made live by its operator panel.
#include "ui/form1.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>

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
  connect(gain, &ScrollBar::changed, this, [&s, &panel, gain] { ChangeGain(s, panel, gain->Position()); });
  connect(integral, &ScrollBar::changed, this,
          [&s, &panel, integral] { ChangeIntegralTime(s, panel, integral->Position()); });
  connect(derivative, &ScrollBar::changed, this,
          [&s, &panel, derivative] { ChangeDerivativeTime(s, panel, derivative->Position()); });
  for (ControlRole role : {ControlRole::Outlet, ControlRole::Output, ControlRole::SetPoint}) {
    connect(Slider(role), &ScrollBar::changed, this, [&s, &panel] { ChangeFaceplateSlider(s, panel); });
  }
  connect(Button(ControlRole::Auto), &QPushButton::clicked, this, [&s, &panel] { ClickAuto(s, panel); });
  connect(Button(ControlRole::Manual), &QPushButton::clicked, this, [&s, &panel] { ClickManual(s, panel); });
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
  InitialiseSimulation(*state_, *panel_, *pictures_);
  for (PictureArea* picture : drawnPictures_) picture->Present();
}

OperatorPanel& Form1::Panel() { return *panel_; }

ScrollBar* Form1::Slider(ControlRole role) const { return elements_.Get<ScrollBar>(Control(role).name); }
QPushButton* Form1::Button(ControlRole role) const {
  return elements_.Get<QPushButton>(Control(role).name);
}

void Form1::Tick() {
  RunTick(*state_, *panel_, *pictures_);
  // A drawing that only repeats the one on the screen asks for no repaint.
  for (PictureArea* picture : drawnPictures_) picture->Present();
  if (afterTick) afterTick();
}

void Form1::closeEvent(QCloseEvent* event) {
  timer_.stop();  // closing the window ends the simulation
  QWidget::closeEvent(event);
}

}  // namespace tarnwick::ui
