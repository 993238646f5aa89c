// The windows as data: one row per element, in twips (1/1440 inch, 15 twips
// to a pixel at 96 dots per inch), relative to the element's container.
// Behaviour stays in code; placement stays in these tables.
#pragma once

#include <cstdint>
#include <span>

#include "base/colour.h"

namespace tarnwick::ui {

// The classic scheme's system colours, by role.
constexpr Colour kWindowGrey = Rgb(192, 192, 192);     // inactive caption text: window background
constexpr Colour kFaceplateGrey = Rgb(128, 128, 128);  // inactive caption: faceplate frames
constexpr Colour kButtonFace = Rgb(192, 192, 192);
constexpr Colour kInactiveBorder = Rgb(192, 192, 192);
constexpr Colour kWindowWhite = Rgb(255, 255, 255);
constexpr Colour kWindowText = Rgb(0, 0, 0);

enum class ElementKind : std::uint8_t {
  // Windowed elements: child widgets, above every drawn element of their container.
  Frame,
  Picture,
  Button,
  HScroll,
  VScroll,
  TextBox,
  // Drawn elements: painted by their container, in stacking order.
  Label,
  Shape,
  Line,
};

// Flags of a row.
enum ElementFlag : std::uint16_t {
  kBorder = 1 << 0,         // frame: etched border; label, picture: single sunken border
  kCentred = 1 << 1,        // caption or text centred (default left)
  kHidden = 1 << 2,         // line hidden at start-up
  kCircle = 1 << 3,         // shape: circle inscribed in the square (default rectangle)
  kInsideOutline = 1 << 4,  // shape: thick outline drawn inside its rectangle
  kMultiLine = 1 << 5,      // text box: several lines
};

struct ElementSpec {
  const char* name;       // the control's own name: "Text2(2)", "Line84", "Frame3(0)"
  ElementKind kind;
  const char* container;  // nullptr: the window itself; otherwise a frame's name
  // Left, Top, Width, Height (outer size); for a line X1, Y1, X2, Y2.
  int left, top, width, height;
  Colour colour;          // line or outline colour; text colour of a text box
  Colour background;      // frame, picture, label, text box background
  int lineWidth;          // pixels: line width or shape outline width
  std::uint16_t flags;
  const char* text;       // caption, or start-up text of a text box; nullptr for none
};

// The main window, "TARNWICK DEMONSTRATION": every element, in table order.
std::span<const ElementSpec> Form1Layout();

// Stacking inside one container, from the top element down, for the
// containers where drawn or windowed elements overlap.
struct StackingSpec {
  const char* container;            // nullptr: the window
  std::span<const char* const> topToBottom;
};
std::span<const StackingSpec> Form1Stacking();

constexpr int kTwipsPerPixel = 15;
constexpr int kForm1ClientWidth = 14880;   // twips, 992 px
constexpr int kForm1ClientHeight = 11010;  // twips, 734 px

}  // namespace tarnwick::ui
