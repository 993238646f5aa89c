// The window builder: widgets and drawn elements from layout rows.
#include "ui/window_builder.h"

#include <string_view>
#include <vector>

#include "ui/chart_background_renderer.h"
#include "ui/toolkit/picture_area.h"
#include "ui/toolkit/push_button.h"
#include "ui/toolkit/scroll_bar.h"
#include "ui/toolkit/text_box.h"
#include "ui/toolkit/twips.h"

namespace tarnwick::ui {

namespace {

// Converts a row's Latin-1 C string to a QString; layout names and texts are all read through
// here.
QString Name(const char* name) { return QString::fromLatin1(name); }

// Finds the slider range listed for a scroll bar by its element name, taking the first match in
// the layout's table; with no entry a debug build stops at the assertion below and a release build
// gets an all-zero range.
ScrollRange RangeOf(const WindowLayout& layout, const char* name) {
  for (const SliderRangeSpec& slider : layout.sliderRanges) {
    if (std::string_view(slider.element) == name) {
      const SliderSpec& r = slider.range;
      return {r.low, r.high, r.smallChange, r.largeChange, r.start};
    }
  }
  Q_ASSERT_X(false, "BuildWindow: a scroll bar without a range", name);
  return {0, 0, 0, 0, 0};
}

// Copies the row's twip geometry unchanged and turns its flag bits into the element's booleans; a
// row without text gets an empty caption.
DrawnElement MakeDrawn(const ElementSpec& row) {
  DrawnElement element;
  element.name = Name(row.name);
  // Any kind other than Label or Shape becomes a line.
  element.kind = row.kind == ElementKind::Label   ? DrawnKind::Label
                 : row.kind == ElementKind::Shape ? DrawnKind::Shape
                                                  : DrawnKind::Line;
  element.left = row.left;
  element.top = row.top;
  element.width = row.width;
  element.height = row.height;
  // A label's caption colour is always the window-text colour, whatever the row's colour column
  // holds.
  element.colour = row.kind == ElementKind::Label ? kWindowText : row.colour;
  element.background = row.background;
  element.lineWidth = row.lineWidth;
  element.visible = !(row.flags & kHidden);
  element.border = row.flags & kBorder;
  element.centred = row.flags & kCentred;
  element.circle = row.flags & kCircle;
  element.insideOutline = row.flags & kInsideOutline;
  element.caption = row.text ? Name(row.text) : QString();
  return element;
}

// Makes the widget for a windowed row, parented to `container` so Qt owns it; the drawn kinds
// yield nullptr, but BuildWindow handles those before it calls this.
QWidget* MakeWidget(const WindowLayout& layout, const ElementSpec& row, QWidget* container) {
  switch (row.kind) {
    case ElementKind::Frame:
      return new Surface(container, row.background, row.flags & kBorder, Surface::ClickPolicy::Swallow);
    case ElementKind::Picture: {
      auto* picture = new PictureArea(container, row.background, row.flags & kBorder);
      picture->SetBackgroundRenderer(RenderBackground);
      return picture;
    }
    case ElementKind::Button:
      return new PushButton(Name(row.text), container);
    case ElementKind::HScroll:
      return new ScrollBar(Qt::Horizontal, RangeOf(layout, row.name), container);
    case ElementKind::VScroll:
      return new ScrollBar(Qt::Vertical, RangeOf(layout, row.name), container);
    case ElementKind::TextBox:
      if (row.flags & kMultiLine) {
        auto* multi = new MultiLineTextBox(container, row.colour, row.background, row.flags & kCentred);
        // A null text gives an empty box, whose capacity is then just the margin.
        multi->SetText(row.text ? Name(row.text) : QString());
        return multi;
      } else {
        auto* single = new TextBox(container, row.colour, row.background, row.flags & kCentred);
        single->SetReadoutText(QLatin1StringView(row.text));
        return single;
      }
    case ElementKind::Label:
    case ElementKind::Shape:
    case ElementKind::Line:
      break;
  }
  return nullptr;
}

}  // namespace

// An empty name gives the drawing surface, which is nullptr when the layout has none; a name that
// is unknown or not a Surface also gives nullptr.
Surface* WindowElements::Container(const QString& name) const {
  if (name.isEmpty()) return surface_;
  return qobject_cast<Surface*>(widgets_.value(name));
}

WindowElements BuildWindow(const WindowLayout& layout, QWidget& window) {
  WindowElements built;
  window.setWindowTitle(Name(layout.title));
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, ToQColor(layout.background));
  window.setPalette(palette);
  // Client size in whole pixels, e.g. 9000 by 6000 twips gives 600 by 400 px.
  const QRect client = TwipsRect(0, 0, layout.clientWidth, layout.clientHeight);
  window.resize(client.size());
  if (layout.drawingSurface) {
    // The surface keeps its size: resizing the window moves and scales nothing.
    built.surface_ = new Surface(&window, layout.background, false, Surface::ClickPolicy::Surface);
    built.surface_->setGeometry(client);
  }

