// Tarnwick: the PID level control demonstration.
#include <QApplication>
#include <QByteArray>
#include <QFileDialog>
#include <QMessageBox>
#include <QShortcut>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>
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

// Connects to the X display and leaves again. A server that answers but
// refuses the connection (no or the wrong authorization cookie) gives a
// reason, which libxcb writes straight to standard error: standard error
// goes to a memory file meanwhile, so that the reason can be told in the
// program's own one line. Empty `refusal` and false: nobody answers there.
bool ConnectOnce(const std::string& display, std::string& refusal) {
  const int saved = dup(STDERR_FILENO);
  const int capture = memfd_create("tarnwick-display-check", MFD_CLOEXEC);
  const bool capturing = saved >= 0 && capture >= 0 && dup2(capture, STDERR_FILENO) >= 0;
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const bool connected = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  if (capturing) {
    dup2(saved, STDERR_FILENO);
    char text[300];
    const ssize_t length = pread(capture, text, sizeof text, 0);
    // The reason is the server's text: shown on one line, at most 200
    // characters, with anything but printable ASCII (escape sequences
    // included) turned into a space.
    for (ssize_t i = 0; i < length && refusal.size() < 200; ++i) {
      const char c = text[i] >= 0x20 && text[i] < 0x7f ? text[i] : ' ';
      if (c != ' ' || (!refusal.empty() && refusal.back() != ' ')) refusal += c;
    }
    while (!refusal.empty() && refusal.back() == ' ') refusal.pop_back();
  }
  if (capture >= 0) close(capture);
  if (saved >= 0) close(saved);
  return connected;
}

// Qt's xcb plug-in aborts the program when the display does not answer;
// try it first so that a stale or wrong DISPLAY, or a server that refuses
// the connection, gets one plain line.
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
  std::string refusal;
  if (ConnectOnce(display, refusal)) return true;
  if (!refusal.empty()) {
    std::fprintf(stderr, "tarnwick: display %s refused the connection: %s\n", display.c_str(),
                 refusal.c_str());
  } else {
    std::fprintf(stderr,
                 "tarnwick: cannot open display %s (no X server answers there); without a "
                 "screen run it as: xvfb-run -a %s\n",
                 display.c_str(), program);
  }
  return false;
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
  // Ctrl+S saves the run so far: to the --save-run file, or where asked.
  QShortcut save(QKeySequence::Save, &form);
  QObject::connect(&save, &QShortcut::activated, &form, [&form, &commandLine] {
    std::string path = commandLine.saveRun;
    if (path.empty()) {
      path = QFileDialog::getSaveFileName(&form, QStringLiteral("Save the run as a scenario"),
                                          QStringLiteral("tarnwick-run.txt"),
                                          QStringLiteral("Scenario (*.txt)"))
                 .toStdString();
      if (path.empty()) return;
    }
    const std::string error = form.SaveRun(path, tarnwick::ui::CsvBeside(path));
    if (!error.empty()) {
      QMessageBox::warning(&form, QStringLiteral("Tarnwick"), QString::fromStdString(error));
      std::fprintf(stderr, "tarnwick: %s\n", error.c_str());
    }
  });
  form.Load();
  form.show();
  // The program ends when its last window closes: an open description
  // window outlives the main window.
  const int status = app.exec();
  if (!commandLine.saveRun.empty()) {
    const std::string error = form.SaveRun(commandLine.saveRun, tarnwick::ui::CsvBeside(commandLine.saveRun));
    if (!error.empty()) {
      std::fprintf(stderr, "tarnwick: %s\n", error.c_str());
      return 1;
    }
  }
  return status;
}
