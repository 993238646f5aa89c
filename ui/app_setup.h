// Application-wide look: the classic Windows style and one 8-point face for
// every caption and text, and telling the user when a face is missing.
#pragma once

#include <QString>
#include <span>
#include <string>
#include <vector>

class QApplication;

namespace tarnwick::ui {

// A face the program asks for by name, and the Debian package that
// installs it.
struct FontFace {
  const char* family;
  const char* package;
};

// The interface face. The layout was drawn for the classic 8-point dialog
// face, which is narrow. At 11 px (8 pt at 96 dots per inch) the strings
// "50 ( 0 )", "Adjust sliders at", "Press buttons to", "controller",
// "0123456789" and "97.48943" take 280 px in the classic face, 345 px in
// Liberation Sans (three captions then lose words) and 283 px in Liberation
// Sans Narrow, which has the same 12 px line and, being scalable, stays
// sharp at any scale.
inline constexpr FontFace kInterfaceFace = {"Liberation Sans Narrow", "fonts-liberation"};
// The chart texts' face (Arial's metrics), drawn by the chart renderer.
inline constexpr FontFace kChartFace = {"Liberation Sans", "fonts-liberation2"};

// Call before QApplication is created: text sized for 96 dots per inch.
void PrepareEnvironment();
// Sets look (ApplyLook) and font. Returns false when a face was not found,
// after telling the user (ReportMissingFaces): Qt would substitute silently
// and the captions no longer fit their places.
bool ConfigureApplication(QApplication& app, const QString& requestedStyle = {});

// The widget style the user asked for: the value of -style (`commandLine`,
// as ParseCommandLine read it), else QT_STYLE_OVERRIDE, else empty.
QString RequestedStyle(const std::string& commandLineStyle);
// The style the user asked for when Qt has it (names as for -style, in any
// case), else the classic Windows look the window was drawn for; and left
// to right whatever -reverse or the language says: the window is a fixed
// picture of a plant, whose bars, arrows and captions read only that way.
// Returns false, after one line on stderr, when the requested style is
// unknown.
bool ApplyLook(QApplication& app, const QString& requestedStyle);

// The faces of `faces` that are not installed.
std::vector<FontFace> MissingFaces(std::span<const FontFace> faces);
// What the user is told: which faces are missing, what goes wrong, and
// which packages to install.
QString MissingFacesMessage(const std::vector<FontFace>& missing);
// Says it where the user sees it: one line on stderr at once, and a message
// box (named "MissingFonts") as soon as the event loop runs, that is over
// the windows opened before it. The box is not modal and does not keep the
// program running once the windows are closed.
void ReportMissingFaces(const std::vector<FontFace>& missing);

}  // namespace tarnwick::ui
