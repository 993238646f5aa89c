#include "ui/app_setup.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QIcon>
#include <QMessageBox>
#include <QStringList>
#include <QStyleFactory>
#include <QTimer>
#include <cstdio>

// The banner and other assets live in a static library's resources, which
// must be registered by hand (outside any namespace).
static void InitialiseResources() { Q_INIT_RESOURCE(assets); }

namespace tarnwick::ui {

void PrepareEnvironment() {
  // The layout assumes an 8-point face at 96 dots per inch; Qt's device
  // pixel ratio handles high-DPI screens on top of that.
  if (qEnvironmentVariableIsEmpty("QT_FONT_DPI")) qputenv("QT_FONT_DPI", "96");
}

bool ConfigureApplication(QApplication& app, const QString& requestedStyle) {
  InitialiseResources();
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/tarnwick-64.png")));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.tarnwick.Tarnwick"));
  ApplyLook(app, requestedStyle);
  QFont font(QString::fromLatin1(kInterfaceFace.family));
  font.setPointSize(8);
  font.setStyleHint(QFont::SansSerif);
  app.setFont(font);
  const FontFace needed[] = {kInterfaceFace, kChartFace};
  const std::vector<FontFace> missing = MissingFaces(needed);
  if (missing.empty()) return true;
  ReportMissingFaces(missing);
  return false;
}

QString RequestedStyle(const std::string& commandLineStyle) {
  // Qt's own order: the command line before the environment.
  if (!commandLineStyle.empty()) return QString::fromLocal8Bit(commandLineStyle.c_str());
  return qEnvironmentVariable("QT_STYLE_OVERRIDE");
}

bool ApplyLook(QApplication& app, const QString& requestedStyle) {
  // QApplication has read -style and QT_STYLE_OVERRIDE already; the style
  // set here replaces whatever it chose, so the user's choice is made here.
  bool known = true;
  QStyle* style = nullptr;
  if (!requestedStyle.isEmpty()) {
    style = QStyleFactory::create(requestedStyle);
    if (!style) {
      known = false;
      std::fprintf(stderr, "tarnwick: no widget style '%s' (there are: %s); using Windows\n",
                   qPrintable(requestedStyle), qPrintable(QStyleFactory::keys().join(QStringLiteral(", "))));
    }
  }
  if (!style) style = QStyleFactory::create(QStringLiteral("Windows"));
  if (style) app.setStyle(style);
  // -reverse, or a translation for a right-to-left language, would mirror
  // every widget made from here on.
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  return known;
}

std::vector<FontFace> MissingFaces(std::span<const FontFace> faces) {
  std::vector<FontFace> missing;
  for (const FontFace& face : faces) {
    // Qt substitutes another face for one it cannot find; what it found
    // tells.
    const QString family = QString::fromLatin1(face.family);
    if (QFontInfo(QFont(family)).family().compare(family, Qt::CaseInsensitive) != 0) {
      missing.push_back(face);
    }
  }
  return missing;
}

namespace {

QString InstallCommand(const std::vector<FontFace>& missing) {
  QStringList packages;
  for (const FontFace& face : missing) {
    const QString package = QString::fromLatin1(face.package);
    if (!packages.contains(package)) packages << package;
  }
  return QStringLiteral("sudo apt install ") + packages.join(QLatin1Char(' '));
}

}  // namespace

QString MissingFacesMessage(const std::vector<FontFace>& missing) {
  QString text = QStringLiteral("Tarnwick cannot find the fonts its windows are laid out for:\n");
  for (const FontFace& face : missing) {
    text += QStringLiteral("\n    %1 (Debian package %2)")
                .arg(QString::fromLatin1(face.family), QString::fromLatin1(face.package));
  }
  text += QStringLiteral(
              "\n\nAnother face is used instead, so texts may be cut off or drawn as boxes. "
              "Install the fonts with\n\n    %1\n\nand start Tarnwick again.")
              .arg(InstallCommand(missing));
  return text;
}

void ReportMissingFaces(const std::vector<FontFace>& missing) {
  QStringList names;
  for (const FontFace& face : missing) names << QString::fromLatin1(face.family);
  std::fprintf(stderr, "tarnwick: font not found: %s; texts may be cut off (install with: %s)\n",
               qPrintable(names.join(QStringLiteral(", "))), qPrintable(InstallCommand(missing)));
  const QString message = MissingFacesMessage(missing);
  // Posted, so that the box opens once the event loop runs, above the
  // windows the program has shown by then.
  QTimer::singleShot(0, qApp, [message] {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tarnwick: fonts missing"),
                                message, QMessageBox::Ok);
    box->setObjectName(QStringLiteral("MissingFonts"));
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_QuitOnClose, false);  // the windows decide when the program ends
    box->show();
  });
}

}  // namespace tarnwick::ui
