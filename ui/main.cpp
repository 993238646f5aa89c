// Tarnwick: the PID level control demonstration.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "ui/app_setup.h"
#include "ui/form1.h"
#include "ui/form2.h"

int main(int argc, char** argv) {
  const bool haveDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ||
                           std::getenv("QT_QPA_PLATFORM");
  if (!haveDisplay) {
    std::fprintf(stderr,
                 "tarnwick: no display (DISPLAY is not set); without a screen run it as: "
                 "xvfb-run -a %s\n",
                 argv[0]);
    return 1;
  }
  tarnwick::ui::PrepareEnvironment();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarnwick"));
  tarnwick::ui::ConfigureApplication(app);  // tells the user itself if a font is missing
  tarnwick::ui::Form1 form;
  form.showDescriptionWindow = tarnwick::ui::ShowDescriptionWindow;
  form.Load();
  form.show();
  // The program ends when its last window closes: an open description
  // window outlives the main window.
  return app.exec();
}
