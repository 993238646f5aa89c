// SVG picture areas.
#include "lab/svg_canvas.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "lab/lab_text.h"

namespace tarnwick {
namespace {

// A straight segment of a path: "M x1 y1L x2 y2".
template <typename Number>
void AppendSegment(std::string& out, Number x1, Number y1, Number x2, Number y2) {
  // No separator is written before 'M'. A caller putting several segments in one path data string
  // must add a space between them, as Element does.
  out += 'M';
  AppendExact(out, x1);
  out += ' ';
  AppendExact(out, y1);
  out += 'L';
  AppendExact(out, x2);
  out += ' ';
  AppendExact(out, y2);
}

// The background drawing stretched over width x height as the window's
// renderer shows it: panels and 1-pixel lines at grid point (x, y) ->
// (x W / gridWidth, y H / gridHeight); text in Liberation Sans, its pixel
// size the em height scaled vertically and rounded, centred vertically in
// its cell and aligned along its reading direction.
void AppendBackground(std::string& out, const BackgroundDrawing& drawing, double width,
                      double height) {
  // Grid-to-pixel scale. A grid 100 wide drawn 400 wide gives sx = 4.
  const double sx = width / static_cast<double>(drawing.gridWidth);
  const double sy = height / static_cast<double>(drawing.gridHeight);
  out += "<g class=\"background\">\n";
  for (const DrawingItem& item : drawing.items) {
    const double x1 = item.x1 * sx, y1 = item.y1 * sy, x2 = item.x2 * sx, y2 = item.y2 * sy;
    const std::string colour = SvgColour(item.colour);
    switch (item.kind) {
      case DrawingItemKind::Panel:
        // Using the minimum corner and absolute sizes draws a panel correctly whichever corner
        // order the item gives.
        out += "<rect x=\"";
        AppendExact(out, std::min(x1, x2));
        out += "\" y=\"";
        AppendExact(out, std::min(y1, y2));
        out += "\" width=\"";
        AppendExact(out, std::fabs(x2 - x1));
        out += "\" height=\"";
        AppendExact(out, std::fabs(y2 - y1));
        out += "\" fill=\"" + colour + "\"/>\n";
        break;
      case DrawingItemKind::Line:
        out += "<path d=\"";
        AppendSegment(out, x1, y1, x2, y2);
        out += "\" stroke=\"" + colour + "\" stroke-width=\"1\"/>\n";
        break;
      case DrawingItemKind::Text: {
        // The em height scales vertically and is rounded, with at least 1 pixel. An em height of 3
        // grid units at sy = 4 gives 12.
        const long pixels = std::max(1L, std::lround(item.emHeight * sy));
        const char* anchor = item.align == TextAlign::Left    ? "start"
                             : item.align == TextAlign::Right ? "end"
                                                              : "middle";
        // Along the reading direction the cell runs from `from` to `to`;
        // across it, its middle is `middle`.
        double along = 0, middle = 0;
        std::string transform;
        if (!item.upward) {
          // Horizontal text: the anchor's x comes from the alignment. The central baseline puts
          // the text in the middle of the cell's height.
          along = item.align == TextAlign::Left    ? x1
                  : item.align == TextAlign::Right ? x2
                                                   : (x1 + x2) / 2;
          middle = (y1 + y2) / 2;
        } else {
          // Reads upward from the cell's bottom-left corner: rotated by -90
          // degrees about it, the cell's height becomes the reading length.
          const double length = y2 - y1;
          // In the rotated frame x runs up the cell's height and y runs right across its width.
          // That is why the anchor comes from the height and the middle is half the width.
          along = item.align == TextAlign::Left    ? 0
                  : item.align == TextAlign::Right ? length
                                                   : length / 2;
          middle = (x2 - x1) / 2;
          // The translation to (x1, y2) comes before the rotation, so the rotation happens about
          // the cell's bottom-left corner.
          transform = " transform=\"translate(";
          AppendExact(transform, x1);
          transform += ' ';
          AppendExact(transform, y2);
          transform += ") rotate(-90)\"";
        }
        out += "<text x=\"";
        AppendExact(out, along);
        out += "\" y=\"";
        AppendExact(out, middle);
        out += "\"" + transform + " font-size=\"" + std::to_string(pixels) + "\"";
        if (item.bold) out += " font-weight=\"bold\"";
        out += " text-anchor=\"" + std::string(anchor) +
               "\" dominant-baseline=\"central\" fill=\"" + colour + "\">" +
               SvgEscaped(item.text) + "</text>\n";
        break;
      }
    }
  }
  out += "</g>\n";
}

}  // namespace

// Escapes the XML specials. Apostrophes are left as they are, since every attribute here is
// written in double quotes. Bytes below 0x20, tab and newline included, become '?'. Bytes from
// 0x80 up pass through, so UTF-8 text is kept.
std::string SvgEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters have no place in SVG text.
        out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
  }
  return out;
}

std::string SvgColour(Colour colour) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "#";
  // Each part must lie in 0..255 for part >> 4 to index the table. Each part gives two lowercase
  // hex digits.
  for (std::uint32_t part : {Red(colour), Green(colour), Blue(colour)}) {
    text.push_back(kHex[part >> 4]);
    text.push_back(kHex[part & 0xF]);
  }
  return text;
}

