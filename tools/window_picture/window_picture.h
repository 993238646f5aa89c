// The main window as a picture: a scenario played through the window's own
// handlers tick by tick, without its timer, and the window grabbed at one
// tick; and the comparison of two such pictures pixel by pixel, with the
// window's texts left out (their anti-aliasing may differ between renderers
// while every line, shape, frame, bar, pen and crosshair must not).
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "lab/scenario.h"
#include "ui/form1.h"

namespace tarnwick::window_picture {

// Applies one scenario event as the operator's action on the window: a
// completed slider change, a thumb held or let go, a button clicked. The
// window's own signal handlers do the rest, as they do for the mouse.
void ApplyEvent(ui::Form1& form, const ScenarioEvent& event);

// Plays ticks 1..`tick` of the scenario on a loaded window: before each
// tick its events, then the tick itself, called directly (the timer is
// stopped and stays so), so the result does not depend on the clock.
void PlayToTick(ui::Form1& form, const Scenario& scenario, std::int64_t tick);

// The whole window as it is painted now, at one device pixel per logical
// pixel (992 x 734), in 32-bit RGB.
QImage GrabWindow(ui::Form1& form);

// The rectangles of the window's texts, in window pixels: every label with
// a caption, text box and button (their place from the layout rows; text
// boxes and buttons inside their 3-D edge, which is drawn like a frame),
// the banner's two lines and the charts' axis texts (each where the
// renderer puts its ink, two pixels wider all round).
std::vector<QRect> TextRectangles();

// How two pictures of the same size differ, counting only pixels outside
// `mask` (any number of rectangles, overlaps counted once).
struct PixelComparison {
  std::int64_t differing = 0;  // pixels whose colour differs, outside the mask
  std::int64_t compared = 0;   // pixels outside the mask
  double Percent() const { return compared ? 100.0 * differing / compared : 0.0; }
};
// `a` and `b` must be of the same size. Colours are compared as RGB; alpha
// is ignored (a browser's screenshot may carry it).
PixelComparison ComparePictures(const QImage& a, const QImage& b, std::span<const QRect> mask);

// A picture for a person: pixels that agree are shown pale, differing ones
// outside the mask red, differing ones inside it orange, the masked areas
// tinted blue.
QImage DifferenceImage(const QImage& a, const QImage& b, std::span<const QRect> mask);

// "N of M pixels differ outside text (P %)", or without a mask
// "N of M pixels differ (P %)"; P with three decimals, whatever the locale.
QString ComparisonLine(const PixelComparison& result, bool masked);

}  // namespace tarnwick::window_picture
