// Colours as 32-bit values: red in the low byte, then green, then blue
// (0x00BBGGRR), the packing the pen table and the layout tables use.
#pragma once

#include <cstdint>

namespace tarnwick {

using Colour = std::uint32_t;

constexpr Colour Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
constexpr std::uint32_t Red(Colour c) { return c & 0xFFu; }
constexpr std::uint32_t Green(Colour c) { return (c >> 8) & 0xFFu; }
constexpr std::uint32_t Blue(Colour c) { return (c >> 16) & 0xFFu; }

}  // namespace tarnwick
