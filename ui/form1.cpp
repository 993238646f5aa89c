// Main window: built from the layout table, made live by the operator panel.
#include "ui/form1.h"

#include <QCloseEvent>
#include <QPainter>
#include <QSvgRenderer>

#include "charts/operating_point_charts.h"
#include "base/number_text.h"
#include "sim/operator_handlers.h"
#include "base/sliders.h"
#include "ui/chart_background_renderer.h"
#include "ui/slider_accessibility.h"
#include "ui/toolkit/twips.h"

namespace tarnwick::ui {

namespace {

// Windowed elements that overlap: the first lies above the second.
constexpr const char* kWindowedStacking[][2] = {
    {"Picture3", "Picture4"}, {"Picture6", "Picture7"}, {"Text15", "Frame6"},
    {"Text11", "Frame1(1)"},  {"Text13", "Frame1(0)"},  {"Text17", "Frame7"},
    {"Text18", "Frame8"},     {"Frame9", "Text19"},     {"Picture1", "Frame1(1)"},
};

// What a screen reader says of each control: its name and a description.
struct AccessibleText {
  const char* element;
  const char* name;
  const char* description;
};
constexpr AccessibleText kAccessibleTexts[] = {
    {"HScroll1", "Gain", "Proportional gain, 0 to 10 in steps of 0.1"},
    {"HScroll2", "Integral time, seconds", "0.1 to 49.9 seconds; at the right end the integral action is off"},
    {"HScroll3", "Derivative time, seconds", "0 to 10 seconds"},
    {"VScroll1(2)", "Set point, percent", "The tank level the controller holds, 0 to 100 percent"},
    {"VScroll1(1)", "Manual output, percent", "The valve demand in MANUAL; in AUTO the controller moves it"},
    {"VScroll1(0)", "Outlet valve opening, percent", "The load on the system: how far the tank's outlet valve is open"},
    {"Command1", "AUTO", "Switch the controller to automatic"},
    {"Command2", "MAN", "Switch the controller to manual"},
    {"Command3", "Detail description", "Open the window that describes the model"},
    {"Text3", "Measured value, percent", "The tank level the controller sees"},
    {"Text9", "Pump pressure", "Pump discharge pressure"},
    {"Text10", "Supply flow", "Flow from the pump through the control valve"},
    {"Text11", "Control valve Cv", "Flow coefficient of the control valve"},
    {"Text13", "Outlet valve Cv", "Flow coefficient of the outlet valve"},
    {"Text20", "Overflow flow", "Flow over the top of the full tank"},
    {"Text12", "Outlet flow", "Flow out through the outlet valve"},
    {"Text5", "Tank level, percent", "Level in the tank"},
    {"Text2(2)", "Set point, percent", "Set point readout"},
    {"Text16", "Control error, percent", "Set point minus measured value"},
    {"Text15", "Controller output, percent", "P plus I plus D, before the limits"},
    {"Text17", "P term, percent", "Proportional term"},
    {"Text18", "I term, percent", "Integral term"},
    {"Text19", "D term, percent", "Derivative term, on the measured value"},
    {"Text2(1)", "Valve demand, percent", "Valve demand readout"},
    {"Text1(1)", "Control valve position, percent", "Stem position of the control valve"},
    {"Text2(0)", "Outlet valve opening, percent", "Outlet valve readout beside its slider"},
    {"Text1(0)", "Outlet valve position, percent", "Outlet valve readout at the valve"},
    {"Text6", "Gain", "Gain readout"},
    {"Text7", "Integral time, seconds", "Integral time readout, or Off"},
    {"Text8", "Derivative time, seconds", "Derivative time readout"},
    {"Text4", "Controller mode", "AUTO or MANUAL"},
    {"Picture1", "Trend", "Ten pens over the last 46 seconds"},
    {"Picture3", "Pump chart", "Pump pressure against flow, with the working point"},
    {"Picture6", "Valve chart", "Control valve Cv against stem position, with the working point"},
    {"Text22", "Process lag", "Second order process lag in the signal line to the control valve, 2 x 1.0 seconds"},
};

// Keyboard order of the controls: tuning, the faceplate, the load, then
// the description button.
constexpr const char* kTabOrder[] = {"HScroll1", "HScroll2", "HScroll3", "VScroll1(2)",
                                     "VScroll1(1)", "Command1", "Command2", "VScroll1(0)",
                                     "Command3"};

const SliderSpec& SpecOf(const QString& name) {
  if (name == "HScroll1") return kGainSlider;
  if (name == "HScroll2") return kIntegralSlider;
  if (name == "HScroll3") return kDerivativeSlider;
  return kFaceplateSliders[name.at(name.size() - 2).digitValue()];  // "VScroll1(i)"
}

ScrollRange RangeOf(const QString& name) {
  const SliderSpec& spec = SpecOf(name);
  return {spec.low, spec.high, spec.smallChange, spec.largeChange, spec.start};
}

QString Name(const char* name) { return QString::fromLatin1(name); }

// The banner: the program's name and a tank-and-valve motif.
void PaintBanner(PictureArea& picture) {
  QSvgRenderer renderer(QStringLiteral(":/assets/banner.svg"));
  picture.Paint([&](QPainter& painter, QSizeF size) {
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
  });
}

}  // namespace

Form1::Form1(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("TARNWICK DEMONSTRATION"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ToQColor(kWindowGrey));
  setPalette(palette);
  resize(TwipsRect(0, 0, kForm1ClientWidth, kForm1ClientHeight).size());
  timer_.setTimerType(Qt::PreciseTimer);
  Build();
  Wire();
}

Form1::~Form1() { timer_.stop(); }

Surface* Form1::Container(const QString& name) const {
  if (name.isEmpty()) return surface_;
  return qobject_cast<Surface*>(widgets_.value(name));
}
ScrollBar* Form1::Slider(const QString& name) const {
  return qobject_cast<ScrollBar*>(widgets_.value(name));
}
PictureArea* Form1::Picture(const QString& name) const {
  return qobject_cast<PictureArea*>(widgets_.value(name));
}
QWidget* Form1::Window() const { return surface_; }

void Form1::Build() {
  // The window surface keeps its size: resizing the window moves and scales nothing.
  surface_ = new Surface(this, kWindowGrey, false, Surface::ClickPolicy::Surface);
  surface_->setGeometry(TwipsRect(0, 0, kForm1ClientWidth, kForm1ClientHeight));

  for (const ElementSpec& row : Form1Layout()) {
    const QString name = Name(row.name);
    Surface* container = row.container ? Container(Name(row.container)) : surface_;
    Q_ASSERT(container);
    const QRect box = TwipsRect(row.left, row.top, row.width, row.height);
    QWidget* widget = nullptr;
    switch (row.kind) {
      case ElementKind::Frame:
        widget = new Surface(container, row.background, row.flags & kBorder,
                             Surface::ClickPolicy::Swallow);
        break;
      case ElementKind::Picture: {
        auto* picture = new PictureArea(container, row.background, row.flags & kBorder);
        picture->SetBackgroundRenderer(RenderBackground);
        widget = picture;
        break;
      }
      case ElementKind::Button:
        widget = new QPushButton(QString::fromLatin1(row.text), container);
        break;
      case ElementKind::HScroll:
        widget = new ScrollBar(Qt::Horizontal, RangeOf(name), container);
        break;
      case ElementKind::VScroll:
        widget = new ScrollBar(Qt::Vertical, RangeOf(name), container);
        break;
      case ElementKind::TextBox:
        if (row.flags & kMultiLine) {
          auto* multi = new MultiLineTextBox(container, row.colour, row.background, row.flags & kCentred);
          multi->SetText(QString::fromLatin1(row.text));
          widget = multi;
        } else {
          auto* single = new TextBox(container, row.colour, row.background, row.flags & kCentred);
          single->Show(QLatin1StringView(row.text));
          widget = single;
        }
        break;
      case ElementKind::Label:
      case ElementKind::Shape:
      case ElementKind::Line: {
        DrawnElement element;
        element.name = name;
        element.kind = row.kind == ElementKind::Label ? DrawnKind::Label
                       : row.kind == ElementKind::Shape ? DrawnKind::Shape
                                                        : DrawnKind::Line;
        element.left = row.left;
        element.top = row.top;
        element.width = row.width;
        element.height = row.height;
        element.colour = row.kind == ElementKind::Label ? kWindowText : row.colour;
        element.background = row.background;
        element.lineWidth = row.lineWidth;
        element.visible = !(row.flags & kHidden);
        element.border = row.flags & kBorder;
        element.centred = row.flags & kCentred;
        element.circle = row.flags & kCircle;
        element.insideOutline = row.flags & kInsideOutline;
        element.caption = row.text ? QString::fromLatin1(row.text) : QString();
        DrawnElement& added = container->AddDrawn(element);
        drawn_.insert(name, &added);
        drawnIn_.insert(&added, container);
        continue;
      }
    }
    widget->setObjectName(name);
    widget->setGeometry(box);
    widgets_.insert(name, widget);
  }

  for (const StackingSpec& stacking : Form1Stacking()) {
    std::vector<QString> order;
    for (const char* name : stacking.topToBottom) order.push_back(Name(name));
    Container(stacking.container ? Name(stacking.container) : QString())->SetStacking(order);
  }
  for (const auto& pair : kWindowedStacking) {
    widgets_.value(Name(pair[1]))->stackUnder(widgets_.value(Name(pair[0])));
  }

  for (int i = 0; i < kReadoutCount; ++i) {
    readouts_[i] = qobject_cast<TextBox*>(widgets_.value(Name(ControlName(static_cast<Readout>(i)))));
    Q_ASSERT(readouts_[i]);
  }
  for (int i = 0; i < kBarLabelCount; ++i) {
    bars_[i] = drawn_.value(Name(ControlName(static_cast<BarLabel>(i))));
    Q_ASSERT(bars_[i]);
  }
  for (int i = 0; i < 3; ++i) {
    faceplate_[i] = Slider(QStringLiteral("VScroll1(%1)").arg(i));
    tuning_[i] = Slider(QStringLiteral("HScroll%1").arg(i + 1));
  }
  DescribeSliders(faceplate_, tuning_);
  widgets_.value("Text6")->setToolTip(QStringLiteral("Enter the Gain for the Proportional Term"));
  for (const AccessibleText& text : kAccessibleTexts) {
    QWidget* widget = widgets_.value(Name(text.element));
    widget->setAccessibleName(QString::fromLatin1(text.name));
    widget->setAccessibleDescription(QString::fromLatin1(text.description));
  }
  for (std::size_t i = 1; i < std::size(kTabOrder); ++i) {
    setTabOrder(widgets_.value(Name(kTabOrder[i - 1])), widgets_.value(Name(kTabOrder[i])));
  }
  trend_ = Picture("Picture1");
  pumpChart_ = Picture("Picture3");
  valveChart_ = Picture("Picture6");
  pictures_ = std::make_unique<Pictures>(Pictures{*trend_, *pumpChart_, *valveChart_});
  PaintBanner(*Picture("Picture2"));
}

void Form1::Wire() {
  SimulationState& s = *state_;
  connect(tuning_[0], &ScrollBar::changed, this, [this, &s] { ChangeGain(s, *this, tuning_[0]->Position()); });
  connect(tuning_[1], &ScrollBar::changed, this,
          [this, &s] { ChangeIntegralTime(s, *this, tuning_[1]->Position()); });
  connect(tuning_[2], &ScrollBar::changed, this,
          [this, &s] { ChangeDerivativeTime(s, *this, tuning_[2]->Position()); });
  for (ScrollBar* bar : faceplate_) {
    connect(bar, &ScrollBar::changed, this, [this, &s] { ChangeFaceplateSlider(s, *this); });
  }
  connect(qobject_cast<QPushButton*>(widgets_.value("Command1")), &QPushButton::clicked, this,
          [this, &s] { ClickAuto(s, *this); });
  connect(qobject_cast<QPushButton*>(widgets_.value("Command2")), &QPushButton::clicked, this,
          [this, &s] { ClickManual(s, *this); });
  connect(qobject_cast<QPushButton*>(widgets_.value("Command3")), &QPushButton::clicked, this,
          [this] { ShowDescription(); });
  connect(surface_, &Surface::clicked, this, [this] { ShowDescription(); });
  // A click redraws a chart from the values the last tick drew.
  connect(pumpChart_, &PictureArea::clicked, this, [this] { DrawPumpChart(*state_, *pumpChart_); });
  connect(valveChart_, &PictureArea::clicked, this, [this] { DrawValveChart(*state_, *valveChart_); });
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

void Form1::ShowDescription() {
  if (showDescriptionWindow) showDescriptionWindow();
}

void Form1::Load() { InitialiseSimulation(*state_, *this, *pictures_); }

void Form1::Tick() {
  RunTick(*state_, *this, *pictures_);
  if (afterTick) afterTick();
}

void Form1::closeEvent(QCloseEvent* event) {
  timer_.stop();  // closing the window ends the simulation
  QWidget::closeEvent(event);
}

// --- Operator panel -------------------------------------------------------

void Form1::ShowNumber(Readout box, float value) {
  char text[kNumberTextCapacity];
  const std::size_t length = FormatNumber(value, text);
  readouts_[static_cast<int>(box)]->Show(QLatin1StringView(text, static_cast<qsizetype>(length)));
}

void Form1::ShowNumber(Readout box, double value) {
  char text[kNumberTextCapacity];
  const std::size_t length = FormatNumber(value, text);
  readouts_[static_cast<int>(box)]->Show(QLatin1StringView(text, static_cast<qsizetype>(length)));
}

void Form1::ShowText(Readout box, const char* text) {
  readouts_[static_cast<int>(box)]->Show(QLatin1StringView(text));
}

void Form1::SetLabelGeometry(DrawnElement& label, double top, double height) {
  if (label.top == top && label.height == height) return;
  Surface* container = drawnIn_.value(&label);
  container->RepaintElement(label);
  label.top = top;
  label.height = height;
  container->RepaintElement(label);
}

void Form1::SetLineVisible(DrawnElement& line, bool visible) {
  if (line.visible == visible) return;
  line.visible = visible;
  drawnIn_.value(&line)->RepaintElement(line);
}

void Form1::ShowFillBar(BarLabel bar, BarLabel background, float percent) {
  DrawnElement& fill = *bars_[static_cast<int>(bar)];
  const DrawnElement& back = *bars_[static_cast<int>(background)];
  // Stands on the background's bottom edge, percent of its height.
  const double height = percent * back.height / 100;
  SetLabelGeometry(fill, back.top + back.height - height, height);
}

void Form1::ShowSliderPointer(std::int16_t index, float percent) {
  // Geometry of the slider in twips, read at every call.
  const QRect slider = faceplate_[index]->geometry();
  const double sliderTop = slider.top() * kTwipsPerPixelF;
  const double sliderHeight = slider.height() * kTwipsPerPixelF;
  const double height = (sliderHeight - 640) * percent / 100;
  DrawnElement& pointer = *drawn_.value(QStringLiteral("Label8(%1)").arg(index));
  SetLabelGeometry(pointer, sliderTop - 280 + (sliderHeight - height), height);
}

void Form1::ShowTankBar(float level) {
  // 100 % at y = 360, 0 % at y = 3855 of the tank frame; above 100 the
  // frame clips the liquid at its top edge.
  const double height = level * 3495.0 / 100;
  SetLabelGeometry(*drawn_.value("Label15"), 3855 - height, height);
}

void Form1::ShowOverflow(bool overflowing, bool phase) {
  static const char* const kLines[] = {"Line84", "Line85", "Line86", "Line87", "Line88"};
  DrawnElement* line[5];
  for (int i = 0; i < 5; ++i) line[i] = drawn_.value(Name(kLines[i]));
  if (overflowing) {
    SetLineVisible(*line[0], true);
    SetLineVisible(*line[1], phase);
    SetLineVisible(*line[2], phase);
    SetLineVisible(*line[3], !phase);
    SetLineVisible(*line[4], !phase);
  } else {
    SetLineVisible(*line[1], false);
    SetLineVisible(*line[2], false);
    SetLineVisible(*line[3], false);
    SetLineVisible(*line[4], false);
    SetLineVisible(*line[0], false);
  }
}

void Form1::ShowMode(bool autoMode) {
  auto* box = qobject_cast<TextBox*>(widgets_.value("Text4"));
  box->SetColours(autoMode ? Rgb(0, 0, 0) : Rgb(255, 255, 255),
                  autoMode ? Rgb(192, 192, 0) : Rgb(0, 0, 255));
  box->Show(autoMode ? QLatin1StringView("AUTO") : QLatin1StringView("MANUAL"));
  SetLineVisible(*drawn_.value("Line27"), autoMode);
  SetLineVisible(*drawn_.value("Line26"), !autoMode);
}

std::int16_t Form1::ReadSlider(std::int16_t index) { return faceplate_[index]->Position(); }

void Form1::MoveSlider(std::int16_t index, std::int16_t position) {
  faceplate_[index]->SetPosition(position);
}

std::int16_t Form1::ReadTuningSlider(TuningSlider slider) {
  return tuning_[static_cast<int>(slider)]->Position();
}

void Form1::SetTimerInterval(std::int32_t milliseconds) { timer_.start(milliseconds); }

}  // namespace tarnwick::ui
