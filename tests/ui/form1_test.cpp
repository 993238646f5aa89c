// The main window on the offscreen platform: layout, indicators, operator
// input through real widget events, stacking and click routing.
#include "ui/form1.h"

#include <QApplication>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/ui/ui_test_helpers.h"
#include "ui/toolkit/twips.h"

// Set outside this file; the layout test below expects it true and its failure message names the
// two Liberation faces.
extern bool g_fontFound;

namespace tarnwick::ui {
namespace {

using testing::Thumb;

// Each test gets a new main window, shown through ShowStopped before the test body runs. The
// description window request is replaced by a counter.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<Form1>();
    // The callback is installed before the window is shown, so every request the routing tests
    // make lands in descriptionRequests.
    form->showDescriptionWindow = [this] { ++descriptionRequests; };
    ASSERT_TRUE(testing::ShowStopped(*form));
  }

  SimulationState& s() { return form->State(); }
  QString Text(const char* name) {
    auto* box = qobject_cast<QLineEdit*>(form->Widget(name));
    return box ? box->text() : QStringLiteral("<none>");
  }
  // The surface is grabbed anew on every call, so the colour reflects painting up to that moment.
  QColor PixelAt(int x, int y) { return form->WindowSurface()->grab().toImage().pixelColor(x, y); }

  std::unique_ptr<Form1> form;
  int descriptionRequests = 0;
};

// Walks every layout row: names must be unique, each container must exist, and each element must
// sit in its container at its twips position (widgets) or with its hidden flag (painted elements).
TEST_F(WindowTest, EveryElementOnceInItsContainerAtItsPlace) {
  EXPECT_TRUE(g_fontFound) << "Liberation Sans Narrow (fonts-liberation) or Liberation Sans (fonts-liberation2) is missing";
  EXPECT_EQ(form->windowTitle(), "TARNWICK DEMONSTRATION");
  EXPECT_EQ(form->WindowSurface()->size(), QSize(992, 734));
  QSet<QString> seen;
  for (const ElementSpec& row : Form1Layout()) {
    const QString name = QString::fromLatin1(row.name);
    EXPECT_FALSE(seen.contains(name)) << row.name << " twice";
    seen.insert(name);
    Surface* container = form->Container(row.container ? QString::fromLatin1(row.container) : QString());
    ASSERT_NE(container, nullptr) << row.name;
    // Kinds from Label onward are painted by their container rather than being widgets, so this
    // comparison relies on the enum's order.
    if (row.kind >= ElementKind::Label) {
      const DrawnElement* element = form->Drawn(name);
      ASSERT_NE(element, nullptr) << row.name;
      bool inContainer = false;
      // Compares pointers, so the container must hold this very element, not merely one of the
      // same name.
      for (const auto& drawn : container->Drawn()) inContainer |= drawn.get() == element;
      EXPECT_TRUE(inContainer) << row.name;
      EXPECT_EQ(element->visible, !(row.flags & kHidden)) << row.name;
    } else {
      QWidget* widget = form->Widget(name);
      ASSERT_NE(widget, nullptr) << row.name;
      EXPECT_EQ(widget->parentWidget(), container) << row.name;
      EXPECT_EQ(widget->geometry(), TwipsRect(row.left, row.top, row.width, row.height)) << row.name;
    }
  }
  // The 210 distinct names catch a row dropped from, or doubled in, the layout.
  EXPECT_EQ(seen.size(), 210);
  EXPECT_EQ(form->Widget("Text6")->toolTip(), "Enter the Gain for the Proportional Term");
}

// The surface keeps its 992 x 734 size at the origin however large the window becomes, so children
// keep their geometry.
TEST_F(WindowTest, ResizingMovesNothing) {
  const QRect before = form->Widget("Picture1")->geometry();
  form->resize(1200, 900);
  EXPECT_EQ(form->WindowSurface()->geometry(), QRect(0, 0, 992, 734));
  EXPECT_EQ(form->Widget("Picture1")->geometry(), before);
}

