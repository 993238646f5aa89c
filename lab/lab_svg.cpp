// SVG figures of the tuning tools.
#include "lab/lab_svg.h"

#include <cstdio>

#include "lab/lab_text.h"

namespace tarnwick {
namespace {

// Six significant digits: a coordinate to a millionth of the picture.
std::string Number(double value) { return Format("%.6g", value); }

}  // namespace

void SvgFigure::Text(double x, double y, const std::string& text, double size, const char* anchor,
                     int rotate) {
  body_ += "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" font-size=\"" + Number(size) +
           "\" text-anchor=\"" + anchor + "\"";
  if (rotate) {
    body_ += " transform=\"rotate(" + std::to_string(rotate) + " " + Number(x) + " " + Number(y) +
             ")\"";
  }
  body_ += ">" + SvgEscaped(text) + "</text>\n";
}

void SvgFigure::Rect(double x, double y, double width, double height, Colour fill,
                     Colour stroke) {
  body_ += "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(width) +
           "\" height=\"" + Number(height) + "\" fill=\"" + SvgColour(fill) + "\" stroke=\"" +
           SvgColour(stroke) + "\" stroke-width=\"1\" shape-rendering=\"crispEdges\"/>\n";
}

void SvgFigure::Frame(double x, double y, double width, double height, Colour stroke,
                      double lineWidth) {
  body_ += "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(width);
  body_ += "\" height=\"" + Number(height) + "\" fill=\"none\" stroke=\"" + SvgColour(stroke);
  body_ += "\" stroke-width=\"" + Number(lineWidth) + "\"/>\n";
}

void SvgFigure::Picture(const SvgCanvas& canvas, const char* id, double x, double y) {
  Rect(x - 1, y - 1, canvas.InnerWidth() + 2, canvas.InnerHeight() + 2, Rgb(255, 255, 255),
       Rgb(128, 128, 128));
  body_ += canvas.Element(id, x, y);
}

std::string SvgFigure::Document() const {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width_) + "\" height=\"" +
         Number(height_) + "\" viewBox=\"0 0 " + Number(width_) + " " + Number(height_) +
         "\" font-family=\"Liberation Sans, Arial, Helvetica, sans-serif\">\n"
         "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n" +
         body_ + "</svg>\n";
}

}  // namespace tarnwick