void SvgCanvas::Clear() {
  // Drops both the background and the lines drawn so far.
  drawing_ = nullptr;
  lines_.clear();
}

void SvgCanvas::DrawLine(float x1, float y1, float x2, float y2, Colour colour) {
  // The width is taken at drawing time, so later width changes do not affect lines already drawn.
  lines_.push_back({x1, y1, x2, y2, colour, lineWidth_});
}

void SvgCanvas::SetBackground(const BackgroundDrawing& drawing) {
  // Only the address is stored. The drawing must stay alive until the last Element call, and
  // setting a background also discards lines drawn before it.
  drawing_ = &drawing;
  lines_.clear();
}

std::string SvgCanvas::Element(const char* id, double x, double y) const {
  // A nested svg at (x, y) whose hidden overflow clips everything to the canvas. Fill, background
  // drawing and lines are drawn in that order, each on top of the last.
  std::string out = "<svg id=\"" + SvgEscaped(id) + "\" x=\"";
  AppendExact(out, x);
  out += "\" y=\"";
  AppendExact(out, y);
  out += "\" width=\"";
  AppendExact(out, width_);
  out += "\" height=\"";
  AppendExact(out, height_);
  out += "\" overflow=\"hidden\">\n<rect width=\"100%\" height=\"100%\" fill=\"" +
         SvgColour(background_) + "\"/>\n";
  if (drawing_) AppendBackground(out, *drawing_, width_, height_);
  out += "<g class=\"drawn\" fill=\"none\" stroke-linecap=\"butt\" shape-rendering=\"crispEdges\">";
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    // Consecutive lines of the same colour and width share one path. Three red lines and then a
    // blue one give two paths, and drawing order is kept.
    const bool newRun = i == 0 || line.colour != lines_[i - 1].colour ||
                        line.width != lines_[i - 1].width;
    if (newRun) {
      if (i > 0) out += "\"/>";
      out += "\n<path stroke=\"" + SvgColour(line.colour) + "\" stroke-width=\"" +
             std::to_string(line.width) + "\" d=\"";
    } else {
      out += ' ';
    }
    AppendSegment(out, line.x1, line.y1, line.x2, line.y2);
  }
  // Closes the last path's d attribute, which was opened only if there was a line.
  if (!lines_.empty()) out += "\"/>";
  out += "\n</g>\n</svg>\n";
  return out;
}

std::string SvgDocument(const SvgCanvas& trend, const SvgCanvas& pumpChart,
                        const SvgCanvas& valveChart, const std::string& caption) {
  // The trend across the top, the two charts below it, each picture framed
  // by a grey line as the window's sunken edge frames it.
  constexpr double kMargin = 8, kCaption = 24;
  // Below a 24-pixel caption strip, the charts sit one margin under the trend. With a trend 600
  // wide and charts 300 and 280 wide, the width is 8 + max(600, 300 + 8 + 280) + 8 = 616.
  const double trendTop = kCaption;
  const double chartsTop = trendTop + trend.InnerHeight() + kMargin;
  const double valveLeft = kMargin + pumpChart.InnerWidth() + kMargin;
  const double width =
      kMargin +
      std::max(trend.InnerWidth(), pumpChart.InnerWidth() + kMargin + valveChart.InnerWidth()) +
      kMargin;
  const double height =
      chartsTop + std::max(pumpChart.InnerHeight(), valveChart.InnerHeight()) + kMargin;

  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  AppendExact(out, width);
  out += "\" height=\"";
  AppendExact(out, height);
  out += "\" viewBox=\"0 0 ";
  AppendExact(out, width);
  out += ' ';
  AppendExact(out, height);
  out += "\" font-family=\"Liberation Sans, Arial, Helvetica, sans-serif\">\n"
         "<rect width=\"100%\" height=\"100%\" fill=\"#c0c0c0\"/>\n"
         "<text x=\"8\" y=\"16\" font-size=\"12\" fill=\"#000000\">" +
         SvgEscaped(caption) + "</text>\n";
  // The frame lies one pixel outside the picture on every side. It is drawn outside each nested
  // svg's clipping area, so the picture cannot cover it.
  auto frame = [&](const SvgCanvas& picture, double x, double y) {
    out += "<rect x=\"";
    AppendExact(out, x - 1);
    out += "\" y=\"";
    AppendExact(out, y - 1);
    out += "\" width=\"";
    AppendExact(out, picture.InnerWidth() + 2);
    out += "\" height=\"";
    AppendExact(out, picture.InnerHeight() + 2);
    out += "\" fill=\"none\" stroke=\"#808080\" stroke-width=\"1\""
           " shape-rendering=\"crispEdges\"/>\n";
  };
  frame(trend, kMargin, trendTop);
  frame(pumpChart, kMargin, chartsTop);
  frame(valveChart, valveLeft, chartsTop);
  // The pictures follow their frames, and each is placed at the same origin its frame surrounds.
  out += trend.Element("trend", kMargin, trendTop);
  out += pumpChart.Element("pump-chart", kMargin, chartsTop);
  out += valveChart.Element("valve-chart", valveLeft, chartsTop);
  out += "</svg>\n";
  return out;
}

}  // namespace tarnwick