TEST_F(WindowTest, IndicatorsAfterTheFirstTick) {
  EXPECT_EQ(Text("Text16"), "Text16");  // start-up texts until the first tick
  // Before the first tick the tank label still has its full design height of 3495 twips.
  EXPECT_EQ(form->Drawn("Label15")->height, 3495);
  form->Tick();
  EXPECT_EQ(Text("Text3"), "0");
  EXPECT_EQ(Text("Text10"), "0.1");
  EXPECT_EQ(Text("Text12"), "0.1");
  EXPECT_EQ(Text("Text2(2)"), "50");
  EXPECT_EQ(Text("Text18"), "-100");
  EXPECT_EQ(Text("Text19"), "0");  // the D term is -0
  EXPECT_EQ(Text("Text2(0)"), "Text2");  // only a faceplate change draws the outlet side
  const DrawnElement& tank = *form->Drawn("Label15");
  // The level of 0.0025 % over the 3495-twip column gives 3495 * 0.0025 / 100 = 0.087375 twips.
  // The bottom stays at 3855, so the bar grows upward.
  EXPECT_DOUBLE_EQ(tank.height, 0.0025f * 3495.0 / 100);
  EXPECT_DOUBLE_EQ(tank.top + tank.height, 3855);
  const DrawnElement& pv = *form->Drawn("Label9");
  EXPECT_EQ(pv.height, 0);
  EXPECT_EQ(pv.top, 1935);
  const DrawnElement& sp = *form->Drawn("Label8(2)");
  // A set point of 50 % over 1175 twips gives 587.5, with its bottom fixed at 1895.
  EXPECT_DOUBLE_EQ(sp.height, 1175 * 50 / 100.0);
  EXPECT_DOUBLE_EQ(sp.top + sp.height, 1895);
  for (const char* line : {"Line84", "Line85", "Line86", "Line87", "Line88"}) {
    EXPECT_FALSE(form->Drawn(line)->visible) << line;
  }
}

