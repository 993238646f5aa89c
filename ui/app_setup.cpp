#include "ui/app_setup.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QIcon>
#include <QStyleFactory>

// The banner and other assets live in a static library's resources, which
// must be registered by hand (outside any namespace).
static void InitialiseResources() { Q_INIT_RESOURCE(assets); }

namespace tarnwick::ui {

void PrepareEnvironment() {
  // The layout assumes an 8-point face at 96 dots per inch; Qt's device
  // pixel ratio handles high-DPI screens on top of that.
  if (qEnvironmentVariableIsEmpty("QT_FONT_DPI")) qputenv("QT_FONT_DPI", "96");
}

bool ConfigureApplication(QApplication& app) {
  InitialiseResources();
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/tarnwick-64.png")));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.tarnwick.Tarnwick"));
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) app.setStyle(style);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSize(8);
  font.setStyleHint(QFont::SansSerif);
  app.setFont(font);
  return QFontInfo(font).family() == QStringLiteral("Liberation Sans");
}

}  // namespace tarnwick::ui
