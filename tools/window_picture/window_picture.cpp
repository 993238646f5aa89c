// Playing a scenario on the window, grabbing it, and comparing pictures.
#include "tools/window_picture/window_picture.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <algorithm>

#include "charts/chart_backgrounds.h"
#include "rows/layout.h"
#include "ui/chart_background_renderer.h"
#include "ui/toolkit/twips.h"

namespace tarnwick::window_picture {

namespace {

// Pixels added all round a drawn text's ink: another renderer may set the
// same text a pixel to either side, with its anti-aliasing a pixel wider.
constexpr int kInkMargin = 2;

// The scroll bar's own value for a position: vertical bars run on the
// negated range (0 at the bottom, 1000 at the top).
int BarValue(const ui::ScrollBar& bar, int position) {
  return bar.orientation() == Qt::Vertical ? -position : position;
}

// The top left corner of a container's contents, in window pixels: frames
// nest, and each row's place is relative to its container, rounded to whole
// pixels level by level as the builder places the widgets.
QPoint ContainerOrigin(const WindowLayout& layout, const char* container) {
  QPoint origin;
  while (container) {
    const ElementSpec* row = FindElement(layout, container);
    if (!row) break;
    origin += ui::TwipsRect(row->left, row->top, row->width, row->height).topLeft();
    container = row->container;
  }
  return origin;
}

QRect RowRect(const WindowLayout& layout, const ElementSpec& row) {
  return ui::TwipsRect(row.left, row.top, row.width, row.height)
      .translated(ContainerOrigin(layout, row.container));
}

// The inner area of a picture (inside its 2-pixel sunken edge), in window
// pixels.
QRect PictureInside(const WindowLayout& layout, const char* name) {
  const ElementSpec* row = FindElement(layout, name);
  const int edge = row->flags & kBorder ? 2 : 0;
  return RowRect(layout, *row).adjusted(edge, edge, -edge, -edge);
}

// The smallest rectangle holding every pixel in which `a` and `b` differ.
QRect InkBetween(const QImage& a, const QImage& b) {
  QRect ink;
  for (int y = 0; y < a.height(); ++y) {
    const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      if (qRed(rowA[x]) != qRed(rowB[x]) || qGreen(rowA[x]) != qGreen(rowB[x]) ||
          qBlue(rowA[x]) != qBlue(rowB[x])) {
        ink |= QRect(x, y, 1, 1);
      }
    }
  }
  return ink;
}

// The banner's texts: the banner drawn once whole and once without each of
// its <text> elements; where they differ is that text's ink.
void AddBannerTexts(const QRect& inside, std::vector<QRect>& rects) {
  QFile file(QStringLiteral(":/assets/banner.svg"));
  if (!file.open(QIODevice::ReadOnly)) return;
  const QString svg = QString::fromUtf8(file.readAll());
  auto render = [&](const QString& text) {
    QImage image(inside.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QSvgRenderer renderer(text.toUtf8());
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(inside.size())));
    return image;
  };
  const QImage whole = render(svg);
  static const QRegularExpression kText(QStringLiteral("<text\\b.*?</text>"),
                                        QRegularExpression::DotMatchesEverythingOption);
  for (auto match = kText.globalMatch(svg); match.hasNext();) {
    const QRegularExpressionMatch text = match.next();
    QString without = svg;
    without.remove(text.capturedStart(), text.capturedLength());
    const QRect ink = InkBetween(whole, render(without));
    if (!ink.isEmpty()) rects.push_back(ink.adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin)
                                         .translated(inside.topLeft()));
  }
}

// A chart's texts: each text item of its background drawn alone, as the
// picture area stretches the drawing over its inner area.
void AddChartTexts(const QRect& inside, const BackgroundDrawing& drawing,
                   std::vector<QRect>& rects) {
  QImage blank(inside.size(), QImage::Format_RGB32);
  blank.fill(Qt::white);
  for (const DrawingItem& item : drawing.items) {
    if (item.kind != DrawingItemKind::Text) continue;
    const BackgroundDrawing alone{drawing.name, drawing.gridWidth, drawing.gridHeight,
                                  std::span<const DrawingItem>(&item, 1)};
    const QImage image = ui::RenderBackground(alone, inside.size(), 1.0, Rgb(255, 255, 255))
                             .convertToFormat(QImage::Format_RGB32);
    const QRect ink = InkBetween(blank, image);
    if (!ink.isEmpty()) rects.push_back(ink.adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin)
                                         .translated(inside.topLeft()));
  }
}

// A mask of the picture's size: 1 where a rectangle covers the pixel.
std::vector<std::uint8_t> MaskOf(QSize size, std::span<const QRect> mask) {
  std::vector<std::uint8_t> covered(static_cast<std::size_t>(size.width()) * size.height(), 0);
  const QRect whole(QPoint(0, 0), size);
  for (const QRect& rect : mask) {
    const QRect r = rect.intersected(whole);
    for (int y = r.top(); y <= r.bottom(); ++y) {
      std::fill_n(covered.begin() + static_cast<std::ptrdiff_t>(y) * size.width() + r.left(),
                  r.width(), std::uint8_t{1});
    }
  }
  return covered;
}

bool SameColour(QRgb a, QRgb b) { return (a & 0xffffffu) == (b & 0xffffffu); }

}  // namespace

