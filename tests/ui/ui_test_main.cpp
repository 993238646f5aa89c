// Test main of the window tests: one QApplication on the offscreen platform
// (unless a platform is given), configured as the program configures it.
#include <QApplication>

#include <gtest/gtest.h>

#include "ui/app_setup.h"

bool g_fontFound = false;

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  tarnwick::ui::PrepareEnvironment();
  QApplication app(argc, argv);
  g_fontFound = tarnwick::ui::ConfigureApplication(app);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
