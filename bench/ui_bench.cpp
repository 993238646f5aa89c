// Window benchmarks on Qt's offscreen platform: the whole tick with the
// repaint it causes (also with a huge paste in the text boxes), the trend
// redraw and the two chart redraws on the real picture areas.
#include <QApplication>
#include <QClipboard>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include "charts/operating_point_charts.h"
#include "trend/trend_display.h"
#include "ui/form1.h"
#include "ui/form2.h"

namespace tarnwick::ui {
namespace {

// A window that has run for a while in AUTO, so every pen has a history.
struct RunningWindow {
  Form1 form;
  RunningWindow() {
    form.Load();
    form.Timer1().stop();
    form.show();
    form.Slider("VScroll1(0)")->SetPosition(500);
    form.Slider("HScroll2")->SetPosition(100);
    form.State().AutoMode = true;
    for (int tick = 0; tick < 600; ++tick) form.Tick();
    QApplication::processEvents();
  }
};

void BM_WindowTick(benchmark::State& state) {
  RunningWindow window;
  for (auto _ : state) {
    window.form.Tick();
    QApplication::processEvents();  // the repaint the tick caused
  }
}
BENCHMARK(BM_WindowTick)->Unit(benchmark::kMicrosecond);

// The tick with the description window open and 10 MB of one-line text
// pasted into it, into the lag box and into a readout: the boxes take only
// what they hold, so this should cost what a plain tick does.
void BM_WindowTickAfterAHugePaste(benchmark::State& state) {
  RunningWindow window;
  ShowDescriptionWindow();
  QGuiApplication::clipboard()->setText(QString(QStringLiteral("1234567890")).repeated(1'000'000));
  for (QWidget* box : {static_cast<QWidget*>(DescriptionWindow()->Text1()), window.form.Widget("Text22"),
                       window.form.Widget("Text6")}) {
    if (auto* edit = qobject_cast<QTextEdit*>(box)) edit->paste();
    else qobject_cast<QLineEdit*>(box)->paste();
  }
  QApplication::processEvents();
  for (auto _ : state) {
    window.form.Tick();
    QApplication::processEvents();  // the repaint the tick caused
  }
  DescriptionWindow()->close();
  QGuiApplication::clipboard()->clear();
}
BENCHMARK(BM_WindowTickAfterAHugePaste)->Unit(benchmark::kMicrosecond);

void BM_RedrawTrend(benchmark::State& state) {
  RunningWindow window;
  PictureArea& picture = *window.form.Picture("Picture1");
  SimulationState& s = window.form.State();
  for (auto _ : state) {
    s.TrendElapsed = s.TickInterval;  // draw on every call
    RedrawTrend(s, picture);
    picture.Flush();
  }
}
BENCHMARK(BM_RedrawTrend)->Unit(benchmark::kMicrosecond);

void BM_DrawCharts(benchmark::State& state) {
  RunningWindow window;
  PictureArea& pump = *window.form.Picture("Picture3");
  PictureArea& valve = *window.form.Picture("Picture6");
  SimulationState& s = window.form.State();
  for (auto _ : state) {
    DrawPumpChart(s, pump);
    DrawValveChart(s, valve);
    pump.Flush();
    valve.Flush();
  }
}
BENCHMARK(BM_DrawCharts)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnwick::ui
