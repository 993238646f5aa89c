// Picture areas on a persistent image buffer.
#include "ui/toolkit/picture_area.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QWindow>
#include <cstring>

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
  pens_.reserve(32);
  pendingLines_.reserve(512);
  shown_.reserve(512);
  drawing_.reserve(512);
}

void PictureArea::BeginDrawing(const BackgroundDrawing* background) {
  Present();
  // The finished drawing is now the one on the screen (or asked for).
  shown_.swap(drawing_);
  drawing_.clear();
  repeating_ = true;
  Record({background, 0, 0, 0, 0, 0, 0});
}

void PictureArea::Record(const Stroke& stroke) {
  if (repeating_ && (drawing_.size() >= shown_.size() || !(shown_[drawing_.size()] == stroke))) {
    repeating_ = false;
    update();  // what is drawn shows at the next paint
  }
  drawing_.push_back(stroke);
}

void PictureArea::Present() {
  if (repeating_ && drawing_.size() != shown_.size()) {
    repeating_ = false;
    update();
  }
}

void PictureArea::Invalidate() {
  shown_.clear();
  drawing_.clear();
  repeating_ = false;
  update();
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
  }
  return *painter_;
}

void PictureArea::EnsureUnshared() {
  // Writing to a buffer that is shared copies it first, and an open painter
  // would go on drawing on the old copy. Opening the painter made the buffer
  // its own, so this closes the painter only if a copy was taken since.
  if (painter_ && !buffer_.isDetached()) Flush();
}

const QPen& PictureArea::PenFor(Colour colour) {
  for (const KeptPen& kept : pens_) {
    if (kept.colour == colour && kept.width == lineWidth_) return kept.pen;
  }
  pens_.push_back({colour, lineWidth_, QPen(ToQColor(colour), lineWidth_, Qt::SolidLine, Qt::FlatCap)});
  return pens_.back().pen;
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
  Invalidate();
}

void PictureArea::Clear() {
  DrawPendingLines();
  EnsureBuffer();
  EnsureUnshared();
  buffer_.fill(ToQColor(background_));
  BeginDrawing(nullptr);
}

void PictureArea::SetLineWidth(int pixels) {
  if (lineWidth_ == pixels) return;
  DrawPendingLines();
  lineWidth_ = pixels;
  penChanged_ = true;
}

void PictureArea::DrawLine(float x1, float y1, float x2, float y2, Colour colour) {
  // A trend redraw is 4000 segments in ten colours: lines of one pen are
  // collected and drawn together; the pen is set only when it changes.
  QPainter& painter = Painter();  // a new painter starts with no pen of ours
  if (penChanged_ || colour != penColour_) {
    DrawPendingLines();
    painter.setPen(PenFor(colour));
    penColour_ = colour;
    penChanged_ = false;
  }
  Record({nullptr, x1, y1, x2, y2, colour, lineWidth_});
  pendingLines_.emplace_back(QPointF(x1, y1), QPointF(x2, y2));
}

void PictureArea::DrawPendingLines() {
  if (pendingLines_.empty()) return;
  Painter().drawLines(pendingLines_.data(), static_cast<int>(pendingLines_.size()));
  pendingLines_.clear();
}

void PictureArea::SetBackground(const BackgroundDrawing& drawing) {
  DrawPendingLines();
  EnsureBuffer();
  if (!renderer_) {
    DrawPendingLines();
    EnsureUnshared();
    buffer_.fill(ToQColor(background_));
    BeginDrawing(&drawing);
    return;
  }
  if (cachedDrawing_ != &drawing || cachedBackground_.size() != buffer_.size()) {
    cachedBackground_ = renderer_(drawing, contentsRect().size(), devicePixelRatioF(), background_);
    cachedDrawing_ = &drawing;
  }
  // Copied pixel for pixel into the buffer, so the cached image stays as
  // rendered while lines are drawn on the buffer, and no image is made.
  EnsureUnshared();
  if (cachedBackground_.format() == buffer_.format() &&
      cachedBackground_.bytesPerLine() == buffer_.bytesPerLine()) {
    std::memcpy(buffer_.bits(), cachedBackground_.constBits(),
                static_cast<std::size_t>(buffer_.sizeInBytes()));
  } else {
    Flush();
    buffer_ = cachedBackground_.copy();
  }
  BeginDrawing(&drawing);
}

void PictureArea::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);  // the border
  DrawPendingLines();
  EnsureBuffer();
  QPainter painter(this);
  painter.drawImage(contentsRect().topLeft(), buffer_);
}

void PictureArea::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  EnsureBuffer();
  Invalidate();
}

void PictureArea::mousePressEvent(QMouseEvent* event) { click_.Press(event); }

void PictureArea::mouseReleaseEvent(QMouseEvent* event) {
  if (click_.Release(event, rect())) emit clicked();
}

}  // namespace tarnwick::ui
