// Window benchmarks on Qt's offscreen platform: the whole tick with the
// repaint it causes, the trend redraw and the two chart redraws on the real
// picture areas.
#include <QApplication>

#include <benchmark/benchmark.h>

#include "charts/operating_point_charts.h"
#include "trend/trend_display.h"
#include "ui/form1.h"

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
