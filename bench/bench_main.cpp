// tarnwick-bench: speed of the model and, when the window is built, of the
// drawing on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#ifdef TARNWICK_WITH_UI
#include <QApplication>

#include "ui/app_setup.h"
#endif

int main(int argc, char** argv) {
#ifdef TARNWICK_WITH_UI
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  tarnwick::ui::PrepareEnvironment();
  QApplication app(argc, argv);
  tarnwick::ui::ConfigureApplication(app);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
