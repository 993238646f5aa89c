// Picture areas on a persistent image buffer.
#include "ui/toolkit/picture_area.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QWindow>

#include "ui/toolkit/twips.h"

namespace tarnwick::ui {

PictureArea::PictureArea(QWidget* parent, Colour background, bool border)
    : QFrame(parent), background_(background) {
  if (border) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);  // 2 px sunken edge
  } else {
    setFrameStyle(QFrame::NoFrame);
  }
  setAttribute(Qt::WA_OpaquePaintEvent);
  pen_.setWidth(1);
  pen_.setCapStyle(Qt::FlatCap);
  pendingLines_.reserve(512);
}

PictureArea::~PictureArea() { Flush(); }

void PictureArea::EnsureBuffer() {
  const qreal ratio = devicePixelRatioF();
  const QSize device = (QSizeF(contentsRect().size()) * ratio).toSize();
  if (!buffer_.isNull() && buffer_.size() == device && buffer_.devicePixelRatio() == ratio) return;
  Flush();
  QImage fresh(device, QImage::Format_RGB32);
  fresh.setDevicePixelRatio(ratio);
  fresh.fill(ToQColor(background_));
  if (!buffer_.isNull()) {
    QPainter copy(&fresh);
    copy.drawImage(0, 0, buffer_);
  }
  buffer_ = fresh;
}

QPainter& PictureArea::Painter() {
  if (!painter_) {
    EnsureBuffer();
    painter_ = std::make_unique<QPainter>(&buffer_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    penChanged_ = true;
    update();  // whatever is drawn until the next paint shows then
  }
  return *painter_;
}

void PictureArea::Flush() {
  DrawPendingLines();
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
}

const QImage& PictureArea::Image() {
  Flush();
  EnsureBuffer();
  return buffer_;
}

void PictureArea::Paint(const std::function<void(QPainter&, QSizeF)>& paint) {
  DrawPendingLines();
  QPainter& painter = Painter();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  paint(painter, QSizeF(contentsRect().size()));
  painter.restore();
  update();
}

void PictureArea::Clear() {
  Flush();
  EnsureBuffer();
  buffer_.fill(ToQColor(background_));
  update();
}

void PictureArea::SetLineWidth(int pixels) {
  if (pen_.width() == pixels) return;
  DrawPendingLines();
  pen_.setWidth(pixels);
  penChanged_ = true;
}

void PictureArea::DrawLine(float x1, float y1, float x2, float y2, Colour colour) {
  // A trend redraw is 4000 segments in ten colours: lines of one pen are
  // collected and drawn together; the pen is set only when it changes.
  QPainter& painter = Painter();  // a new painter starts with no pen of ours
  if (penChanged_ || colour != penColour_) {
    DrawPendingLines();
    pen_.setColor(ToQColor(colour));
    penColour_ = colour;
    painter.setPen(pen_);
    penChanged_ = false;
  }
  pendingLines_.emplace_back(QPointF(x1, y1), QPointF(x2, y2));
}

void PictureArea::DrawPendingLines() {
  if (pendingLines_.empty()) return;
  Painter().drawLines(pendingLines_.data(), static_cast<int>(pendingLines_.size()));
  pendingLines_.clear();
}

void PictureArea::SetBackground(const BackgroundDrawing& drawing) {
  Flush();
  EnsureBuffer();
  if (!renderer_) {
    Clear();
    return;
  }
  if (cachedDrawing_ != &drawing || cachedBackground_.size() != buffer_.size()) {
    cachedBackground_ = renderer_(drawing, contentsRect().size(), devicePixelRatioF(), background_);
    cachedDrawing_ = &drawing;
  }
  // A deep copy now, so the cached image stays as rendered while lines are
  // drawn on the buffer.
  buffer_ = cachedBackground_.copy();
  update();
}

void PictureArea::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);  // the border
  Flush();
  EnsureBuffer();
  QPainter painter(this);
  painter.drawImage(contentsRect().topLeft(), buffer_);
}

void PictureArea::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  EnsureBuffer();
}

void PictureArea::mousePressEvent(QMouseEvent* event) { click_.Press(event); }

void PictureArea::mouseReleaseEvent(QMouseEvent* event) {
  if (click_.Release(event, rect())) emit clicked();
}

}  // namespace tarnwick::ui
