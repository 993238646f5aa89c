// The window picture tool: a picture at a tick is reproducible and moves
// with the ticks; the window it draws has the trace runner's model values;
// its comparison counts the pixels it should, with and without the texts;
// its command line refuses what it should, with the status it documents.
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/number_text.h"
#include "lab/trace_run.h"
#include "tools/window_picture/window_picture.h"
#include "ui/form1.h"

namespace tarnwick::window_picture {
namespace {

const QString kTool = QStringLiteral(TARNWICK_WINDOW_PICTURE_BINARY);
const std::string kLesson3 = TARNWICK_SOURCE_DIR "/lessons/3-derivative.txt";

// The window's size and its trend's inner area, in pixels, from the layout
// tables' twips (15 to a pixel): Picture1 at (7800, 120), 6975 x 3135
// twips, inside a 2-pixel sunken edge.
constexpr int kWindowWidth = 14880 / 15, kWindowHeight = 11010 / 15;
const QRect kTrendInside(7800 / 15 + 2, 120 / 15 + 2, 6975 / 15 - 4, 3135 / 15 - 4);

struct ToolRun {
  int status = -1;
  QByteArray out, err;
};

ToolRun RunTool(const QStringList& arguments, const QStringList& environment = {}) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const QString& setting : environment) {
    env.insert(setting.section('=', 0, 0), setting.section('=', 1));
  }
  process.setProcessEnvironment(env);
  process.start(kTool, arguments);
  ToolRun run;
  // A generous cap against a hang; a picture takes well under a second.
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << "the tool did not finish";
    return run;
  }
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::int64_t DifferingIn(const QImage& a, const QImage& b, const QRect& area) {
  std::int64_t count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
  }
  return count;
}

TEST(WindowPicture, TheSameTickTwiceIsBitIdenticalAndFourTicksLaterTheTrendHasMoved) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString first = dir.filePath("first.png"), second = dir.filePath("second.png"),
                later = dir.filePath("later.png");
  const QString lesson = QString::fromStdString(kLesson3);
  // The second run on a screen scaled to 2 still draws one pixel per pixel.
  const struct {
    const char* tick;
    QString out;
    QStringList environment;
  } runs[] = {{"1000", first, {}}, {"1000", second, {"QT_SCALE_FACTOR=2"}}, {"1004", later, {}}};
  for (const auto& [tick, out, environment] : runs) {
    const ToolRun run = RunTool({lesson, QString::fromLatin1(tick), out}, environment);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty() && run.err.isEmpty()) << run.err.toStdString();
  }
  const QByteArray bytes = FileBytes(first);
  ASSERT_FALSE(bytes.isEmpty());
  EXPECT_EQ(bytes, FileBytes(second)) << "two pictures of the same tick differ";

  const QImage a(first), b(later);
  ASSERT_EQ(a.size(), QSize(kWindowWidth, kWindowHeight));
  ASSERT_EQ(b.size(), a.size());
  // One second on, the trend has scrolled by a few pixels: many of its
  // pixels change.
  EXPECT_GT(DifferingIn(a, b, kTrendInside), 100);
}

// The window played by the tool against the trace runner on the same
// scenario: the readouts show the runner's values at that tick and the
// sliders stand where the runner's do.
struct AgreementCase {
  const char* name;
  std::string scenario;  // text, or "" for lesson 3
  std::int64_t tick;
};

const std::string kDrags =
    "ticks 200\n"
    "1 slider 0 300\n1 slider 1 170\n"
    "40 gain 60\n40 integral 50\n41 auto\n"
    "60 drag 2 650\n62 drag 2 700\n70 release 2\n"  // the set point moves at the release
    "90 derivative 20\n100 manual\n"
    "101 drag 1 400\n110 release 1\n120 slider 1 250\n150 auto\n";

void PrintTo(const AgreementCase& c, std::ostream* os) { *os << c.name; }

class WindowPictureAgreement : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(WindowPictureAgreement, ReadoutsAndSlidersShowTheTraceRunnersValues) {
  const AgreementCase& c = GetParam();
  std::stringstream text;
  if (c.scenario.empty()) {
    text << std::ifstream(kLesson3).rdbuf();
  } else {
    text << c.scenario;
  }
  Scenario scenario;
  ParseError error;
  error = ParseScenario(text, scenario);
  ASSERT_EQ(error.message, "") << error.message;

