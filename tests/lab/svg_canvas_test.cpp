// The SVG pictures of the trace tool hold exactly the lines the window's
// drawing code draws: for the same run and tick, the lines read back from
// the SVG equal, in order, coordinate for coordinate, colour and width, the
// calls a recording canvas sees since the picture was last erased.
#include "lab/svg_canvas.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "charts/chart_backgrounds.h"
#include "lab/trace_run.h"
#include "tests/recording_canvas.h"
#include "tick/headless_panel.h"
#include "tick/tick.h"

namespace tarnwick {
namespace {

using testing::CanvasCall;
using testing::RecordingCanvas;

struct DrawnLine {
  float x1, y1, x2, y2;
  Colour colour;
  int width;
  bool operator==(const DrawnLine&) const = default;
};

std::ostream& operator<<(std::ostream& out, const DrawnLine& l) {
  return out << "(" << l.x1 << "," << l.y1 << ")-(" << l.x2 << "," << l.y2 << ") colour "
             << l.colour << " width " << l.width;
}

// The lines a picture shows: those drawn since the last Clear or
// SetBackground, each with the width last set.
std::vector<DrawnLine> ShownLines(const RecordingCanvas& canvas) {
  std::vector<DrawnLine> lines;
  int width = 1;
  for (const CanvasCall& call : canvas.calls) {
    switch (call.kind) {
      case CanvasCall::Kind::Clear:
      case CanvasCall::Kind::Background: lines.clear(); break;
      case CanvasCall::Kind::LineWidth: width = call.width; break;
      case CanvasCall::Kind::Line:
        lines.push_back({call.x1, call.y1, call.x2, call.y2, call.colour, width});
        break;
    }
  }
  return lines;
}

std::string Attribute(const std::string& element, const std::string& name) {
  const std::size_t start = element.find(" " + name + "=\"");
  if (start == std::string::npos) return {};
  const std::size_t value = start + name.size() + 3;
  return element.substr(value, element.find('"', value) - value);
}

// The lines of <svg id="id">'s drawn group, read back from the path data.
std::vector<DrawnLine> SvgLines(const std::string& svg, const std::string& id) {
  std::vector<DrawnLine> lines;
  const std::size_t picture = svg.find("<svg id=\"" + id + "\"");
  EXPECT_NE(picture, std::string::npos) << id;
  if (picture == std::string::npos) return lines;
  std::size_t at = svg.find("<g class=\"drawn\"", picture);
  const std::size_t end = svg.find("</g>", at);
  while ((at = svg.find("<path", at)) < end) {
    const std::size_t close = svg.find("/>", at);
    const std::string element = svg.substr(at, close - at);
    const std::string colour = Attribute(element, "stroke");
    const auto rgb = static_cast<std::uint32_t>(std::strtoul(colour.c_str() + 1, nullptr, 16));
    const Colour c = Rgb(rgb >> 16, rgb >> 8, rgb);
    const int width = std::stoi(Attribute(element, "stroke-width"));
    std::string d = Attribute(element, "d");
    for (char& ch : d) {
      if (ch == 'M' || ch == 'L') ch = ' ';
    }
    std::istringstream numbers(d);
    std::string x1, y1, x2, y2;
    while (numbers >> x1 >> y1 >> x2 >> y2) {
      lines.push_back({std::strtof(x1.c_str(), nullptr), std::strtof(y1.c_str(), nullptr),
                       std::strtof(x2.c_str(), nullptr), std::strtof(y2.c_str(), nullptr), c,
                       width});
    }
    at = close;
  }
  return lines;
}

constexpr const char* kScenario =
    "1 slider 0 500\n1 slider 1 170\n1 integral 100\n40 auto\n90 slider 2 620\n"
    "120 drag 2 400\n125 release 2\n130 gain 60\n";

Scenario Parse(const char* text) {
  std::istringstream in(text);
  Scenario scenario;
  ParseError error;
  error = ParseScenario(in, scenario);
  EXPECT_EQ(error.message, "") << error.message;
  return scenario;
}

TEST(SvgPictures, LinesAreExactlyWhatTheDrawingCodeDraws) {
  const Scenario scenario = Parse(kScenario);
  // Tick 1 draws no trend yet; 2 is its first drawing; 150 is after every
  // event, with the traces across the whole width.
  for (const std::int64_t at : {1, 2, 150}) {
    SCOPED_TRACE("at tick " + std::to_string(at));
    auto state = std::make_unique<SimulationState>();
    HeadlessPanel panel(*state);
    RecordingCanvas trend(461, 205), pump(197, 125), valve(141, 125);
    const Pictures pictures{trend, pump, valve};
    InitialiseSimulation(*state, panel, pictures);
    std::size_t next = 0;
    for (std::int64_t tick = 1; tick <= at; ++tick) {
      for (; next < scenario.events.size() && scenario.events[next].tick == tick; ++next) {
        const ScenarioEvent& e = scenario.events[next];
        switch (e.kind) {
          case EventKind::Slider: panel.ChangeSlider(e.index, e.position); break;
          case EventKind::Drag: panel.DragSlider(e.index, e.position); break;
          case EventKind::Release: panel.ReleaseSlider(e.index); break;
          case EventKind::Gain: panel.ChangeTuning(TuningSlider::HScroll1, e.position); break;
          case EventKind::Integral: panel.ChangeTuning(TuningSlider::HScroll2, e.position); break;
          case EventKind::Derivative:
            panel.ChangeTuning(TuningSlider::HScroll3, e.position);
            break;
          case EventKind::Auto: panel.ClickAutoButton(); break;
          case EventKind::Manual: panel.ClickManualButton(); break;
        }
      }
      RunTick(*state, panel, pictures);
    }

    SvgPictures svg;
    svg.atTick = at;
    // The run goes on past the tick the pictures show.
    ASSERT_TRUE(RunTrace(scenario, 200, TraceOutputs{.pictures = &svg}));
    const std::string document = SvgDocument(svg.trend, svg.pumpChart, svg.valveChart, "test");

    EXPECT_EQ(SvgLines(document, "trend"), ShownLines(trend));
    EXPECT_EQ(SvgLines(document, "pump-chart"), ShownLines(pump));
    EXPECT_EQ(SvgLines(document, "valve-chart"), ShownLines(valve));
    // The trend: 11 vertical grid lines (x = 460, 410, ... down to -50),
    // 6 horizontal ones and ten pens of 400 segments.
    if (at >= 2) {
      EXPECT_EQ(ShownLines(trend).size(), 11u + 6u + 10u * 400u);
    }
    EXPECT_EQ(ShownLines(pump).size(), 2u);
    // The charts show their background drawings under the crosshair.
    EXPECT_NE(document.find("PUMP"), std::string::npos);
  }
}

TEST(SvgPictures, DrawingThePicturesLeavesTheRowsAsTheyAre) {
  const Scenario scenario = Parse(kScenario);
  auto rows = [&](SvgPictures* pictures) {
    std::FILE* file = std::tmpfile();
    EXPECT_TRUE(RunTrace(scenario, 200, TraceOutputs{.csv = file, .pictures = pictures}));
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
      text.append(buffer, n);
    }
    std::fclose(file);
    return text;
  };
  SvgPictures pictures;
  pictures.atTick = 150;
  const std::string plain = rows(nullptr);
  EXPECT_EQ(rows(&pictures), plain);
  EXPECT_GT(plain.size(), 200u * 100u);
}

TEST(SvgPictures, ColoursAndAreaBackground) {
  EXPECT_EQ(SvgColour(Rgb(255, 128, 0)), "#ff8000");
  EXPECT_EQ(SvgColour(Rgb(1, 2, 254)), "#0102fe");
  SvgCanvas canvas(10, 20, Rgb(192, 192, 192));
  canvas.SetLineWidth(3);
  canvas.DrawLine(0.1f, 2, 3, 4, Rgb(255, 0, 0));
  canvas.Clear();  // erases what was drawn
  canvas.DrawLine(1, 2, 3, 4.5f, Rgb(0, 0, 255));
  const std::string element = canvas.Element("p", 5, 6);
  EXPECT_NE(element.find("fill=\"#c0c0c0\""), std::string::npos) << element;
  EXPECT_EQ(element.find("#ff0000"), std::string::npos) << element;
  EXPECT_NE(element.find("stroke=\"#0000ff\" stroke-width=\"3\" d=\"M1 2L3 4.5\""),
            std::string::npos)
      << element;
}

// Every text that reaches an SVG file (chart texts, captions, scenario
// names, legends) goes through one escaper: markup characters as entities,
// control characters (a scenario name may hold any byte) as '?'.
TEST(SvgPictures, TextIsEscapedOneWayEverywhere) {
  EXPECT_EQ(SvgEscaped("a<b & \"c\">\x01\t"), "a&lt;b &amp; &quot;c&quot;&gt;??");
  SvgCanvas trend(10, 10, Rgb(0, 0, 0));
  const std::string caption = "run <1> & \x1b[31m";
  const std::string svg = SvgDocument(trend, trend, trend, caption);
  EXPECT_NE(svg.find("run &lt;1&gt; &amp; ?[31m"), std::string::npos);
}

}  // namespace
}  // namespace tarnwick
