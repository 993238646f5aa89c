// The charts' background drawings rendered with QPainter.
#include "ui/chart_background_renderer.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/toolkit/twips.h"

namespace tarnwick::ui {

// Grid units are stretched over the image, so the drawing fills the area whatever its size. Each
// item is painted in list order, so a later item covers an earlier one where they overlap.
QImage RenderBackground(const BackgroundDrawing& drawing, QSize logicalSize,
                        qreal devicePixelRatio, Colour background) {
  // The image is in device pixels: 300 x 200 logical at ratio 1.5 gives 450 x 300. With the ratio
  // set on it, the painter still works in logical pixels.
  QImage image((QSizeF(logicalSize) * devicePixelRatio).toSize(), QImage::Format_RGB32);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(ToQColor(background));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  // sx and sy take grid units to logical pixels: a grid 600 units wide shown 300 px wide gives sx
  // = 0.5.
  const double sx = logicalSize.width() / static_cast<double>(drawing.gridWidth);
  const double sy = logicalSize.height() / static_cast<double>(drawing.gridHeight);
  auto map = [&](float x, float y) { return QPointF(x * sx, y * sy); };
  for (const DrawingItem& item : drawing.items) {
    const QColor colour = ToQColor(item.colour);
    switch (item.kind) {
      case DrawingItemKind::Panel:
        painter.fillRect(QRectF(map(item.x1, item.y1), map(item.x2, item.y2)), colour);
        break;
      case DrawingItemKind::Line: {
        QPen pen(colour, 0);  // cosmetic: one device pixel at any scale
        painter.setPen(pen);
        painter.drawLine(map(item.x1, item.y1), map(item.x2, item.y2));
        break;
      }
      case DrawingItemKind::Text: {
        QFont font(QStringLiteral("Liberation Sans"));
        // The em height is scaled by the vertical factor and rounded, with at least 1 px so a tiny
        // area still gets a usable font. An em of 24 units at sy = 0.5 gives 12 px.
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(item.emHeight * sy))));
        font.setBold(item.bold);
        painter.setFont(font);
        painter.setPen(colour);
        const int align = Qt::AlignVCenter | (item.align == TextAlign::Left    ? Qt::AlignLeft
                                              : item.align == TextAlign::Right ? Qt::AlignRight
                                                                               : Qt::AlignHCenter);
        const QRectF cell(map(item.x1, item.y1), map(item.x2, item.y2));
        if (!item.upward) {
          // With TextDontClip, text longer than its cell is still aligned to the cell but runs
          // past its edges instead of being cut.
          painter.drawText(cell, align | Qt::TextDontClip, QString::fromUtf8(item.text));
        } else {
          // Reads upward from the cell's bottom-left corner.
          painter.save();
          painter.translate(cell.left(), cell.bottom());
          painter.rotate(-90);
          // After the turn, x runs up the screen and y to the right. The box is therefore the
          // cell's height long and its width deep.
          painter.drawText(QRectF(0, 0, cell.height(), cell.width()), align | Qt::TextDontClip,
                           QString::fromUtf8(item.text));
          painter.restore();
        }
        break;
      }
    }
  }
  return image;
}

}  // namespace tarnwick::ui