  for (const ElementSpec& row : layout.elements) {
    const QString name = Name(row.name);
    // A named container is looked up among the widgets built so far, so it must come before its
    // elements in the table; otherwise the drawing surface is the parent, or the window when there
    // is none.
    QWidget* parent = row.container ? built.Widget(Name(row.container))
                      : built.surface_ ? built.surface_
                                       : &window;
    Q_ASSERT_X(parent, "BuildWindow: container after its elements", row.name);
    // Kinds at or after Label in the enum are drawn elements: they get no widget and are painted
    // by their Surface.
    if (row.kind >= ElementKind::Label) {
      Surface* container = qobject_cast<Surface*>(parent);
      Q_ASSERT_X(container, "BuildWindow: a drawn element outside a surface", row.name);
      // The element is kept by its address: drawn_ finds it by name, drawnIn_ maps it back to the
      // Surface that repaints it.
      DrawnElement& added = container->AddDrawn(MakeDrawn(row));
      built.drawn_.insert(name, &added);
      built.drawnIn_.insert(&added, container);
      continue;
    }
    QWidget* widget = MakeWidget(layout, row, parent);
    widget->setObjectName(name);
    // Geometry is in the parent's coordinates, converted from twips with rounded edges.
    widget->setGeometry(TwipsRect(row.left, row.top, row.width, row.height));
    built.widgets_.insert(name, widget);
  }

  // Stacking runs only after every element exists, since it refers to them by name.
  for (const StackingSpec& stacking : layout.drawnStacking) {
    std::vector<QString> order;
    for (const char* name : stacking.topToBottom) order.push_back(Name(name));
    built.Container(stacking.container ? Name(stacking.container) : QString())->SetStacking(order);
  }
  for (const WindowedStackingSpec& pair : layout.windowedStacking) {
    built.Widget(Name(pair.below))->stackUnder(built.Widget(Name(pair.above)));
  }
  for (const AccessibleSpec& text : layout.accessibleTexts) {
    QWidget* widget = built.Widget(Name(text.element));
    widget->setAccessibleName(Name(text.name));
    widget->setAccessibleDescription(Name(text.description));
  }
  // Chains the tab order pairwise: names A, B, C set A before B, then B before C; fewer than two
  // names set nothing.
  for (std::size_t i = 1; i < layout.tabOrder.size(); ++i) {
    QWidget::setTabOrder(built.Widget(Name(layout.tabOrder[i - 1])), built.Widget(Name(layout.tabOrder[i])));
  }
  // Tool tips last; each named element must exist, as the lookup is dereferenced.
  for (const ToolTipSpec& tip : layout.toolTips) built.Widget(Name(tip.element))->setToolTip(Name(tip.text));
  return built;
}

}  // namespace tarnwick::ui
