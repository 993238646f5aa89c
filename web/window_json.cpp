// The windows as JSON for the page.
#include "web/window_json.h"

#include <charconv>
#include <cstddef>
#include <cstdint>

#include "base/background_drawing.h"
#include "base/operator_panel.h"
#include "charts/chart_backgrounds.h"
#include "lab/scenario.h"
#include "rows/controls.h"
#include "rows/layout.h"
#include "tick/headless_panel.h"
#include "web/batch_canvas.h"
#include "web/page_panel.h"

namespace tarnwick::web {

namespace {

// A JSON writer just large enough for the rows: objects, arrays, strings,
// integers and floats (shortest text that reads back to the same float).
class Json {
 public:
  // The text built so far; every call appends to it, and WindowJson returns it once the outer
  // object is closed.
  std::string text;

  // Writes the separator if one is due, then the quoted key and a colon, and sets fresh_ so the
  // value that follows gets no comma: after Open('{'), Key("a").Num(1).Key("b") gives {"a":1,"b":.
  Json& Key(const char* key) {
    Comma();
    String(key);
    text += ':';
    fresh_ = true;
    return *this;
  }
  // A bracket that follows a sibling value gets a comma first; fresh_ is then set so the first
  // member inside gets none.
  Json& Open(char bracket) {
    Comma();
    text += bracket;
    fresh_ = true;
    return *this;
  }
  // No comma ever goes before a closing bracket, and clearing fresh_ makes the next sibling start
  // with one; callers must pair each Close with the matching Open.
  Json& Close(char bracket) {
    text += bracket;
    fresh_ = false;
    return *this;
  }
  // A null pointer is written as the JSON literal null, not as an empty string.
  Json& Str(const char* value) {
    Comma();
    if (value == nullptr) {
      text += "null";
    } else {
      String(value);
    }
    fresh_ = false;
    return *this;
  }
  // std::to_chars with no format or precision writes integers in decimal and floating values in
  // the shortest form that reads back to the same value, e.g. 0.1 as "0.1"; 32 characters hold
  // either.
  template <typename T>
  Json& Num(T value) {
    Comma();
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, result.ptr);
    fresh_ = false;
    return *this;
  }
  Json& Bool(bool value) {
    Comma();
    text += value ? "true" : "false";
    fresh_ = false;
    return *this;
  }

 private:
  // The one place separators are decided: fresh_ is true only at the start, just after an opening
  // bracket or just after a key, and every value or bracket clears it.
  void Comma() {
    if (!fresh_) text += ',';
    fresh_ = false;
  }
  // Escapes only the quote, the backslash and bytes below 0x20; bytes from 0x80 up are copied
  // unchanged, so UTF-8 texts pass through as they are.
  void String(const char* value) {
    text += '"';
    for (const char* p = value; *p; ++p) {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c == '"' || c == '\\') {
        text += '\\';
        text += static_cast<char>(c);
      } else if (c < 0x20) {
        static const char kHex[] = "0123456789abcdef";
        text += "\\u00";
        text += kHex[c >> 4];
        text += kHex[c & 15];
      } else {
        text += static_cast<char>(c);
      }
    }
    text += '"';
  }

  // Starts true so the first value written has no comma in front of it.
  bool fresh_ = true;
};

// Returns an empty string for a value outside the listed kinds.
const char* KindName(ElementKind kind) {
  switch (kind) {
    case ElementKind::Frame: return "Frame";
    case ElementKind::Picture: return "Picture";
    case ElementKind::Button: return "Button";
    case ElementKind::HScroll: return "HScroll";
    case ElementKind::VScroll: return "VScroll";
    case ElementKind::TextBox: return "TextBox";
    case ElementKind::Label: return "Label";
    case ElementKind::Shape: return "Shape";
    case ElementKind::Line: return "Line";
  }
  return "";
}

