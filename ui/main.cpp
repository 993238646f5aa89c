// Tarnwick: the PID level control demonstration.
#include <QApplication>
#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <xcb/xcb.h>

#include "ui/app_setup.h"
#include "ui/command_line.h"
#include "ui/form1.h"
#include "ui/form2.h"

namespace {

// Whether Qt will open an X display: -platform, else QT_QPA_PLATFORM, else
// the default, which is xcb unless a Wayland session offers its own.
bool UsesX11(const tarnwick::ui::CommandLine& commandLine) {
  std::string platform = commandLine.platform;
  if (platform.empty()) platform = qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
  if (platform.empty()) {
    return !(qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
             qEnvironmentVariable("XDG_SESSION_TYPE") == QStringLiteral("wayland"));
  }
  // "xcb", "xcb:option", or a fall-back list "xcb;offscreen": the first counts.
  return platform.compare(0, 3, "xcb") == 0 &&
         (platform.size() == 3 || platform[3] == ':' || platform[3] == ';');
}

// Qt's xcb plug-in aborts the program when the display does not answer;
// try it first so that a stale or wrong DISPLAY gets one plain line.
bool CheckDisplay(const tarnwick::ui::CommandLine& commandLine, const char* program) {
  const std::string display =
      commandLine.display.empty() ? qEnvironmentVariable("DISPLAY").toStdString()
                                  : commandLine.display;
  if (display.empty()) {
    std::fprintf(stderr,
                 "tarnwick: no display (DISPLAY is not set); without a screen run it as: "
                 "xvfb-run -a %s\n",
                 program);
    return false;
  }
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const bool answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  if (!answers) {
    std::fprintf(stderr,
                 "tarnwick: cannot open display %s (no X server answers there); without a "
                 "screen run it as: xvfb-run -a %s\n",
                 display.c_str(), program);
  }
  return answers;
}

// Without XDG_RUNTIME_DIR (a bare X session, ssh, a container) Qt warns on
// every start and then uses a private directory of its own, which is all
// this program needs: keep that warning from the student. A style name Qt
// does not know is told in one line of the program's own (ApplyLook), not
// also in Qt's two. Pass all others.
QtMessageHandler previousHandler = nullptr;
void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && (text.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set")) ||
                               text.startsWith(QStringLiteral("QApplication: invalid style override")))) {
    return;
  }
  if (previousHandler) previousHandler(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
  const tarnwick::ui::CommandLine commandLine = tarnwick::ui::ParseCommandLine(argc, argv);
  switch (commandLine.action) {
    case tarnwick::ui::StartAction::Help: std::fputs(tarnwick::ui::kUsage, stdout); return 0;
    case tarnwick::ui::StartAction::Version: std::puts("tarnwick " TARNWICK_VERSION); return 0;
    case tarnwick::ui::StartAction::BadUsage:
      std::fprintf(stderr, "tarnwick: %s\nTry 'tarnwick --help' for more information.\n",
                   commandLine.message.c_str());
      return 2;
    case tarnwick::ui::StartAction::Run: break;
  }
  if (UsesX11(commandLine) && !CheckDisplay(commandLine, argv[0])) return 1;

  previousHandler = qInstallMessageHandler(FilterMessages);
  tarnwick::ui::PrepareEnvironment();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarnwick"));
  // The style the user asked for (-style, QT_STYLE_OVERRIDE) or the classic
  // one; tells the user itself if a font is missing.
  tarnwick::ui::ConfigureApplication(app, tarnwick::ui::RequestedStyle(commandLine.style));
  tarnwick::ui::Form1 form;
  form.showDescriptionWindow = tarnwick::ui::ShowDescriptionWindow;
  form.Load();
  form.show();
  // The program ends when its last window closes: an open description
  // window outlives the main window.
  return app.exec();
}