// A full tank with the outlet shut must flash the overflow lines. The three ticks show a pattern
// that repeats every second tick.
TEST_F(WindowTest, OverflowLinesAlternate) {
  s().TankLevel = 100;  // a full tank with the outlet shut overflows with the leakage
  std::vector<std::vector<bool>> shown;
  for (int tick = 0; tick < 3; ++tick) {
    form->Tick();
    std::vector<bool> row;
    for (const char* line : {"Line84", "Line85", "Line86", "Line87", "Line88"}) {
      row.push_back(form->Drawn(line)->visible);
    }
    shown.push_back(row);
  }
  EXPECT_EQ(shown[0], (std::vector<bool>{true, false, false, true, true}));
  EXPECT_EQ(shown[1], (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(shown[2], shown[0]);
  // The drawn level may exceed the full mark while the readout shows 100.
  EXPECT_GT(form->Drawn("Label15")->height, 3495);  // above the full mark within the tick
  EXPECT_EQ(Text("Text5"), "100");
}

TEST_F(WindowTest, ModeButtonsAndSwitchBlades) {
  QTest::mouseClick(form->Widget("Command1"), Qt::LeftButton);
  EXPECT_TRUE(s().AutoMode);
  EXPECT_EQ(Text("Text4"), "AUTO");
  auto* box = qobject_cast<QLineEdit*>(form->Widget("Text4"));
  EXPECT_EQ(box->palette().color(QPalette::Base), QColor(192, 192, 0));
  EXPECT_EQ(box->palette().color(QPalette::Text), QColor(0, 0, 0));
  EXPECT_TRUE(form->Drawn("Line27")->visible);
  EXPECT_FALSE(form->Drawn("Line26")->visible);
  QTest::mouseClick(form->Widget("Command2"), Qt::LeftButton);
  EXPECT_FALSE(s().AutoMode);
  EXPECT_EQ(Text("Text4"), "MANUAL");
  EXPECT_EQ(box->palette().color(QPalette::Base), QColor(0, 0, 255));
  EXPECT_FALSE(form->Drawn("Line27")->visible);
  EXPECT_TRUE(form->Drawn("Line26")->visible);
}

// Each arrow click moves the set point slider by 1 (a tenth of a percent) and a page by 25, as 500
// -> 525 shows. Gain 20 -> 21 reads 2.1.
TEST_F(WindowTest, ArrowsPagesAndKeysOnTheSliders) {
  ScrollBar* sp = form->Slider("VScroll1(2)");
  QTest::mouseClick(sp, Qt::LeftButton, {}, QPoint(sp->width() / 2, 3));  // up arrow
  EXPECT_EQ(sp->Position(), 501);
  EXPECT_EQ(s().SetPoint, 50.1f);
  QTest::mouseClick(sp, Qt::LeftButton, {}, QPoint(sp->width() / 2, sp->height() - 3));  // down arrow
  EXPECT_EQ(sp->Position(), 500);
  const QPoint thumb = Thumb(sp);
  QTest::mouseClick(sp, Qt::LeftButton, {}, QPoint(thumb.x(), thumb.y() - 20));  // page up
  EXPECT_EQ(sp->Position(), 525);
  ScrollBar* gain = form->Slider("HScroll1");
  gain->setFocus();
  QTest::keyClick(gain, Qt::Key_Right);
  EXPECT_EQ(s().Gain, 2.1f);
  EXPECT_EQ(Text("Text6"), "2.1");
  ScrollBar* integral = form->Slider("HScroll2");
  integral->setFocus();
  QTest::keyClick(integral, Qt::Key_Left);
  // Integral time is position / 10, so 499 gives 49.9. Back at 500 the readout shows "Off".
  EXPECT_EQ(s().IntegralTime, 49.9f);
  QTest::keyClick(integral, Qt::Key_Right);
  EXPECT_EQ(Text("Text7"), "Off");
}

// The gain readout ignores typing: both the state (2) and its slider (20) stay unchanged.
TEST_F(WindowTest, TypingIntoAReadoutChangesNothing) {
  auto* gainBox = qobject_cast<QLineEdit*>(form->Widget("Text6"));
  gainBox->setFocus();
  QTest::keyClicks(gainBox, "9");
  EXPECT_EQ(s().Gain, 2);
  EXPECT_EQ(form->Slider("HScroll1")->Position(), 20);
}

// Positions are twips divided by 15 at scale 1. For example 2100 / 15 + 10 = 150 and 5160 / 15 + 8
// = 352 lie on a caption label, and 6240 / 15 = 416 lies on Line70.
TEST_F(WindowTest, StackingAndClickRouting) {
  form->Tick();
  // Line34 (red, y = 224 px) runs under the lag box Text22 (x 384..457).
  EXPECT_NE(PixelAt(450, 224), QColor(255, 0, 0));
  EXPECT_EQ(PixelAt(520, 224), QColor(255, 0, 0));
  // A caption label swallows the click; a pipe drawn on the window passes it on.
  QTest::mouseClick(form->WindowSurface(), Qt::LeftButton, {}, QPoint(2100 / 15 + 10, 5160 / 15 + 8));
  EXPECT_EQ(descriptionRequests, 0);
  QTest::mouseClick(form->WindowSurface(), Qt::LeftButton, {}, QPoint(700, 6240 / 15));  // Line70
  EXPECT_EQ(descriptionRequests, 1);
  QTest::mouseClick(form->Widget("Frame5"), Qt::LeftButton, {}, QPoint(50, 50));  // the tank
  EXPECT_EQ(descriptionRequests, 1);
  QTest::mouseClick(form->Widget("Command3"), Qt::LeftButton);
  EXPECT_EQ(descriptionRequests, 2);
}

TEST_F(WindowTest, ChartsShowTheRedCrosshairWhereTheStateSays) {
  for (int tick = 0; tick < 3; ++tick) form->Tick();
  PictureArea& pump = *form->Picture("Picture3");
  const QImage image = pump.Image();
  const double w = pump.InnerWidth(), h = pump.InnerHeight();
  // Pressure 0 gives y = h * (3.5 / 34 + 0.74), and 120 gives h * 3.5 / 34 ≈ 0.103 h. Flow runs
  // from w * 8 / 53 over 0.8 w.
  const int y = static_cast<int>(h * (3.5 / 34 + 0.74 * (1 - s().ChartPressure / 120.0)));
  const int x = static_cast<int>(w * (8.0 / 53 + 0.8 * s().ChartFlow / 100));
  // Looks one pixel either side across the line, since the truncated coordinate may land beside a
  // one-pixel pen.
  auto redNear = [&](int px, int py, bool horizontal) {
    for (int d = -1; d <= 1; ++d) {
      const QPoint p = horizontal ? QPoint(px, py + d) : QPoint(px + d, py);
      if (image.pixelColor(p) == QColor(255, 0, 0)) return true;
    }
    return false;
  };
  EXPECT_TRUE(redNear(static_cast<int>(w / 2), y, true)) << "horizontal line at y " << y;
  EXPECT_TRUE(redNear(x, static_cast<int>(h / 2), false)) << "vertical line at x " << x;
}

// True if the colour is found within one pixel of (x, y).
bool ColourNear(const QImage& image, double x, double y, QColor colour) {
  // Truncating and then stepping ±1 on each axis covers rounding either way: x = 12.7 checks
  // pixels 11..13. Points off the image are skipped, not read.
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const QPoint p(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
      if (image.rect().contains(p) && image.pixelColor(p) == colour) return true;
    }
  }
  return false;
}

// Thirty ticks in AUTO fill enough of the trend for the steady lines to reach the checked column.
TEST_F(WindowTest, TrendOnTheRealPicture) {
  QTest::mouseClick(form->Widget("Command1"), Qt::LeftButton);
  for (int tick = 0; tick < 30; ++tick) form->Tick();
  PictureArea& trend = *form->Picture("Picture1");
  const QImage image = trend.Image();
  const int w = static_cast<int>(trend.InnerWidth()), h = static_cast<int>(trend.InnerHeight());
  ASSERT_EQ(QSize(w, h), QSize(461, 205));
  // The set point of 50 % lies one pixel above mid-height, y = H / 2 - 1, 2 px
  // wide; the D term's olive pen (0 + 50) is drawn over one of its rows.
  // Checked a little left of the edge, clear of the newest segments' jumps.
  EXPECT_TRUE(ColourNear(image, w - 30, h / 2.0 - 1, QColor(255, 128, 0)));
  // With h = 205, h / 2.0 - 1 = 101.5 truncates to 101, so rows 100..102 are searched for both
  // colours.
  EXPECT_TRUE(ColourNear(image, w - 30, h / 2.0 - 1, QColor(128, 128, 0)));
  // Pen 0 (and the shut outlet valve's pen 9) along the bottom row.
  EXPECT_EQ(image.pixelColor(w / 3, h - 1), QColor(128, 0, 0));
  // The yellow grid: the top horizontal line, away from the pens.
  EXPECT_EQ(image.pixelColor(w / 3 + 7, 0), QColor(255, 255, 0));
}

// Points are given on a gridWidth x gridHeight grid and scaled to the picture's inner size. For
// example, x 199 on the pump's 423-wide grid becomes 199 * InnerWidth / 423.
TEST_F(WindowTest, ChartCurvesPassTheirMappedPoints) {
  form->Tick();
  const struct {
    const char* picture;
    double x, y, gridWidth, gridHeight;
    QColor colour;
  } cases[] = {
      {"Picture3", 199, 63, 423, 338, QColor(0, 0, 128)},   // pump, flow 40
      {"Picture3", 368, 225, 423, 338, QColor(0, 0, 128)},  // pump, flow 90
      {"Picture6", 139, 140, 246, 253, QColor(0, 0, 255)},  // valve, position 50
      {"Picture6", 193, 73, 246, 253, QColor(0, 0, 255)},   // valve, position 80
  };
  for (const auto& c : cases) {
    PictureArea& picture = *form->Picture(c.picture);
    const QImage image = picture.Image();
    EXPECT_TRUE(ColourNear(image, c.x * picture.InnerWidth() / c.gridWidth,
                           c.y * picture.InnerHeight() / c.gridHeight, c.colour))
        << c.picture << " " << c.x << "," << c.y;
  }
}

// Skipped below ratio 2. At 2 the grab holds device pixels, 1984 x 1468, twice the logical
// surface.
TEST(HighDpi, WindowScalesWithTheDeviceRatio) {
  Form1 form;
  ASSERT_TRUE(testing::ShowStopped(form));
  const qreal ratio = form.devicePixelRatioF();
  if (ratio < 2) GTEST_SKIP() << "run with QT_SCALE_FACTOR=2";
  const QImage grab = form.WindowSurface()->grab().toImage();
  EXPECT_EQ(grab.size(), QSize(992 * 2, 734 * 2));
  // The trend picture's buffer holds device pixels, so its lines stay sharp.
  EXPECT_EQ(form.Picture("Picture1")->Image().size(), QSize(461 * 2, 205 * 2));
}

}  // namespace
}  // namespace tarnwick::ui