  // The runner's row of that tick, by column name.
  std::FILE* csv = std::tmpfile();
  ASSERT_NE(csv, nullptr);
  ASSERT_TRUE(RunTrace(scenario, c.tick, csv));
  std::rewind(csv);
  std::string all;
  for (int ch; (ch = std::fgetc(csv)) != EOF;) all.push_back(static_cast<char>(ch));
  std::fclose(csv);
  std::vector<std::string> lines;
  for (std::stringstream rows(all); std::getline(rows, lines.emplace_back());) {}
  lines.pop_back();
  auto fields = [](const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ',');) out.push_back(field);
    return out;
  };
  const std::vector<std::string> header = fields(lines.front()), row = fields(lines.back());
  ASSERT_EQ(row.front(), std::to_string(c.tick));
  auto column = [&](const char* name) {
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (header[i] == name) return row[i];
    }
    ADD_FAILURE() << "no column " << name;
    return std::string("0");
  };

  ui::Form1 form;
  form.Load();
  PlayToTick(form, scenario, c.tick);

  // Readouts of 32-bit values show 7 significant digits, of 64-bit ones
  // 15; the runner writes 9 and 17, which read back to the same value.
  const struct {
    const char* column;
    const char* readout;
    bool wide;  // a 64-bit value
  } readouts[] = {
      {"TankLevel", "Text5", false},        {"MeasuredValue", "Text3", false},
      {"PumpPressure", "Text9", true},      {"SupplyFlow", "Text10", true},
      {"SetPoint", "Text2(2)", false},      {"ControlError", "Text16", false},
      {"ProportionalTerm", "Text17", false}, {"IntegralTerm", "Text18", false},
      {"DerivativeTerm", "Text19", false},  {"ControllerOutput", "Text15", false},
      {"OutletFlow", "Text12", true},
  };
  for (const auto& r : readouts) {
    auto* box = qobject_cast<QLineEdit*>(form.Widget(QString::fromLatin1(r.readout)));
    ASSERT_NE(box, nullptr) << r.readout;
    const std::string value = column(r.column);
    EXPECT_EQ(box->text().toStdString(), r.wide ? NumberText(std::stod(value)) : NumberText(std::stof(value)))
        << r.column << " in " << r.readout;
  }
  auto* mode = qobject_cast<QLineEdit*>(form.Widget(QStringLiteral("Text4")));
  EXPECT_EQ(mode->text(), column("AutoMode") == "1" ? QStringLiteral("AUTO") : QStringLiteral("MANUAL"));
  for (const auto& [name, col] : {std::pair{"VScroll1(0)", "Slider0"}, {"VScroll1(1)", "Slider1"},
                                  {"VScroll1(2)", "Slider2"}}) {
    EXPECT_EQ(std::to_string(form.Slider(QString::fromLatin1(name))->Position()), column(col)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, WindowPictureAgreement,
    ::testing::Values(AgreementCase{"Lesson3AfterTheStep", "", 1000},
                      AgreementCase{"Lesson3WithDerivative", "", 1700},
                      AgreementCase{"DuringADrag", kDrags, 65},
                      AgreementCase{"AfterDragsAndModes", kDrags, 200}),
    [](const auto& param) { return std::string(param.param.name); });

// --- The comparison ----------------------------------------------------------

struct CountCase {
  const char* name;
  std::vector<QPoint> changed;  // pixels given another colour in the second picture
  std::vector<QRect> mask;
  std::int64_t differing, compared;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class PixelCounting : public ::testing::TestWithParam<CountCase> {};

TEST_P(PixelCounting, CountsDifferingPixelsOutsideTheMaskOnce) {
  const CountCase& c = GetParam();
  QImage a(4, 3, QImage::Format_RGB32);
  a.fill(qRgb(10, 20, 30));
  QImage b = a;
  for (const QPoint& p : c.changed) b.setPixel(p, qRgb(10, 20, 31));
  const PixelComparison result = ComparePictures(a, b, c.mask);
  EXPECT_EQ(result.differing, c.differing);
  EXPECT_EQ(result.compared, c.compared);
}

INSTANTIATE_TEST_SUITE_P(
    SmallPictures, PixelCounting,
    ::testing::Values(
        CountCase{"Identical", {}, {}, 0, 12},
        CountCase{"TwoCornersNoMask", {{0, 0}, {3, 2}}, {}, 2, 12},
        // A 2 x 2 mask at the origin hides one of them: 8 pixels compared.
        CountCase{"OneMasked", {{0, 0}, {3, 2}}, {QRect(0, 0, 2, 2)}, 1, 8},
        // Two 2 x 2 masks sharing (1, 1) cover 7 pixels, not 8.
        CountCase{"OverlapCountedOnce", {{0, 0}, {2, 2}, {3, 2}}, {QRect(0, 0, 2, 2), QRect(1, 1, 2, 2)}, 1, 5},
        // A mask reaching outside the picture covers only its part inside.
        CountCase{"MaskPartlyOutside", {{0, 0}, {3, 2}}, {QRect(-5, -5, 6, 6)}, 1, 11}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PixelCounting, AlphaIsNotAColour) {
  QImage a(2, 1, QImage::Format_ARGB32);
  a.fill(qRgba(10, 20, 30, 255));
  QImage b = a;
  b.setPixel(0, 0, qRgba(10, 20, 30, 128));  // the same colour, half transparent
  EXPECT_EQ(ComparePictures(a, b, {}).differing, 0);
}

TEST(PixelCounting, TheLineSaysWhatWasCounted) {
  EXPECT_EQ(ComparisonLine({.differing = 3, .compared = 1200}, true),
            QStringLiteral("3 of 1200 pixels differ outside text (0.250 %)"));
  EXPECT_EQ(ComparisonLine({.differing = 0, .compared = 0}, false),
            QStringLiteral("0 of 0 pixels differ (0.000 %)"));
}

// Pixels of the window by what lies there, from the layout rows' twips
// (15 to a pixel; frames add their own corner).
struct WindowPoint {
  const char* what;
  QPoint at;
  bool text;
};
const WindowPoint kPoints[] = {
    // Text16 at (1200, 2640), 495 x 285 twips: a readout.
    {"error readout", {1200 / 15 + 16, 2640 / 15 + 9}, true},
    // Label29 "CONTROLLER" at (2040, 5160), 1215 x 255.
    {"CONTROLLER caption", {2040 / 15 + 40, 5160 / 15 + 8}, true},
    // Command1 "AUTO" at (120, 3480) in Frame2 at (600, 6120), 615 x 615.
    {"AUTO caption", {(600 + 120) / 15 + 20, (6120 + 3480) / 15 + 20}, true},
    // Text2(2) at (0, 0) in Frame3(2) at (120, 600) in Frame2 at (600, 6120),
    // 495 x 285: the set point readout, two frames deep.
    {"set point readout", {(600 + 120) / 15 + 16, (6120 + 600) / 15 + 9}, true},
    // Text22, the lag box's four lines, at (5760, 2760), 1095 x 975.
    {"lag box text", {5760 / 15 + 36, 2760 / 15 + 32}, true},
    // The pump chart's title "PUMP", cell (188, 10)-(234, 28) of its 423 x
    // 338 grid, over Picture3's 197 x 125 inner area at (11760, 3360) + 2.
    {"pump chart title", {11760 / 15 + 2 + 211 * 197 / 423, 3360 / 15 + 2 + 19 * 125 / 338}, true},
    // The banner's name, "TARNWICK", about (140..300, 25..48) of its 321 x
    // 97 drawing over Picture2's inner area at (120, 120) + 2.
    {"banner name", {120 / 15 + 2 + 200, 120 / 15 + 2 + 38}, true},
    // Not texts: inside the trend, on the overflow pipe Line70 (y 6240), in
    // the tank, on the pump chart's plot.
    // The readout's 3-D edge is drawn like a frame and is compared.
    {"error readout's edge", {1200 / 15, 2640 / 15}, false},
    {"trend", {700, 100}, false},
    {"overflow pipe", {700, 6240 / 15}, false},
    {"tank", {6240 / 15 + 60, (5880 + 2500) / 15}, false},
    {"pump chart plot", {11760 / 15 + 2 + 120, 3360 / 15 + 2 + 70}, false},
};

TEST(WindowPictureCompare, LeavesTheWindowsTextsOutAndWritesTheDifferences) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage a(kWindowWidth, kWindowHeight, QImage::Format_RGB32);
  a.fill(qRgb(192, 192, 192));
  QImage b = a;
  int outside = 0;
  for (const WindowPoint& p : kPoints) {
    b.setPixel(p.at, qRgb(0, 0, 0));
    outside += !p.text;
  }
  const QString pathA = dir.filePath("a.png"), pathB = dir.filePath("b.png"),
                diff = dir.filePath("diff.png");
  ASSERT_TRUE(a.save(pathA) && b.save(pathB));

  const int all = kWindowWidth * kWindowHeight;
  const int changed = static_cast<int>(std::size(kPoints));
  ToolRun run = RunTool({"--compare", pathA, pathB});
  EXPECT_EQ(run.status, 1);  // any difference fails the default threshold of 0 %
  const double percent = 100.0 * changed / all;
  EXPECT_EQ(run.out.toStdString(), std::to_string(changed) + " of " + std::to_string(all) +
                                       " pixels differ (" + QString::number(percent, 'f', 3).toStdString() +
                                       " %)\n");

  run = RunTool({"--compare", pathA, pathB, "--mask-text", "--diff", diff});
  EXPECT_EQ(run.status, 1);
  long long differing = -1, compared = -1;
  ASSERT_EQ(std::sscanf(run.out.constData(), "%lld of %lld pixels differ outside text", &differing,
                        &compared), 2)
      << run.out.toStdString();
  EXPECT_EQ(differing, outside) << "a text pixel was counted, or a drawing's pixel was not";
  EXPECT_LT(compared, all);
  const QImage picture(diff);
  ASSERT_EQ(picture.size(), a.size());
  for (const WindowPoint& p : kPoints) {
    EXPECT_EQ(picture.pixel(p.at), p.text ? qRgb(255, 160, 0) : qRgb(255, 0, 0)) << p.what;
  }

  // The threshold: the share of differing pixels, in %, that still passes.
  for (const auto& [threshold, status] :
       {std::pair{percent * 0.9, 1}, {percent * 1.1, 0}, {100.0, 0}}) {
    run = RunTool({"--compare", pathA, pathB, "--threshold", QString::number(threshold, 'g', 17)});
    EXPECT_EQ(run.status, status) << "threshold " << threshold;
  }
  EXPECT_EQ(RunTool({"--compare", pathA, pathA}).status, 0);
}

// --- The command line ---------------------------------------------------------

TEST(WindowPictureCommandLine, RefusesWithOneLineAndTheDocumentedStatus) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString bad = dir.filePath("bad.txt"), missing = dir.filePath("missing.txt"),
                notPng = dir.filePath("not.png"), small = dir.filePath("small.png"),
                out = dir.filePath("out.png");
  {
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ticks 10\n3 jump 4\n");
    QFile text(notPng);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture\n");
  }
  QImage tiny(3, 2, QImage::Format_RGB32);
  tiny.fill(Qt::white);
  ASSERT_TRUE(tiny.save(small));
  const QString lesson = QString::fromStdString(kLesson3);
  const struct {
    QStringList arguments;
    int status;
  } cases[] = {
      {{}, 2},
      {{lesson, "10"}, 2},
      {{lesson, "ten", out}, 2},
      {{lesson, "-1", out}, 2},
      {{lesson, "2401", out}, 2},  // the lesson runs 2400 ticks
      {{lesson, "10", out, "--mask-text"}, 2},
      {{"--bogus", lesson, "10", out}, 2},
      {{"--compare", small}, 2},
      {{"--compare", small, small, "--threshold"}, 2},
      {{"--compare", small, small, "--threshold", "101"}, 2},
      {{"--compare", small, small, "--threshold", "x"}, 2},
      {{"--compare", small, small, "--mask-text"}, 2},  // not the window's size
      {{"--compare", small, notPng}, 2},
      {{"--compare", small, lesson + ".png"}, 2},
      {{missing, "10", out}, 1},
      {{bad, "5", out}, 1},
      {{lesson, "10", dir.filePath("no/such/folder/out.png")}, 1},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunTool(c.arguments);
    const std::string shown = c.arguments.join(' ').toStdString();
    EXPECT_EQ(run.status, c.status) << shown;
    EXPECT_TRUE(run.out.isEmpty()) << shown;
    EXPECT_TRUE(run.err.startsWith("tarnwick-window-picture: ")) << shown << ": " << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1) << shown << ": " << run.err.toStdString();
  }
  EXPECT_FALSE(QFile::exists(out)) << "a refused run wrote a picture";
}

}  // namespace
}  // namespace tarnwick::window_picture
