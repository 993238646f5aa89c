// Trend buffer and pen table.
#include "trend/trend_buffer.h"

namespace tarnwick {

// The ten pens, indexed by pen number: the number is where each pen's
// samples live in TrendData and which value WriteTickSamples stores for it.
// Plant signals are drawn 2 px wide, the controller's values 1 px, each in
// the colour of its signal line on the diagram. The error and the P, I and
// D terms swing about zero, so 50 is added to them: -50..+50 then fills the
// picture's height as 0..100 does for the plant signals.
const PenSpec kPenTable[kDrawnPens] = {
    // Pen 0 records nothing: it keeps its start-up fill, a flat line along
    // the picture's bottom row.
    {1, Rgb(128, 0, 0), 0},
    {2, Rgb(255, 128, 0), 0},     // pen 1: set point, %
    {2, Rgb(0, 192, 0), 0},       // pen 2: measured value, the level the controller sees, %
    {1, Rgb(192, 0, 0), 50},      // pen 3: control error, %, drawn about 50
    {1, Rgb(255, 0, 255), 50},    // pen 4: P term, %, drawn about 50
    {1, Rgb(192, 192, 255), 50},  // pen 5: I term, %, drawn about 50
    {1, Rgb(128, 128, 0), 50},    // pen 6: D term, %, drawn about 50
    {1, Rgb(0, 0, 192), 0},       // pen 7: controller output before its limits, %
    {2, Rgb(248, 15, 0), 0},      // pen 8: control valve stem position, %
    {2, Rgb(128, 0, 0), 0},       // pen 9: outlet valve opening, the load, %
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

void TickPenValues(const SimulationState& s, float values[kDrawnPens]) {
  // The offset is added into a temporary 32-bit value; the state keeps the
  // controller terms themselves.
  values[0] = 0;
  values[1] = s.SetPoint;
  values[2] = s.MeasuredValue;
  values[3] = static_cast<float>(static_cast<double>(s.ControlError) + kPenTable[3].offset);
  values[4] = static_cast<float>(static_cast<double>(s.ProportionalTerm) + kPenTable[4].offset);
  values[5] = static_cast<float>(static_cast<double>(s.IntegralTerm) + kPenTable[5].offset);
  values[6] = static_cast<float>(static_cast<double>(s.DerivativeTerm) + kPenTable[6].offset);
  values[7] = s.ControllerOutput;
  values[8] = s.ValvePosition;
  values[9] = s.OutletValvePosition;
}

void WriteTickSamples(SimulationState& s, const Canvas& trendPicture) {
  float values[kDrawnPens];
  TickPenValues(s, values);
  // H cannot change within the tick: read it once for the nine samples.
  const double height = trendPicture.InnerHeight();
  for (std::int16_t pen = 1; pen < kDrawnPens; ++pen) {
    StoreSample(s, height, pen, kPenTable[pen].width, values[pen]);
  }
}

}  // namespace tarnwick
