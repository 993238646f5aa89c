// Number text of the readouts; see number_text.h.
#include "base/number_text.h"

#include <charconv>

namespace tarnwick {
namespace {

template <typename T>
std::size_t Format(T value, int digits, char (&out)[kNumberTextCapacity]) {
  if (value == 0) value = 0;  // -0 reads as "0"
  // Like printf's %G: fixed notation unless the exponent is below -4 or at
  // least the precision, trailing zeros dropped.
  auto result = std::to_chars(out, out + kNumberTextCapacity, value,
                              std::chars_format::general, digits);
  std::size_t length = static_cast<std::size_t>(result.ptr - out);
  for (std::size_t i = 0; i < length; ++i) {
    if (out[i] == 'e') out[i] = 'E';
    else if (out[i] == 'i' || out[i] == 'n' || out[i] == 'f' || out[i] == 'a') {
      out[i] = static_cast<char>(out[i] - 'a' + 'A');  // "inf", "nan" as "INF", "NAN"
    }
  }
  return length;
}

}  // namespace

std::size_t FormatNumber(float value, char (&out)[kNumberTextCapacity]) {
  return Format(value, 7, out);
}

std::size_t FormatNumber(double value, char (&out)[kNumberTextCapacity]) {
  return Format(value, 15, out);
}

std::string NumberText(float value) {
  char buffer[kNumberTextCapacity];
  return std::string(buffer, FormatNumber(value, buffer));
}

std::string NumberText(double value) {
  char buffer[kNumberTextCapacity];
  return std::string(buffer, FormatNumber(value, buffer));
}

}  // namespace tarnwick
