// The windows' layout data is consistent: every name that the stacking,
// screen-reader, keyboard-order, tool-tip and slider-range rows use is an
// element of the same window, of a kind that the row can apply to.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "rows/layout.h"

namespace tarnwick::ui {
namespace {

// Relies on the order of ElementKind: every kind declared before Label counts as windowed.
bool Windowed(ElementKind kind) { return kind < ElementKind::Label; }

// What is wrong with the layout's side tables, one line each.
std::string Problems(const WindowLayout& layout) {
  // Collects one line per problem, so an empty result means the layout is consistent.
  std::string problems;
  // Reports a name under its table when the name is null (shown as "(null)"), names no element of
  // this layout, or names an element of the wrong kind.
  auto expect = [&](const char* name, auto&& fits, const char* table) {
    const ElementSpec* row = name ? FindElement(layout, name) : nullptr;
    if (!row || !fits(*row)) problems += std::string(table) + ": " + (name ? name : "(null)") + "\n";
  };
  auto windowed = [](const ElementSpec& row) { return Windowed(row.kind); };
  auto frame = [](const ElementSpec& row) { return row.kind == ElementKind::Frame; };
  auto slider = [](const ElementSpec& row) {
    return row.kind == ElementKind::HScroll || row.kind == ElementKind::VScroll;
  };
  for (const StackingSpec& stacking : layout.drawnStacking) {
    if (stacking.container) expect(stacking.container, frame, "stacking container");
    for (const char* name : stacking.topToBottom) {
      expect(name, [&](const ElementSpec& row) {
        // When both containers are set, their strings are compared. Otherwise the pointers must
        // both be null, meaning both are top-level.
        const bool sameContainer = stacking.container && row.container
                                       ? std::string_view(stacking.container) == row.container
                                       : stacking.container == row.container;
        // Drawn stacking may list only elements without a window of their own, and each must sit
        // in the stacking's container.
        return !Windowed(row.kind) && sameContainer;
      }, "drawn stacking");
    }
  }
  for (const WindowedStackingSpec& pair : layout.windowedStacking) {
    expect(pair.above, windowed, "windowed stacking");
    expect(pair.below, windowed, "windowed stacking");
  }
  for (const AccessibleSpec& text : layout.accessibleTexts) expect(text.element, windowed, "accessible text");
  for (const char* name : layout.tabOrder) expect(name, windowed, "tab order");
  for (const ToolTipSpec& tip : layout.toolTips) expect(tip.element, windowed, "tool tip");
  for (const SliderRangeSpec& range : layout.sliderRanges) expect(range.element, slider, "slider range");
  for (const ElementSpec& row : layout.elements) {
    if (row.container) expect(row.container, frame, "container");
    // Every scroll bar needs at least one sliderRanges row naming it, found by a linear scan.
    if (slider(row)) {
      bool ranged = false;
      for (const SliderRangeSpec& range : layout.sliderRanges) ranged |= std::string_view(range.element) == row.name;
      if (!ranged) problems += std::string("slider without a range: ") + row.name + "\n";
    }
  }
  return problems;
}

TEST(Layout, SideTablesNameElementsOfTheirWindow) {
  EXPECT_EQ(Problems(Form1WindowLayout()), "");
  EXPECT_EQ(Problems(Form2WindowLayout()), "");
}

TEST(Layout, AWrongNameIsFound) {
  // The misspelled "Comand1" fails FindElement, while "Text1" is found, so the test expects
  // exactly the one line "tab order: Comand1\n".
  const char* const order[] = {"Text1", "Comand1"};
  WindowLayout broken = Form2WindowLayout();
  broken.tabOrder = order;
  EXPECT_EQ(Problems(broken), "tab order: Comand1\n");
}

}  // namespace
}  // namespace tarnwick::ui
