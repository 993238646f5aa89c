// tarnwick-window-picture: the main window as a PNG at one tick of a
// scenario, played without a timer (the same events at the same ticks as
// tarnwick-trace); and the comparison of two pictures of the window, pixel
// by pixel, optionally leaving its texts out.
//
// Exit status, pictures: 0 written; 1 the scenario cannot be read or is
// bad, or the PNG cannot be written; 2 bad usage.
// Exit status, --compare: 0 the share of differing pixels is within the
// threshold; 1 it is above; 2 bad usage, or a picture that cannot be read
// or does not fit the other.
#include <QApplication>
#include <QImageReader>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lab/scenario.h"
#include "rows/layout.h"
#include "tools/window_picture/window_picture.h"
#include "ui/app_setup.h"
#include "ui/form1.h"

namespace {

using tarnwick::Printable;

constexpr const char* kUsage =
    "usage: tarnwick-window-picture SCENARIO TICK OUT.png\n"
    "       tarnwick-window-picture --compare A.png B.png [--mask-text] [--threshold P]\n"
    "                               [--diff DIFF.png]\n"
    "Draws the Tarnwick main window as it stands after tick TICK of a scenario (a file\n"
    "of operator events, as tarnwick-trace reads it), played through the window's own\n"
    "handlers without a timer, and writes it to OUT.png at one pixel per logical pixel\n"
    "(992 x 734). Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.\n"
    "\n"
    "  --compare A B   count the pixels in which two pictures of the same size differ\n"
    "                  and print \"N of M pixels differ (P %)\"\n"
    "  --mask-text     leave out the window's texts (labels, readouts, button captions,\n"
    "                  the banner's and the charts' texts): \"... differ outside text\"\n"
    "  --threshold P   the largest share of differing pixels, in %, that passes\n"
    "                  (default 0)\n"
    "  --diff FILE     also write a picture of the differences: red outside text,\n"
    "                  orange inside, the texts' areas tinted blue\n"
    "  --help          this text\n"
    "  --version       the version\n"
    "\n"
    "Exit status: pictures: 0 written, 1 the scenario cannot be read or is bad or the\n"
    "PNG cannot be written, 2 bad usage. --compare: 0 within the threshold, 1 above it,\n"
    "2 bad usage or a picture that cannot be read or whose size does not match.\n";

void Line(const std::string& text) {
  const std::string line = "tarnwick-window-picture: " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

int UsageError(const std::string& message) {
  Line(message + " (see tarnwick-window-picture --help)");
  return 2;
}

int Fail(const std::string& message, int status) {
  Line(message);
  return status;
}

// Without XDG_RUNTIME_DIR (a build machine, a container) Qt warns on every
// start and then uses a private directory of its own, which is all this
// tool needs: keep that line out of the output, pass all others.
QtMessageHandler previousHandler = nullptr;
void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
    return;
  }
  if (previousHandler) previousHandler(type, context, text);
}

std::string Shown(const QString& path) { return Printable(path.toStdString(), SIZE_MAX); }

// A picture from a file, or an error text.
std::optional<QImage> ReadPicture(const QString& path, std::string& error) {
  QImageReader reader(path);
  QImage image = reader.read();
  if (image.isNull()) {
    error = Shown(path) + ": cannot read the picture: " + reader.errorString().toStdString();
    return std::nullopt;
  }
  return image;
}

int Compare(const QString& pathA, const QString& pathB, bool maskText, double threshold,
            const std::optional<QString>& diffPath) {
  std::string error;
  const std::optional<QImage> a = ReadPicture(pathA, error);
  if (!a) return Fail(error, 2);
  const std::optional<QImage> b = ReadPicture(pathB, error);
  if (!b) return Fail(error, 2);
  if (a->size() != b->size()) {
    return Fail(Shown(pathA) + " is " + std::to_string(a->width()) + " x " +
                    std::to_string(a->height()) + " pixels, " + Shown(pathB) + " " +
                    std::to_string(b->width()) + " x " + std::to_string(b->height()),
                2);
  }
  std::vector<QRect> mask;
  if (maskText) {
    const QSize window(tarnwick::kForm1ClientWidth / tarnwick::kTwipsPerPixel,
                       tarnwick::kForm1ClientHeight / tarnwick::kTwipsPerPixel);
    if (a->size() != window) {
      return Fail("--mask-text: the texts' places are those of the window at " +
                      std::to_string(window.width()) + " x " + std::to_string(window.height()) +
                      " pixels; the pictures are " + std::to_string(a->width()) + " x " +
                      std::to_string(a->height()),
                  2);
    }
    mask = tarnwick::window_picture::TextRectangles();
  }
  const auto result = tarnwick::window_picture::ComparePictures(*a, *b, mask);
  if (diffPath) {
    const QImage diff = tarnwick::window_picture::DifferenceImage(*a, *b, mask);
    if (!diff.save(*diffPath, "PNG")) return Fail(Shown(*diffPath) + ": cannot write", 2);
  }
  std::puts(tarnwick::window_picture::ComparisonLine(result, maskText).toUtf8().constData());
  if (std::fflush(stdout) != 0) return Fail("writing the output failed", 2);
  return result.Percent() <= threshold ? 0 : 1;
}

