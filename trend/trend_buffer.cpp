// Trend buffer and pen table.
#include "trend/trend_buffer.h"

namespace tarnwick {

const PenSpec kPenTable[kDrawnPens] = {
    {1, Rgb(128, 0, 0), 0},      // 0: none, a flat line along the bottom
    {2, Rgb(255, 128, 0), 0},    // 1: set point
    {2, Rgb(0, 192, 0), 0},      // 2: measured value
    {1, Rgb(192, 0, 0), 50},     // 3: control error + 50
    {1, Rgb(255, 0, 255), 50},   // 4: P term + 50
    {1, Rgb(192, 192, 255), 50}, // 5: I term + 50
    {1, Rgb(128, 128, 0), 50},   // 6: D term + 50
    {1, Rgb(0, 0, 192), 0},      // 7: controller output, no offset
    {2, Rgb(248, 15, 0), 0},     // 8: control valve position
    {2, Rgb(128, 0, 0), 0},      // 9: outlet valve position
};

void InitialiseTrend(SimulationState& s, const Canvas& trendPicture) {
  const double height = trendPicture.InnerHeight();
  for (int pen = 0; pen < kFilledPens; ++pen) {
    for (int sample = 0; sample < kUsedSamples; ++sample) {
      s.TrendData[pen][sample] = static_cast<float>(height - 1);
    }
    s.PenWidth[pen] = 1;
  }
  for (int pen = 0; pen < kDrawnPens; ++pen) s.PenColour[pen] = kPenTable[pen].colour;
}

// y = H - value x H / 100 - 1, in double, stored as float.
static void StoreSample(SimulationState& s, double height, std::int16_t pen, std::int16_t width,
                        float value) {
  s.TrendData[pen][0] = static_cast<float>(height - static_cast<double>(value) * height / 100 - 1);
  s.PenWidth[pen] = width;
}

void WriteTrendSample(SimulationState& s, const Canvas& trendPicture, std::int16_t pen,
                      std::int16_t width, float value) {
  StoreSample(s, trendPicture.InnerHeight(), pen, width, value);
}

void AgeTrendSamples(SimulationState& s, std::int16_t pen) {
  float* samples = s.TrendData[pen];
  for (int j = kUsedSamples - 2; j >= 0; --j) samples[j + 1] = samples[j];
}

void WriteTickSamples(SimulationState& s, const Canvas& trendPicture) {
  // The offset is added into a temporary 32-bit value; the state keeps the
  // controller terms themselves.
  const float values[kDrawnPens] = {
      0,
      s.SetPoint,
      s.MeasuredValue,
      static_cast<float>(static_cast<double>(s.ControlError) + kPenTable[3].offset),
      static_cast<float>(static_cast<double>(s.ProportionalTerm) + kPenTable[4].offset),
      static_cast<float>(static_cast<double>(s.IntegralTerm) + kPenTable[5].offset),
      static_cast<float>(static_cast<double>(s.DerivativeTerm) + kPenTable[6].offset),
      s.ControllerOutput,
      s.ValvePosition,
      s.OutletValvePosition,
  };
  // H cannot change within the tick: read it once for the nine samples.
  const double height = trendPicture.InnerHeight();
  for (std::int16_t pen = 1; pen < kDrawnPens; ++pen) {
    StoreSample(s, height, pen, kPenTable[pen].width, values[pen]);
  }
}

}  // namespace tarnwick
