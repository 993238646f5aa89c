// The application's fonts: the user is told, in a window, which face is
// missing and which package brings it, and the program goes on.
#include "ui/app_setup.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/ui/ui_test_helpers.h"
#include "ui/form1.h"

extern bool g_fontFound;

namespace tarnwick::ui {
namespace {

constexpr FontFace kNoSuchFace = {"Tarnwick No Such Face", "fonts-nowhere"};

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
