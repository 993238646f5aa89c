// The lab's number text.
#include "lab/lab_text.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tarnwick {

// A decimal number as std::from_chars reads it. The browser build's library
// (libc++ 14) has no from_chars for double; there strtod reads it (its C
// library knows the "C" locale only), held to the same form: no spaces, no
// plus sign, no hexadecimal.
std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 16000
  const std::string text(first, last);
  const char* body = text.c_str() + (text.starts_with('-') ? 1 : 0);
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(*body)) || *body == '.' ||
                        *body == 'i' || *body == 'I' || *body == 'n' || *body == 'N') ||
      text.find_first_of("xX") != std::string::npos) {
    return {first, std::errc::invalid_argument};
  }
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return {first + (end - text.c_str()), std::errc()};
#else
  return std::from_chars(first, last, value);
#endif
}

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
