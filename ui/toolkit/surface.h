// A container: the window surface or a frame. It paints its drawn elements
// (labels, lines, shapes) itself, in stacking order, so that its windowed
// children (frames, text boxes, pictures, scroll bars, buttons), which are
// child widgets, always lie above them and are clipped to it.
#pragma once

#include <QBrush>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "base/colour.h"
#include "ui/toolkit/click_tracker.h"

namespace tarnwick::ui {

enum class DrawnKind { Label, Line, Shape };

// One drawn element. Geometry in twips of the container; a label's top and
// height may be fractional (the bars), a line's are its end points.
struct DrawnElement {
  QString name;
  DrawnKind kind = DrawnKind::Label;
  double left = 0, top = 0, width = 0, height = 0;  // a line: x1, y1, x2, y2
  Colour colour = 0;       // line, outline or caption colour
  Colour background = 0;   // label fill
  int lineWidth = 1;       // pixels
  bool visible = true;
  bool border = false;     // label: single sunken border
  bool centred = false;    // label caption
  bool circle = false;     // shape: circle inscribed in the square
  bool insideOutline = false;  // shape: outline drawn inside the rectangle
  QString caption;
};

class Surface : public QWidget {
  Q_OBJECT
 public:
  enum class ClickPolicy {
    // The window: a click on it, or on a line or shape drawn on it, is a
    // click. The surface keeps the layout's size, so an enlarged window
    // shows its parent's grey beyond it: a click there is a click on the
    // window surface too.
    Surface,
    Swallow,  // a frame: clicks on it and on anything drawn in it do nothing
  };

  Surface(QWidget* parent, Colour background, bool etchedBorder, ClickPolicy policy);

  // Adds a drawn element on top of those added before.
  DrawnElement& AddDrawn(const DrawnElement& element);
  // Reorders the drawn elements, bottom first; names not listed keep their
  // relative order beneath the listed ones.
  void SetStacking(const std::vector<QString>& topToBottom);
  const std::vector<std::unique_ptr<DrawnElement>>& Drawn() const { return drawn_; }
  // Repaints the part of the surface an element covers (before and after a change).
  void RepaintElement(const DrawnElement& element);

  // The topmost visible drawn element at a point in pixels, or nullptr.
  const DrawnElement* DrawnAt(QPoint point) const;

 signals:
  void clicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QRect PixelBounds(const DrawnElement& element) const;
  void PaintDrawn(QPainter& painter, const DrawnElement& element);
  // The pen or brush of a colour, made at its first use and kept: setting a
  // kept one shares it, where making one allocates.
  const QPen& PenFor(Colour colour, int width, Qt::PenCapStyle cap, Qt::PenJoinStyle join);
  const QBrush& BrushFor(Colour colour);

  Colour background_;
  bool etchedBorder_;
  ClickPolicy policy_;
  ClickTracker click_;
  std::vector<std::unique_ptr<DrawnElement>> drawn_;  // bottom first
  QBrush backgroundBrush_;
  QPalette borderPalette_;  // the labels' sunken borders
  QPalette etchPalette_;    // the frame's etched border
  struct KeptPen {
    Colour colour;
    int width;
    Qt::PenCapStyle cap;
    Qt::PenJoinStyle join;
    QPen pen;
  };
  struct KeptBrush {
    Colour colour;
    QBrush brush;
  };
  std::vector<KeptPen> pens_;
  std::vector<KeptBrush> brushes_;
};

}  // namespace tarnwick::ui