// Writes one window as an object: its size and colour, every element row, then the stacking,
// accessibility, tab-order, tool-tip and slider tables, each as an array in the layout's own
// order.
void Window(Json& j, const WindowLayout& w) {
  j.Open('{');
  j.Key("title").Str(w.title);
  j.Key("clientWidth").Num(w.clientWidth);
  j.Key("clientHeight").Num(w.clientHeight);
  j.Key("background").Num(w.background);
  j.Key("drawingSurface").Bool(w.drawingSurface);
  j.Key("elements").Open('[');
  for (const ElementSpec& e : w.elements) {
    j.Open('{');
    j.Key("name").Str(e.name);
    j.Key("kind").Str(KindName(e.kind));
    j.Key("container").Str(e.container);
    j.Key("left").Num(e.left);
    j.Key("top").Num(e.top);
    j.Key("width").Num(e.width);
    j.Key("height").Num(e.height);
    j.Key("colour").Num(e.colour);
    j.Key("background").Num(e.background);
    j.Key("lineWidth").Num(e.lineWidth);
    // Each flag bit is tested on its own and written as a separate boolean; any nonzero result of
    // the mask converts to true.
    j.Key("border").Bool(e.flags & kBorder);
    j.Key("centred").Bool(e.flags & kCentred);
    j.Key("hidden").Bool(e.flags & kHidden);
    j.Key("circle").Bool(e.flags & kCircle);
    j.Key("insideOutline").Bool(e.flags & kInsideOutline);
    j.Key("multiLine").Bool(e.flags & kMultiLine);
    j.Key("text").Str(e.text);
    j.Close('}');
  }
  j.Close(']');
  j.Key("stacking").Open('[');
  for (const StackingSpec& s : w.drawnStacking) {
    // One object per drawn container, with its element names listed from top to bottom.
    j.Open('{').Key("container").Str(s.container).Key("topToBottom").Open('[');
    for (const char* name : s.topToBottom) j.Str(name);
    j.Close(']').Close('}');
  }
  j.Close(']');
  j.Key("windowedStacking").Open('[');
  for (const WindowedStackingSpec& s : w.windowedStacking) {
    j.Open('{').Key("above").Str(s.above).Key("below").Str(s.below).Close('}');
  }
  j.Close(']');
  j.Key("accessible").Open('[');
  for (const AccessibleSpec& a : w.accessibleTexts) {
    j.Open('{').Key("element").Str(a.element).Key("name").Str(a.name);
    j.Key("description").Str(a.description).Close('}');
  }
  j.Close(']');
  j.Key("tabOrder").Open('[');
  for (const char* name : w.tabOrder) j.Str(name);
  j.Close(']');
  j.Key("toolTips").Open('[');
  for (const ToolTipSpec& t : w.toolTips) {
    j.Open('{').Key("element").Str(t.element).Key("text").Str(t.text).Close('}');
  }
  j.Close(']');
  j.Key("sliders").Open('[');
  for (const SliderRangeSpec& s : w.sliderRanges) {
    j.Open('{').Key("element").Str(s.element);
    j.Key("low").Num(s.range.low).Key("high").Num(s.range.high);
    j.Key("smallChange").Num(s.range.smallChange).Key("largeChange").Num(s.range.largeChange);
    j.Key("start").Num(s.range.start).Close('}');
  }
  j.Close(']');
  j.Close('}');
}

// Writes a background drawing: its grid size, then each item with its colour and two corner
// points.
void Drawing(Json& j, const BackgroundDrawing& d) {
  j.Open('{');
  j.Key("name").Str(d.name);
  j.Key("gridWidth").Num(d.gridWidth);
  j.Key("gridHeight").Num(d.gridHeight);
  j.Key("items").Open('[');
  for (const DrawingItem& item : d.items) {
    j.Open('{');
    // Any kind other than Panel or Line is written as "Text".
    j.Key("kind").Str(item.kind == DrawingItemKind::Panel  ? "Panel"
                      : item.kind == DrawingItemKind::Line ? "Line"
                                                           : "Text");
    j.Key("colour").Num(item.colour);
    j.Key("x1").Num(item.x1).Key("y1").Num(item.y1).Key("x2").Num(item.x2).Key("y2").Num(item.y2);
    // Only text items carry the text, size, weight, direction and alignment fields; panels and
    // lines carry colour and coordinates only.
    if (item.kind == DrawingItemKind::Text) {
      j.Key("text").Str(item.text);
      j.Key("emHeight").Num(item.emHeight);
      j.Key("bold").Bool(item.bold);
      j.Key("upward").Bool(item.upward);
      j.Key("align").Str(item.align == TextAlign::Left    ? "left"
                         : item.align == TextAlign::Right ? "right"
                                                          : "center");
    }
    j.Close('}');
  }
  j.Close(']');
  j.Close('}');
}

// Returns an empty string for a value outside the three listed kinds.
const char* KindWord(ControlKind kind) {
  switch (kind) {
    case ControlKind::FaceplateSlider: return "faceplate";
    case ControlKind::TuningSlider: return "tuning";
    case ControlKind::Button: return "button";
  }
  return "";
}

// Returns an empty string for a value outside the four listed acts.
const char* ActWord(EventAct act) {
  switch (act) {
    case EventAct::Change: return "change";
    case EventAct::Drag: return "drag";
    case EventAct::Release: return "release";
    case EventAct::Click: return "click";
  }
  return "";
}

// The window's controls by role (rows/controls.h): the page finds every
// control it drives through this table.
void Controls(Json& j) {
  j.Key("controls").Open('[');
  for (const ControlSpec& c : kControls) {
    j.Open('{').Key("role").Str(c.roleName).Key("name").Str(c.name).Key("kind").Str(KindWord(c.kind));
    // Entries without a range get only role, name and kind; those with one also get their index
    // and range.
    if (c.range) {
      // Cast to int so each number is written as a whole number whatever type the spec stores it
      // in.
      j.Key("index").Num(static_cast<int>(c.index));
      j.Key("low").Num(static_cast<int>(c.range->low)).Key("high").Num(static_cast<int>(c.range->high));
      j.Key("small").Num(static_cast<int>(c.range->smallChange));
      j.Key("large").Num(static_cast<int>(c.range->largeChange));
      j.Key("start").Num(static_cast<int>(c.range->start));
    }
    j.Close('}');
  }
  j.Close(']');
}

