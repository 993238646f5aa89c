// One block's figures for the tuning tools.
#include "tools/trace/lab_figures.h"

#include <cstdio>

namespace tarnwick::trace {
namespace {

// Formats with printf's "%.*f", rounding to `decimals` places: Fixed(12.5, 2) gives "12.50".
// snprintf cuts text longer than 47 characters rather than writing past the buffer.
std::string Fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

// Copies the block's figures field by field. `settling` takes settledInBand, the time from which
// the level stays inside the band around the set point; the block's other band times are not
// carried over.
StepFigures FiguresOf(const StepBlock& b) {
  StepFigures f;
  f.levelBefore = b.levelBefore;
  f.levelAtEnd = b.levelAtEnd;
  f.setPoint = b.setPoint;
  f.peak = b.peak;
  f.peakTime = b.peakTime;
  f.overshoot = b.overshoot;
  f.settling = b.settledInBand;
  f.iae = b.iae;
  f.outputLow = b.outputLow;
  f.outputHigh = b.outputHigh;
  f.emptySeconds = b.emptySeconds;
  f.overflowSeconds = b.overflowSeconds;
  return f;
}

// Uses two decimals for levels and one for the set point and IAE. Overshoot prints as "no
// overshoot" only when it is exactly zero. A negative settling time reads "never inside the band
// for good". The empty and overflow lines appear only when their seconds are positive.
std::string FiguresText(const StepFigures& f) {
  std::string text;
  text += "  level         " + Fixed(f.levelBefore, 2) + " % before, " + Fixed(f.levelAtEnd, 2) +
          " % at the end; set point " + Fixed(f.setPoint, 1) + " %\n";
  text += "  peak          " + Fixed(f.peak, 2) + " % after " + Fixed(f.peakTime, 2) + " s, " +
          (f.overshoot > 0 ? "overshoot " + Fixed(f.overshoot, 2) : std::string("no overshoot")) +
          "\n";
  text += "  settling time " +
          (f.settling < 0 ? std::string("never inside the band for good")
                          : Fixed(f.settling, 2) + " s") +
          "\n";
  text += "  IAE           " + Fixed(f.iae, 1) + " % s\n";
  text += "  output        " + Fixed(f.outputLow, 2) + " .. " + Fixed(f.outputHigh, 2) + " %\n";
  if (f.emptySeconds > 0) text += "  tank empty    for " + Fixed(f.emptySeconds, 2) + " s\n";
  if (f.overflowSeconds > 0) {
    text += "  overflowing   for " + Fixed(f.overflowSeconds, 2) + " s\n";
  }
  return text;
}

// Twelve column names, in the same order as the values FiguresCsv writes; a column added to one
// must be added to the other.
const char* const kFiguresCsvHeader =
    "level_before,level_at_end,set_point,peak,peak_time,overshoot,settling_time,iae,"
    "output_low,output_high,empty_s,overflow_s";

// Levels and the output keep four decimals here, two more than the text form.
std::string FiguresCsv(const StepFigures& f) {
  // Settling time is empty when the level never stays inside the band.
  return Fixed(f.levelBefore, 4) + "," + Fixed(f.levelAtEnd, 4) + "," + Fixed(f.setPoint, 1) +
         "," + Fixed(f.peak, 4) + "," + Fixed(f.peakTime, 2) + "," + Fixed(f.overshoot, 4) + "," +
         (f.settling < 0 ? std::string() : Fixed(f.settling, 2)) + "," + Fixed(f.iae, 3) + "," +
         Fixed(f.outputLow, 4) + "," + Fixed(f.outputHigh, 4) + "," + Fixed(f.emptySeconds, 2) +
         "," + Fixed(f.overflowSeconds, 2);
}

}  // namespace tarnwick::trace
