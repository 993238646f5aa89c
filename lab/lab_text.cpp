// The lab's number text.
#include "lab/lab_text.h"

#include <cstdarg>
#include <cstdio>

namespace tarnwick {

std::string Format(const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return text;
}

std::string Fixed(double value, int decimals, const char* unit) {
  return Format("%.*f%s", decimals, value, unit);
}

std::string Tenths(int position) { return Format("%.1f", position / 10.0); }

std::string Short(double value) { return Format("%.4G", value); }

}  // namespace tarnwick
