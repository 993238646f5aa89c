// The windows as data: one row per element, in twips (1/1440 inch, 15 twips
// to a pixel at 96 dots per inch), relative to the element's container.
// Behaviour stays in code; placement stays in these tables. Plain C++: the
// Qt window (ui/) and the browser page (web/) build the same windows from
// the same rows.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/colour.h"
#include "base/sliders.h"

namespace tarnwick {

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

// Stacking inside one container, from the top element down, for the
// containers where drawn elements overlap.
struct StackingSpec {
  const char* container;            // nullptr: the window
  std::span<const char* const> topToBottom;
};

// Two windowed elements that overlap: `above` lies over `below`.
struct WindowedStackingSpec {
  const char* above;
  const char* below;
};

// What a screen reader says of a control: its name and a description.
struct AccessibleSpec {
  const char* element;
  const char* name;
  const char* description;
};

// A control's tool tip.
struct ToolTipSpec {
  const char* element;
  const char* text;
};

// The range, steps and start position of a scroll bar.
struct SliderRangeSpec {
  const char* element;
  const SliderSpec& range;
};

// A whole window as data: its look, its elements in table order, and the
// facts about them that are not places (stacking, screen-reader texts, the
// keyboard order, tool tips, slider ranges). One builder makes any window
// from it (window_builder.h).
struct WindowLayout {
  const char* title;
  int clientWidth, clientHeight;  // twips
  Colour background;
  bool drawingSurface;  // a surface that paints the drawn elements and takes clicks on the window
  std::span<const ElementSpec> elements;
  std::span<const StackingSpec> drawnStacking;
  std::span<const WindowedStackingSpec> windowedStacking;
  std::span<const AccessibleSpec> accessibleTexts;
  std::span<const char* const> tabOrder;  // first to last
  std::span<const ToolTipSpec> toolTips;
  std::span<const SliderRangeSpec> sliderRanges;
};

// The row of the element of that name, or nullptr.
const ElementSpec* FindElement(const WindowLayout& layout, std::string_view name);

constexpr int kTwipsPerPixel = 15;

// The main window, "TARNWICK DEMONSTRATION" (form1_layout.cpp).
const WindowLayout& Form1WindowLayout();
// Its elements, in table order.
inline std::span<const ElementSpec> Form1Layout() { return Form1WindowLayout().elements; }
constexpr int kForm1ClientWidth = 14880;   // twips, 992 px
constexpr int kForm1ClientHeight = 11010;  // twips, 734 px

// The description window, "TARNWICK DEMO FEATURES" (form2_layout.cpp).
const WindowLayout& Form2WindowLayout();
// Its text, a line each (33 lines); a window joins them with CR LF, none
// after the last.
std::span<const char* const> DescriptionLines();
constexpr int kForm2ClientWidth = 10770;   // twips, 718 px
constexpr int kForm2ClientHeight = 7560;   // twips, 504 px

}  // namespace tarnwick
