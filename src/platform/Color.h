#pragma once
// A colour of the framework: 8-bit red, green and blue components.
#include <cstdint>

namespace platform {

struct Color {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;

  static constexpr Color RGB(uint8_t red, uint8_t green, uint8_t blue) { return Color{red, green, blue}; }
  // From 0xRRGGBB.
  static constexpr Color FromInt(uint32_t rgb) {
    return Color{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
  }
  constexpr uint32_t ToInt() const {
    return (static_cast<uint32_t>(Red) << 16) | (static_cast<uint32_t>(Green) << 8) | Blue;
  }
  constexpr bool operator==(const Color&) const = default;
};

}  // namespace platform
