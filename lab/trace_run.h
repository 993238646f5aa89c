// Runs a scenario headless through a live run and writes one CSV row per
// tick, the step figures or the window's pictures.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "lab/csv_row.h"
#include "lab/live_run.h"
#include "lab/scenario.h"
#include "lab/step_summary.h"
#include "lab/svg_canvas.h"
#include "tick/headless_panel.h"

namespace tarnwick {

// The window's picture sizes in pixels (inside the sunken edge) and the
// colours their areas are cleared to.
struct PictureSize {
  double width, height;
  Colour background;
};
constexpr PictureSize kTrendPicture{kTrendPictureWidth, kTrendPictureHeight, Rgb(255, 255, 255)};
constexpr PictureSize kPumpChartPicture{kPumpChartPictureWidth, kPumpChartPictureHeight,
                                       Rgb(255, 255, 255)};
constexpr PictureSize kValveChartPicture{kValveChartPictureWidth, kValveChartPictureHeight,
                                        Rgb(192, 192, 192)};

// The three picture areas as SVG, and the tick whose drawing they keep.
struct SvgPictures {
  SvgCanvas trend{kTrendPicture.width, kTrendPicture.height, kTrendPicture.background};
  SvgCanvas pumpChart{kPumpChartPicture.width, kPumpChartPicture.height,
                      kPumpChartPicture.background};
  SvgCanvas valveChart{kValveChartPicture.width, kValveChartPicture.height,
                       kValveChartPicture.background};
  std::int64_t atTick = 0;  // the pictures as they stand after this tick
};

// Sees the state after every tick of a run (the tuning tools record the
// measured value through it).
class TickObserver {
 public:
  virtual ~TickObserver() = default;
  virtual void AfterTick(std::int64_t tick, const SimulationState& s) = 0;
};

// What a run produces; any of them may be absent.
struct TraceOutputs {
  std::FILE* csv = nullptr;        // one row per tick
  StepSummary* summary = nullptr;  // figures per operator change
  SvgPictures* pictures = nullptr; // the window's pictures at pictures->atTick
  TickObserver* observer = nullptr; // called after each tick
};

// The line under the window's pictures: "Tarnwick, NAME, at S s (tick N)",
// NAME the scenario file's name without its folder.
std::string PictureCaption(const std::string& scenarioPath, std::int64_t atTick);

// Creates the simulation as the window's load step does (sliders at their
// start positions, MANUAL, a trend picture of 461 x 205), then runs `ticks`
// ticks, applying each event after tick - 1 and before its tick. Returns
// false if writing failed.
bool RunTrace(const Scenario& scenario, std::int64_t ticks, std::FILE* out);

// The same run with any of the outputs. With pictures, every tick up to
// pictures->atTick also draws the trend and the charts as the window does,
// so the pictures show that tick; the rows do not change by it. Returns
// false if writing the CSV failed.
bool RunTrace(const Scenario& scenario, std::int64_t ticks, const TraceOutputs& outputs);

// The trend and the charts after the last of `ticks` ticks of `scenario`,
// as one SVG document under the caption of PictureCaption(scenarioPath).
std::string PicturesAfterRun(const Scenario& scenario, std::int64_t ticks,
                             const std::string& scenarioPath);

}  // namespace tarnwick
