// Picture commands for the browser page.
#include "web/batch_canvas.h"

#include "charts/chart_backgrounds.h"

namespace tarnwick::web {

// The drawing is matched by address, so only the object ValveChartBackground() returns gives 1;
// any other drawing, even an equal copy, gives 0.
int BackgroundId(const BackgroundDrawing& drawing) {
  return &drawing == &ValveChartBackground() ? 1 : 0;
}

BatchCanvas::BatchCanvas(double width, double height) : width_(width), height_(height) {
  commands_.reserve(20000);  // a full trend redraw: about 4000 segments of 4 floats
}

void BatchCanvas::Reset() {
  commands_.clear();
  // Closing the run matters because its index would point into the cleared list: the next DrawLine
  // must write a fresh kLines header even with the same colour and width.
  runCount_ = -1;
}

void BatchCanvas::Clear() {
  Reset();
  commands_.push_back(kClear);
}

void BatchCanvas::SetBackground(const BackgroundDrawing& drawing) {
  Reset();
  commands_.push_back(kBackground);
  commands_.push_back(static_cast<float>(BackgroundId(drawing)));
}

void BatchCanvas::DrawLine(float x1, float y1, float x2, float y2, Colour colour) {
  // A run stays open while colour and pen width match its header; red, red, red, blue gives two
  // headers, counts 3 and 1.
  if (runCount_ < 0 || colour != runColour_ || lineWidth_ != runWidth_) {
    commands_.push_back(kLines);
    commands_.push_back(static_cast<float>(colour));
    commands_.push_back(static_cast<float>(lineWidth_));
    // The count slot is the next float pushed, bumped once per segment.
    runCount_ = static_cast<int>(commands_.size());
    commands_.push_back(0);
    runColour_ = colour;
    runWidth_ = lineWidth_;
  }
  commands_[static_cast<std::size_t>(runCount_)] += 1;
  commands_.insert(commands_.end(), {x1, y1, x2, y2});
}

}  // namespace tarnwick::web
