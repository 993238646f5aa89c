// The lab's number text, in one place: how the reports, the CSV figures and
// the pictures of the tuning tools write numbers. (The readouts' own number
// text, 7 and 15 significant digits, is base/number_text.h.)
#pragma once

#include <charconv>
#include <string>

namespace tarnwick {

// A decimal number as std::from_chars reads it, in every build: the
// browser build's library (libc++ 14) has no from_chars for double.
std::from_chars_result ReadDouble(const char* first, const char* last, double& value);

// printf's text of a format and its arguments, up to 511 characters:
// Format("%.1f %%", 12.5) is "12.5 %". printf rounds halves to even bits.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A value with `decimals` decimals and a unit after it: Fixed(1.005, 2,
// " s") is "1.00 s" (the double nearest 1.005 lies below it).
std::string Fixed(double value, int decimals, const char* unit = "");

// A slider position in its readout's tenths: Tenths(125) is "12.5".
std::string Tenths(int position);

// Four significant digits, an upper-case exponent where printf's %G uses
// one: Short(661.74) is "661.7", Short(4.2311e-12) is "4.231E-12".
std::string Short(double value);

// The shortest text that reads back to the same value (float or double):
// a figure a spreadsheet or a script takes in exactly.
template <typename Number>
void AppendExact(std::string& out, Number value) {
  char text[40];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}
template <typename Number>
std::string Exact(Number value) {
  std::string text;
  AppendExact(text, value);
  return text;
}

}  // namespace tarnwick
