// The text a numeric readout shows: general format with up to 7 significant
// digits for 32-bit values and 15 for 64-bit ones, no trailing zeros, an
// upper-case exponent ("3E-08", "1.234568E+07"), negative zero as "0".
// Independent of the locale.
#pragma once

#include <cstddef>
#include <string>

namespace tarnwick {

constexpr std::size_t kNumberTextCapacity = 32;

// Writes the text (not NUL-terminated) and returns its length.
std::size_t FormatNumber(float value, char (&out)[kNumberTextCapacity]);
std::size_t FormatNumber(double value, char (&out)[kNumberTextCapacity]);

std::string NumberText(float value);
std::string NumberText(double value);

}  // namespace tarnwick
