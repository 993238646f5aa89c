// Container painting and click routing.
#include "ui/toolkit/surface.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <qdrawutil.h>

#include "ui/toolkit/twips.h"

namespace tarnwick::ui {

namespace {

// The colour the 3-D border shades derive from (the classic button face).
constexpr Colour kBorderFace = Rgb(192, 192, 192);

int Px(double twips) { return static_cast<int>(std::lround(TwipsToPixels(twips))); }

// A label's or shape's rectangle in whole pixels (edges rounded apart).
QRect BoxPixels(const DrawnElement& e) {
  const int x1 = Px(e.left), y1 = Px(e.top);
  return QRect(x1, y1, Px(e.left + e.width) - x1, Px(e.top + e.height) - y1);
}

}  // namespace

Surface::Surface(QWidget* parent, Colour background, bool etchedBorder, ClickPolicy policy)
    : QWidget(parent),
      background_(background),
      etchedBorder_(etchedBorder),
      policy_(policy),
      backgroundBrush_(ToQColor(background)),
      borderPalette_(ToQColor(kBorderFace)),
      etchPalette_(ToQColor(background)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  pens_.reserve(16);
  brushes_.reserve(16);
  setAutoFillBackground(false);
  if (policy_ == ClickPolicy::Surface && parent) parent->installEventFilter(this);
}

DrawnElement& Surface::AddDrawn(const DrawnElement& element) {
  drawn_.push_back(std::make_unique<DrawnElement>(element));
  return *drawn_.back();
}

void Surface::SetStacking(const std::vector<QString>& topToBottom) {
  auto rank = [&](const std::unique_ptr<DrawnElement>& e) {
    const auto it = std::find(topToBottom.begin(), topToBottom.end(), e->name);
    // Listed elements rank by their place; the unlisted lie beneath them.
    return it == topToBottom.end() ? -1 : static_cast<int>(topToBottom.end() - it);
  };
  std::stable_sort(drawn_.begin(), drawn_.end(),
                   [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
}

QRect Surface::PixelBounds(const DrawnElement& e) const {
  if (e.kind == DrawnKind::Line) {
    const QRectF span = QRectF(QPointF(TwipsToPixels(e.left), TwipsToPixels(e.top)),
                               QPointF(TwipsToPixels(e.width), TwipsToPixels(e.height)))
                            .normalized();
    const int grow = e.lineWidth + 2;
    return span.toAlignedRect().adjusted(-grow, -grow, grow, grow);
  }
  return BoxPixels(e).adjusted(-e.lineWidth, -e.lineWidth, e.lineWidth, e.lineWidth);
}

void Surface::RepaintElement(const DrawnElement& element) { update(PixelBounds(element)); }

const DrawnElement* Surface::DrawnAt(QPoint point) const {
  // Lines and shapes take no clicks; only labels catch them.
  for (auto it = drawn_.rbegin(); it != drawn_.rend(); ++it) {
    const DrawnElement& e = **it;
    if (e.visible && e.kind == DrawnKind::Label && BoxPixels(e).contains(point)) return &e;
  }
  return nullptr;
}

const QPen& Surface::PenFor(Colour colour, int width, Qt::PenCapStyle cap, Qt::PenJoinStyle join) {
  for (const KeptPen& kept : pens_) {
    if (kept.colour == colour && kept.width == width && kept.cap == cap && kept.join == join) return kept.pen;
  }
  QPen pen(ToQColor(colour));
  pen.setWidth(width);
  pen.setCapStyle(cap);
  pen.setJoinStyle(join);
  pens_.push_back({colour, width, cap, join, pen});
  return pens_.back().pen;
}

const QBrush& Surface::BrushFor(Colour colour) {
  for (const KeptBrush& kept : brushes_) {
    if (kept.colour == colour) return kept.brush;
  }
  brushes_.push_back({colour, QBrush(ToQColor(colour))});
  return brushes_.back().brush;
}

void Surface::PaintDrawn(QPainter& painter, const DrawnElement& e) {
  switch (e.kind) {
    case DrawnKind::Label: {
      const QRect box = BoxPixels(e);
      if (box.isEmpty()) return;
      painter.fillRect(box, BrushFor(e.background));
      QRect textBox = box;
      if (e.border) {
        // Single sunken border in the system's 3-D colours, whatever the
        // fill: shadow above and left, highlight below and right.
        qDrawShadePanel(&painter, box, borderPalette_, true, 1, nullptr);
        textBox = box.adjusted(1, 1, -1, -1);
      }
      if (!e.caption.isEmpty()) {
        painter.save();
        painter.setClipRect(textBox);
        painter.setPen(PenFor(e.colour, 1, Qt::SquareCap, Qt::BevelJoin));
        const int align = Qt::AlignTop | Qt::TextWordWrap |
                          (e.centred ? Qt::AlignHCenter : Qt::AlignLeft);
        painter.drawText(textBox, align, e.caption);
        painter.restore();
      }
      return;
    }
    case DrawnKind::Line: {
      painter.setPen(PenFor(e.colour, e.lineWidth, e.lineWidth > 1 ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin));
      painter.drawLine(QPointF(TwipsToPixels(e.left), TwipsToPixels(e.top)),
                       QPointF(TwipsToPixels(e.width), TwipsToPixels(e.height)));
      return;
    }
    case DrawnKind::Shape: {
      QRect box = BoxPixels(e);
      if (e.circle) {
        const int side = std::min(box.width(), box.height());
        box = QRect(box.x() + (box.width() - side) / 2, box.y() + (box.height() - side) / 2,
                    side, side);
      }
      painter.setPen(PenFor(e.colour, e.lineWidth, Qt::SquareCap, Qt::MiterJoin));
      painter.setBrush(Qt::NoBrush);
      // The outline is centred on the boundary, or lies wholly inside it.
      QRectF outline = QRectF(box).adjusted(0, 0, -1, -1);
      if (e.insideOutline) {
        const double inset = (e.lineWidth - 1) / 2.0;
        outline = outline.adjusted(inset, inset, -inset, -inset);
      }
      if (e.circle) {
        painter.drawEllipse(outline);
      } else {
        painter.drawRect(outline);
      }
      return;
    }
  }
}

void Surface::paintEvent(QPaintEvent* event) {
  // Only what lies in the area to repaint: a moving bar repaints its own
  // strip, not the whole diagram. The pens, brushes and palettes are made
  // once and shared, so a repaint allocates none of them.
  const QRegion& dirty = event->region();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const QRect& part : dirty) painter.fillRect(part, backgroundBrush_);
  for (const auto& element : drawn_) {
    if (element->visible && dirty.intersects(PixelBounds(*element))) PaintDrawn(painter, *element);
  }
  if (etchedBorder_ && !rect().adjusted(2, 2, -2, -2).contains(event->rect())) {
    // The thin etched rectangle of a bordered frame.
    qDrawShadeRect(&painter, rect(), etchPalette_, true, 1, 0);
  }
}

bool Surface::eventFilter(QObject* watched, QEvent* event) {
  // The parent's own area beyond this surface: the window enlarged past
  // the layout. Its clicks count as clicks on the bare surface. (Events
  // from the surface's children never reach the parent: the surface and
  // its frames take every mouse event.)
  if (watched != parentWidget()) return false;
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
      type != QEvent::MouseButtonRelease) {
    return false;
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (type == QEvent::MouseButtonRelease) {
    if (click_.Release(mouse, parentWidget()->rect())) emit clicked();
  } else if (!geometry().contains(mouse->position().toPoint())) {
    click_.Press(mouse);
  } else {
    return false;
  }
  return true;
}

void Surface::mousePressEvent(QMouseEvent* event) { click_.Press(event); }

void Surface::mouseReleaseEvent(QMouseEvent* event) {
  if (!click_.Release(event, rect()) || policy_ != ClickPolicy::Surface) return;
  if (DrawnAt(event->position().toPoint())) return;  // a label swallows the click
  emit clicked();
}

}  // namespace tarnwick::ui
