// A picture area of a fixed inner size that records every drawing call in
// order (clear, line width, line with its colour, background), so tests can
// assert the exact grid, trace and crosshair coordinates.
#pragma once

#include <vector>

#include "base/background_drawing.h"
#include "base/canvas.h"

namespace tarnwick::testing {

struct CanvasCall {
  enum class Kind { Clear, LineWidth, Line, Background };
  Kind kind;
  int width = 0;  // LineWidth
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // Line
  Colour colour = 0;                     // Line
  const BackgroundDrawing* background = nullptr;

  bool operator==(const CanvasCall&) const = default;
};

class RecordingCanvas : public Canvas {
 public:
  RecordingCanvas(double width, double height) : width_(width), height_(height) {}

  std::vector<CanvasCall> calls;

  // The recorded lines only, in order.
  std::vector<CanvasCall> Lines() const {
    std::vector<CanvasCall> lines;
    for (const CanvasCall& call : calls) {
      if (call.kind == CanvasCall::Kind::Line) lines.push_back(call);
    }
    return lines;
  }

  double InnerWidth() const override { return width_; }
  double InnerHeight() const override { return height_; }
  void Clear() override { calls.push_back({.kind = CanvasCall::Kind::Clear}); }
  void SetLineWidth(int pixels) override {
    calls.push_back({.kind = CanvasCall::Kind::LineWidth, .width = pixels});
  }
  void DrawLine(float x1, float y1, float x2, float y2, Colour colour) override {
    calls.push_back({.kind = CanvasCall::Kind::Line, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2,
                     .colour = colour});
  }
  void SetBackground(const BackgroundDrawing& drawing) override {
    calls.push_back({.kind = CanvasCall::Kind::Background, .background = &drawing});
  }

 private:
  double width_;
  double height_;
};

}  // namespace tarnwick::testing
