// A picture area for the browser page: what the trend and the charts draw in
// one tick is kept as a list of commands that the page replays on its
// picture's image. Lines drawn one after another with the same colour and
// width are gathered into one run, so the page sets its pen ten times for the
// trend's 4000 segments, not 4000 times. Runs keep their order, so a later
// pen lies over an earlier one as on the desktop.
#pragma once

#include <cstdint>
#include <vector>

#include "base/background_drawing.h"
#include "base/canvas.h"

namespace tarnwick::web {

// Command codes, each followed by its operands, all as 32-bit floats (a
// colour 0x00BBGGRR is below 2^24, so a float holds it exactly):
//   kClear
//   kBackground  drawing id (0 the pump chart, 1 the valve chart)
//   kLines       colour, width in pixels, segment count n, then n x (x1, y1, x2, y2)
enum BatchCommand : int { kClear = 1, kBackground = 2, kLines = 3 };

// The background drawings the page knows by number.
int BackgroundId(const BackgroundDrawing& drawing);

class BatchCanvas : public Canvas {
 public:
  BatchCanvas(double width, double height);

  double InnerWidth() const override { return width_; }
  double InnerHeight() const override { return height_; }
  // A clear or a background hides everything drawn before it, so the
  // commands before it are dropped.
  void Clear() override;
  void SetLineWidth(int pixels) override { lineWidth_ = pixels; }
  void DrawLine(float x1, float y1, float x2, float y2, Colour colour) override;
  void SetBackground(const BackgroundDrawing& drawing) override;

  const float* Commands() const { return commands_.data(); }
  int CommandCount() const { return static_cast<int>(commands_.size()); }
  // The page has replayed the commands.
  void Reset();

 private:
  double width_;
  double height_;
  int lineWidth_ = 1;
  std::vector<float> commands_;
  // Index of the open run's segment count in commands_, or -1.
  int runCount_ = -1;
  Colour runColour_ = 0;
  int runWidth_ = 0;
};

}  // namespace tarnwick::web