void ApplyEvent(ui::Form1& form, const ScenarioEvent& event) {
  const EventSyntax& syntax = SyntaxOf(event.kind);
  const QString name = QString::fromLatin1(syntax.ControlFor(event.index).name);
  switch (syntax.act) {
    case EventAct::Change:
      // changed() runs the change handling when the position moves. (A
      // scenario never changes a slider whose thumb it holds.)
      form.Slider(name)->SetPosition(event.position);
      break;
    case EventAct::Drag: {
      ui::ScrollBar* bar = form.Slider(name);
      if (!bar->isSliderDown()) bar->setSliderDown(true);
      // With tracking off the held thumb moves without a change.
      bar->setSliderPosition(BarValue(*bar, event.position));
      break;
    }
    case EventAct::Release: form.Slider(name)->EndHold(); break;
    case EventAct::Click: qobject_cast<QPushButton*>(form.Widget(name))->click(); break;
  }
}

void PlayToTick(ui::Form1& form, const Scenario& scenario, std::int64_t tick) {
  form.Timer1().stop();
  std::size_t next = 0;
  for (std::int64_t t = 1; t <= tick; ++t) {
    while (next < scenario.events.size() && scenario.events[next].tick <= t) {
      ApplyEvent(form, scenario.events[next++]);
    }
    form.Tick();
    form.Timer1().stop();  // a tick may set the interval, which restarts the timer
  }
}

QImage GrabWindow(ui::Form1& form) {
  for (const char* name : {"Picture1", "Picture2", "Picture3", "Picture6"}) {
    if (ui::PictureArea* picture = form.Picture(QString::fromLatin1(name))) picture->Flush();
  }
  QImage image = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
  image.setDevicePixelRatio(1);
  return image;
}

std::vector<QRect> TextRectangles() {
  const WindowLayout& layout = Form1WindowLayout();
  std::vector<QRect> rects;
  for (const ElementSpec& row : layout.elements) {
    int edge = -1;  // -1: not a text
    switch (row.kind) {
      case ElementKind::Label:
        if (row.text) edge = row.flags & kBorder ? 1 : 0;
        break;
      case ElementKind::TextBox:
      case ElementKind::Button: edge = 2; break;
      default: break;
    }
    if (edge >= 0) rects.push_back(RowRect(layout, row).adjusted(edge, edge, -edge, -edge));
  }
  AddBannerTexts(PictureInside(layout, "Picture2"), rects);
  AddChartTexts(PictureInside(layout, "Picture3"), PumpChartBackground(), rects);
  AddChartTexts(PictureInside(layout, "Picture6"), ValveChartBackground(), rects);
  return rects;
}

PixelComparison ComparePictures(const QImage& a, const QImage& b, std::span<const QRect> mask) {
  const QImage rgbA = a.convertToFormat(QImage::Format_RGB32);
  const QImage rgbB = b.convertToFormat(QImage::Format_RGB32);
  const std::vector<std::uint8_t> covered = MaskOf(rgbA.size(), mask);
  PixelComparison result;
  for (int y = 0; y < rgbA.height(); ++y) {
    const auto* rowA = reinterpret_cast<const QRgb*>(rgbA.constScanLine(y));
    const auto* rowB = reinterpret_cast<const QRgb*>(rgbB.constScanLine(y));
    const std::uint8_t* maskRow = covered.data() + static_cast<std::ptrdiff_t>(y) * rgbA.width();
    for (int x = 0; x < rgbA.width(); ++x) {
      if (maskRow[x]) continue;
      ++result.compared;
      if (!SameColour(rowA[x], rowB[x])) ++result.differing;
    }
  }
  return result;
}

QImage DifferenceImage(const QImage& a, const QImage& b, std::span<const QRect> mask) {
  const QImage rgbA = a.convertToFormat(QImage::Format_RGB32);
  const QImage rgbB = b.convertToFormat(QImage::Format_RGB32);
  const std::vector<std::uint8_t> covered = MaskOf(rgbA.size(), mask);
  QImage out(rgbA.size(), QImage::Format_RGB32);
  for (int y = 0; y < rgbA.height(); ++y) {
    const auto* rowA = reinterpret_cast<const QRgb*>(rgbA.constScanLine(y));
    const auto* rowB = reinterpret_cast<const QRgb*>(rgbB.constScanLine(y));
    auto* rowOut = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < rgbA.width(); ++x) {
      const bool masked = covered[static_cast<std::size_t>(y) * rgbA.width() + x];
      if (!SameColour(rowA[x], rowB[x])) {
        rowOut[x] = masked ? qRgb(255, 160, 0) : qRgb(255, 0, 0);
        continue;
      }
      // A pale grey copy of the picture: a quarter of its brightness over white.
      const int grey = 192 + qGray(rowA[x]) / 4;
      rowOut[x] = masked ? qRgb(grey * 3 / 4, grey * 7 / 8, 255) : qRgb(grey, grey, grey);
    }
  }
  return out;
}

QString ComparisonLine(const PixelComparison& result, bool masked) {
  return QStringLiteral("%1 of %2 pixels differ%3 (%4 %)")
      .arg(result.differing)
      .arg(result.compared)
      .arg(masked ? QStringLiteral(" outside text") : QString())
      .arg(QString::number(result.Percent(), 'f', 3));
}

}  // namespace tarnwick::window_picture
