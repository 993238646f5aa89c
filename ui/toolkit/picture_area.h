// A picture area: a persistent image buffer the trend and the charts draw
// on (it survives the window being covered), a single sunken border, and a
// click signal. Implements the Canvas of the core. A drawing that repeats
// the one on the screen stroke for stroke (a chart whose operating point
// has not moved) asks for no repaint.
#pragma once

#include <QFrame>
#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/canvas.h"
#include "ui/toolkit/click_tracker.h"

namespace tarnwick::ui {

class PictureArea : public QFrame, public Canvas {
  Q_OBJECT
 public:
  PictureArea(QWidget* parent, Colour background, bool border);
  ~PictureArea() override;

  // Canvas, in pixels of the inner area.
  double InnerWidth() const override { return contentsRect().width(); }
  double InnerHeight() const override { return contentsRect().height(); }
  void Clear() override;
  void SetLineWidth(int pixels) override;
  void DrawLine(float x1, float y1, float x2, float y2, Colour colour) override;
  void SetBackground(const BackgroundDrawing& drawing) override;

  // Renders a background drawing over an image of the inner area in device
  // pixels. The window that owns the charts sets it: the toolkit does not
  // know what a drawing holds. Without one, SetBackground only clears.
  using BackgroundRenderer = std::function<QImage(const BackgroundDrawing& drawing, QSize logicalSize,
                                                  qreal devicePixelRatio, Colour background)>;
  void SetBackgroundRenderer(BackgroundRenderer renderer) { renderer_ = std::move(renderer); }
  // The persistent image, device pixels (for tests and benchmarks).
  const QImage& Image();
  // Paints on the persistent image with a painter of its own (the banner).
  void Paint(const std::function<void(QPainter&, QSizeF innerSize)>& paint);
  // Completes pending drawing and closes the painter, which otherwise stays
  // open on the image from one tick to the next.
  void Flush();
  // Ends a drawing: asks for a repaint if it differs from the one on the
  // screen and has not asked yet (a drawing that stopped short of the last
  // one). The window calls it after each tick and each chart redraw; a new
  // drawing (Clear, SetBackground) does it as well.
  void Present();

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPainter& Painter();
  const QPen& PenFor(Colour colour);
  void EnsureUnshared();
  void DrawPendingLines();
  void EnsureBuffer();

  Colour background_;
  QImage buffer_;
  // Open on buffer_ from the first line until the buffer changes size or
  // Flush() (a painter costs allocations to open; a tick opens none).
  std::unique_ptr<QPainter> painter_;
  // One pen per colour and width drawn so far: setting a kept pen shares
  // it, where changing a pen's colour would allocate.
  struct KeptPen {
    Colour colour;
    int width;
    QPen pen;
  };
  std::vector<KeptPen> pens_;
  int lineWidth_ = 1;
  Colour penColour_ = 0;
  bool penChanged_ = true;  // the painter has not got the pen for lineWidth_ and penColour_ yet
  std::vector<QLineF> pendingLines_;  // drawn with the present pen at the next change or flush
  // What a drawing did since its Clear or SetBackground, stroke by stroke,
  // to tell a repeat of the drawing on the screen from a change.
  struct Stroke {
    const BackgroundDrawing* background;  // the drawing's start; null for Clear and lines
    float x1, y1, x2, y2;
    Colour colour;
    int width;
    bool operator==(const Stroke&) const = default;
  };
  void BeginDrawing(const BackgroundDrawing* background);
  void Record(const Stroke& stroke);
  // A change that cannot be compared (the banner, a new size): repaint.
  void Invalidate();
  std::vector<Stroke> shown_;    // the drawing on the screen (or asked for)
  std::vector<Stroke> drawing_;  // the drawing in progress
  bool repeating_ = false;       // drawing_ so far repeats the start of shown_, no repaint asked
  ClickTracker click_;
  BackgroundRenderer renderer_;
  // The last background rendered, kept for its size: a redraw copies it.
  const BackgroundDrawing* cachedDrawing_ = nullptr;
  QImage cachedBackground_;
};

}  // namespace tarnwick::ui
