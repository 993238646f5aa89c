// A headless panel that also records every display call as a short text
// ("Text3=0.25", "FillBar Label9/Label7 0.25", "MoveSlider 1 20"), so tests
// can assert what a tick or a handler showed, and in which order.
#pragma once

#include <string>
#include <vector>

#include "tick/headless_panel.h"
#include "base/number_text.h"

namespace tarnwick::testing {

// Both helpers forward to the ControlName overloads, so every recorded entry begins with whatever
// name ControlName gives the control, such as "Text3" or "Label9".
inline const char* ReadoutName(Readout r) { return ControlName(r); }
inline const char* BarName(BarLabel b) { return ControlName(b); }

class RecordingPanel : public HeadlessPanel {
 public:
  using HeadlessPanel::HeadlessPanel;

  // Every display call appends one entry here, in call order; nothing clears it, so tests that
  // want one tick's calls clear it themselves beforehand.
  std::vector<std::string> calls;

  // The recorded calls' names only ("Text3", "FillBar Label9", "Overflow"...).
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // Each entry is cut at its first '=' or space, so "Text3=0.25" gives "Text3" and "FillBar
    // Label9/Label7 0.25" gives "FillBar"; an entry with neither is kept whole.
    for (const std::string& call : calls) names.push_back(call.substr(0, call.find_first_of("= ")));
    return names;
  }
  // Newest entry that starts with the prefix (rfind at position 0 is a starts-with test), or an
  // empty string if none does; "Text1" also matches "Text12=..." entries.
  std::string Last(const std::string& prefix) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      if (it->rfind(prefix, 0) == 0) return *it;
    }
    return {};
  }

  // The float and double overloads record alike, both through NumberText, so a test cannot tell
  // which one the code called.
  void ShowNumber(Readout box, float value) override {
    calls.push_back(std::string(ReadoutName(box)) + "=" + NumberText(value));
  }
  void ShowNumber(Readout box, double value) override {
    calls.push_back(std::string(ReadoutName(box)) + "=" + NumberText(value));
  }
  void ShowText(Readout box, const char* text) override {
    calls.push_back(std::string(ReadoutName(box)) + "=" + text);
  }
  void ShowFillBar(BarLabel bar, BarLabel background, float percent) override {
    calls.push_back(std::string("FillBar ") + BarName(bar) + "/" + BarName(background) + " " +
                    NumberText(percent));
  }
  void ShowSliderPointer(std::int16_t index, float percent) override {
    calls.push_back("Pointer " + std::to_string(index) + " " + NumberText(percent));
  }
  void ShowTankBar(float level) override { calls.push_back("TankBar " + NumberText(level)); }
  // The phase shows only while overflowing: "A" for true, "B" for false; when not overflowing the
  // entry is "off" whatever the phase.
  void ShowOverflow(bool overflowing, bool phase) override {
    calls.push_back(std::string("Overflow ") + (overflowing ? (phase ? "A" : "B") : "off"));
  }
  void ShowMode(bool autoMode) override {
    calls.push_back(std::string("Mode ") + (autoMode ? "AUTO" : "MANUAL"));
  }
  // Recorded before the base panel's handling, so any display calls that handling makes appear
  // after this entry.
  void MoveSlider(std::int16_t index, std::int16_t position) override {
    calls.push_back("MoveSlider " + std::to_string(index) + " " + std::to_string(position));
    HeadlessPanel::MoveSlider(index, position);
  }
};

}  // namespace tarnwick::testing