// The scenario files' events, in the order of their codes: the page applies
// an event to the control it names by what it does ("act").
void Events(Json& j) {
  j.Key("events").Open('[');
  for (const EventSyntax& e : EventVocabulary()) {
    j.Open('{').Key("name").Str(e.name).Key("arguments").Num(e.Arguments());
    j.Key("indexed").Bool(e.indexed).Key("act").Str(ActWord(e.act));
    j.Key("roles").Open('[');
    // An indexed event names three roles, one per member; any other event names only its first.
    for (int member = 0; member < (e.indexed ? 3 : 1); ++member) j.Str(Control(e.roles[member]).roleName);
    j.Close(']');
    // The event's upper bound, also written as a whole number.
    j.Key("high").Num(static_cast<int>(e.High()));
    j.Close('}');
  }
  j.Close(']');
}

// Where the page finds each part of the panel's display (page_panel.h) in
// the module's memory: byte offsets and counts.
void Display(Json& j) {
  // The same helper writes sizes and counts as well as byte offsets, each as an int under its key.
  auto offset = [&](const char* key, std::size_t at) { j.Key(key).Num(static_cast<int>(at)); };
  j.Key("display").Open('{');
  // The struct's total size, so the page can read the whole display block in one piece.
  offset("size", sizeof(PageDisplay));
  offset("readouts", offsetof(PageDisplay, readouts));
  offset("readoutCount", kReadoutCount);
  offset("textCapacity", kNumberTextCapacity);
  offset("top", offsetof(PageDisplay, top));
  offset("height", offsetof(PageDisplay, height));
  offset("movingCount", kMovingCount);
  offset("lineVisible", offsetof(PageDisplay, lineVisible));
  offset("switchedLineCount", kSwitchedLineCount);
  offset("autoMode", offsetof(PageDisplay, autoMode));
  offset("modeText", offsetof(PageDisplay, modeText));
  // The byte capacity of the mode word, its terminating NUL included.
  offset("modeTextCapacity", sizeof(PageDisplay::modeText));
  offset("modeColour", offsetof(PageDisplay, modeColour));
  offset("modeBackground", offsetof(PageDisplay, modeBackground));
  j.Close('}');
}

}  // namespace

// Builds the whole document in one pass; the top-level keys come out in the order the calls below
// make them.
std::string WindowJson() {
  Json j;
  j.Open('{');
  // Key leaves fresh_ set, so the window object Window opens right after it gets no comma in
  // front.
  j.Key("form1");
  Window(j, Form1WindowLayout());
  j.Key("form2");
  Window(j, Form2WindowLayout());
  j.Key("description").Open('[');
  for (const char* line : DescriptionLines()) j.Str(line);
  j.Close(']');
  // In the order of the background ids (batch_canvas.h).
  j.Key("backgrounds").Open('[');
  // A drawing's place in this array is its background id, so the two calls must stay in this
  // order.
  Drawing(j, PumpChartBackground());
  Drawing(j, ValveChartBackground());
  j.Close(']');
  j.Key("readouts").Open('[');
  // Readout names are written in readout index order, so the page can pair each with the same row
  // of the display's readouts.
  for (int i = 0; i < kReadoutCount; ++i) j.Str(ControlName(static_cast<Readout>(i)));
  j.Close(']');
  j.Key("moving").Open('[');
  for (int i = 0; i < kMovingCount; ++i) j.Str(MovingName(i));
  j.Close(']');
  j.Key("switchedLines").Open('[');
  for (int i = 0; i < kSwitchedLineCount; ++i) j.Str(SwitchedLineName(i));
  j.Close(']');
  // The pictures the tick draws on, in the order of the binding's picture
  // numbers, with their inner sizes in pixels.
  j.Key("pictures").Open('[');
  // A local table of each picture's name and its inner width and height in pixels, in
  // picture-number order.
  const struct {
    const char* name;
    double width, height;
  } pictures[] = {{"Picture1", kTrendPictureWidth, kTrendPictureHeight},
                  {"Picture3", kPumpChartPictureWidth, kPumpChartPictureHeight},
                  {"Picture6", kValveChartPictureWidth, kValveChartPictureHeight}};
  for (const auto& p : pictures) {
    j.Open('{').Key("name").Str(p.name).Key("width").Num(p.width).Key("height").Num(p.height).Close('}');
  }
  j.Close(']');
  Controls(j);
  Events(j);
  Display(j);
  // The picture commands' codes (batch_canvas.h).
  j.Key("pictureCommands").Open('{');
  // The command codes are written as ints so the page can match them against the codes the tick
  // emits.
  j.Key("clear").Num(static_cast<int>(kClear)).Key("background").Num(static_cast<int>(kBackground));
  j.Key("lines").Num(static_cast<int>(kLines));
  j.Close('}');
  // Closes the outer object opened at the start.
  j.Close('}');
  return j.text;
}

}  // namespace tarnwick::web