int Picture(const std::string& scenarioPath, const std::string& tickText, const QString& out) {
  std::ifstream file(scenarioPath);
  if (!file) {
    return Fail(Printable(scenarioPath, SIZE_MAX) + ": cannot open: " + std::strerror(errno), 1);
  }
  tarnwick::Scenario scenario;
  if (const tarnwick::ParseError error = tarnwick::ParseScenario(file, scenario); !error.message.empty()) {
    return Fail(Printable(scenarioPath, SIZE_MAX) + ":" + std::to_string(error.line) + ": " +
                    error.message,
                1);
  }
  if (file.bad()) return Fail(Printable(scenarioPath, SIZE_MAX) + ": cannot read", 1);
  std::int64_t tick = 0;
  const std::int64_t last = scenario.ticks.value_or(INT64_MAX);
  if (auto message = tarnwick::ParseInteger(tickText, 0, last, tick); !message.empty()) {
    return UsageError("TICK: " + message +
                      (scenario.ticks ? " (the scenario runs " + std::to_string(last) + " ticks)"
                                      : std::string()));
  }

  tarnwick::ui::Form1 form;
  form.Load();
  form.Timer1().stop();
  form.show();
  // No control holds the keyboard focus, as on a page just opened: a focus
  // frame would be one more difference that is not the window's drawing.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  tarnwick::window_picture::PlayToTick(form, scenario, tick);
  const QImage picture = tarnwick::window_picture::GrabWindow(form);
  const QSize window(tarnwick::kForm1ClientWidth / tarnwick::kTwipsPerPixel,
                     tarnwick::kForm1ClientHeight / tarnwick::kTwipsPerPixel);
  if (picture.size() != window) {
    // A platform that scales the window (a high-DPI screen) gives more pixels
    // than the window has: such a picture compares with nothing.
    return Fail("the window was drawn at " + std::to_string(picture.width()) + " x " +
                    std::to_string(picture.height()) + " pixels, not " +
                    std::to_string(window.width()) + " x " + std::to_string(window.height()) +
                    ": the platform scales it (QT_QPA_PLATFORM=offscreen does not)",
                1);
  }
  if (!picture.save(out, "PNG")) return Fail(Shown(out) + ": cannot write the picture", 1);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  bool compare = false, maskText = false;
  std::optional<std::string> thresholdText, diffText;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::optional<std::string>& into) {
      if (into) return UsageError(std::string(arg) + " is given twice");
      if (i + 1 >= argc) return UsageError(std::string(arg) + " needs a value");
      into = argv[++i];
      return 0;
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    } else if (arg == "--version") {
      std::fputs("tarnwick-window-picture " TARNWICK_VERSION "\n", stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    } else if (arg == "--compare") {
      compare = true;
    } else if (arg == "--mask-text") {
      maskText = true;
    } else if (arg == "--threshold") {
      if (int status = value(thresholdText)) return status;
    } else if (arg == "--diff") {
      if (int status = value(diffText)) return status;
    } else if (arg.size() > 1 && arg.starts_with("-")) {
      return UsageError("unknown option " + Printable(std::string(arg), SIZE_MAX));
    } else {
      positional.emplace_back(arg);
    }
  }
  if (!compare && (maskText || thresholdText || diffText)) {
    return UsageError("--mask-text, --threshold and --diff go with --compare");
  }
  if (compare && positional.size() != 2) return UsageError("--compare takes two pictures");
  if (!compare && positional.size() != 3) {
    return UsageError("give SCENARIO TICK OUT.png, or --compare A.png B.png");
  }
  double threshold = 0;
  if (thresholdText) {
    char* end = nullptr;
    errno = 0;
    threshold = std::strtod(thresholdText->c_str(), &end);
    if (thresholdText->empty() || *end != '\0' || errno != 0 || !(threshold >= 0 && threshold <= 100)) {
      return UsageError("--threshold: \"" + Printable(*thresholdText) + "\" is not a share in % from 0 to 100");
    }
  }
  for (const std::string& path : positional) {
    if (path.empty()) return UsageError("a file name is empty");
  }

  // A picture at one device pixel per logical pixel, with no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  for (const char* scaling : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_SCALE_FACTOR_ROUNDING_POLICY"}) {
    qunsetenv(scaling);
  }
  previousHandler = qInstallMessageHandler(FilterMessages);
  tarnwick::ui::PrepareEnvironment();
  QApplication app(argc, argv);
  tarnwick::ui::ConfigureApplication(app);  // says so itself if a face is missing

  if (compare) {
    return Compare(QString::fromStdString(positional[0]), QString::fromStdString(positional[1]),
                   maskText, threshold,
                   diffText ? std::optional<QString>(QString::fromStdString(*diffText)) : std::nullopt);
  }
  return Picture(positional[0], positional[1], QString::fromStdString(positional[2]));
}
