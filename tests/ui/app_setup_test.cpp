// The application's look: the widget style the user asks for, a window
// that stays left to right, and the fonts: the user is told, in a window,
// which face is missing and which package brings it, and the program goes on.
#include "ui/app_setup.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyle>
#include <QTest>
#include <QTranslator>
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "tests/ui/ui_test_helpers.h"
#include "ui/form1.h"

extern bool g_fontFound;

namespace tarnwick::ui {
namespace {

constexpr FontFace kNoSuchFace = {"Tarnwick No Such Face", "fonts-nowhere"};

// -style NAME, -style=NAME (read by ParseCommandLine) and QT_STYLE_OVERRIDE,
// as QApplication takes them: the command line first, names in any case,
// an unknown name told in one line and the classic look kept.
TEST(Look, TheStyleTheUserAsksForElseTheClassicOne) {
  auto* app = qApp;
  const QByteArray savedOverride = qgetenv("QT_STYLE_OVERRIDE");
  struct Case {
    const char* commandLine;  // the value of -style, or ""
    const char* environment;  // QT_STYLE_OVERRIDE, or nullptr when unset
    const char* style;        // the style the application then has
    bool known;
  };
  const Case cases[] = {
      {"", nullptr, "windows", true},
      {"Fusion", nullptr, "fusion", true},
      {"fusion", nullptr, "fusion", true},
      {"FUSION", "windows", "fusion", true},
      {"", "fusion", "fusion", true},
      {"Windows", "fusion", "windows", true},
      {"", "", "windows", true},
      {"Motif", nullptr, "windows", false},
      {"", "NoSuchStyle", "windows", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("-style '") + c.commandLine + "', QT_STYLE_OVERRIDE " +
                 (c.environment ? std::string("'") + c.environment + "'" : "unset"));
    if (c.environment) qputenv("QT_STYLE_OVERRIDE", c.environment);
    else qunsetenv("QT_STYLE_OVERRIDE");
    ::testing::internal::CaptureStderr();
    const bool known = ApplyLook(*static_cast<QApplication*>(app), RequestedStyle(c.commandLine));
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(known, c.known);
    EXPECT_EQ(QApplication::style()->name().toStdString(), c.style);
    if (c.known) {
      EXPECT_EQ(told, "");
    } else {
      EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
      EXPECT_NE(told.find("tarnwick: no widget style '"), std::string::npos) << told;
      EXPECT_NE(told.find("using Windows"), std::string::npos) << told;
    }
  }
  if (savedOverride.isNull()) qunsetenv("QT_STYLE_OVERRIDE");
  else qputenv("QT_STYLE_OVERRIDE", savedOverride);
  ApplyLook(*static_cast<QApplication*>(app), {});
}

// Says "RTL" where Qt asks a translation for its layout direction, as the
// translation of a right-to-left language does.
class RightToLeftLanguage : public QTranslator {
 public:
  bool isEmpty() const override { return false; }
  QString translate(const char*, const char* source, const char*, int) const override {
    return QByteArray(source) == "QT_LAYOUT_DIRECTION" ? QStringLiteral("RTL") : QString();
  }
};

// -reverse (which QApplication turns into a right-to-left direction before
// the program runs) and a right-to-left language leave the window as it is
// drawn: left to right, down to the last caption and scroll bar.
TEST(Look, TheWindowStaysLeftToRight) {
  QGuiApplication::setLayoutDirection(Qt::RightToLeft);  // what -reverse does
  ApplyLook(*static_cast<QApplication*>(qApp), {});
  RightToLeftLanguage language;
  QCoreApplication::installTranslator(&language);
  QCoreApplication::processEvents();  // the language change
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
  {
    Form1 form;
    ASSERT_TRUE(testing::ShowStopped(form));
    EXPECT_FALSE(form.isRightToLeft());
    for (const QWidget* widget : form.findChildren<QWidget*>()) {
      EXPECT_FALSE(widget->isRightToLeft()) << widget->objectName().toStdString();
    }
  }
  QCoreApplication::removeTranslator(&language);
  QCoreApplication::processEvents();
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// The missing-fonts box once posted events have run, or nullptr.
QMessageBox* MissingFontsBox() {
  QCoreApplication::processEvents();
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == "MissingFonts" && widget->isVisible()) {
      return qobject_cast<QMessageBox*>(widget);
    }
  }
  return nullptr;
}

TEST(MissingFonts, OnlyTheFacesNotInstalledAreNamedWithTheirPackages) {
  if (!g_fontFound) GTEST_SKIP() << "the program's fonts are not installed here";
  const FontFace faces[] = {kInterfaceFace, kNoSuchFace, kChartFace};
  const std::vector<FontFace> missing = MissingFaces(faces);
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_STREQ(missing[0].family, "Tarnwick No Such Face");
  const QString message = MissingFacesMessage(missing);
  EXPECT_TRUE(message.contains("Tarnwick No Such Face (Debian package fonts-nowhere)"))
      << message.toStdString();
  EXPECT_TRUE(message.contains("sudo apt install fonts-nowhere\n")) << message.toStdString();
  EXPECT_FALSE(message.contains("Liberation")) << message.toStdString();
}

TEST(MissingFonts, AMessageBoxOverTheOpenWindowThatBlocksNothing) {
  if (!g_fontFound) GTEST_SKIP() << "the start-up box for the program's own fonts is open";
  Form1 form;
  ASSERT_TRUE(testing::ShowStopped(form));
  ReportMissingFaces({kNoSuchFace});
  QMessageBox* box = MissingFontsBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), MissingFacesMessage({kNoSuchFace}));
  EXPECT_EQ(box->icon(), QMessageBox::Warning);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(box->testAttribute(Qt::WA_QuitOnClose));
  EXPECT_TRUE(form.isVisible());
  // The window still takes the operator's input.
  QTest::mouseClick(form.Widget("Command1"), Qt::LeftButton);
  EXPECT_TRUE(form.State().AutoMode);
  box->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(MissingFontsBox(), nullptr);
}

// Run as its own test with FONTCONFIG_FILE naming a configuration with the
// system's fonts but the Liberation faces (as on a desktop where they are
// not installed): the test program configured itself as the real one does.
TEST(MissingFonts, StartingWithoutTheFontsOpensTheBox) {
  if (!qEnvironmentVariable("FONTCONFIG_FILE").endsWith("without_liberation.conf")) {
    GTEST_SKIP() << "run with FONTCONFIG_FILE=tests/ui/without_liberation.conf";
  }
  EXPECT_FALSE(g_fontFound);
  QMessageBox* box = MissingFontsBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().contains("Liberation Sans Narrow (Debian package fonts-liberation)"))
      << box->text().toStdString();
  EXPECT_TRUE(box->text().contains("sudo apt install fonts-liberation fonts-liberation2"))
      << box->text().toStdString();
  box->close();
}

}  // namespace
}  // namespace tarnwick::ui
