#pragma once
// Four-character codes ("Ctlf") as the 32-bit numbers the hot key carries, and back:
// the first character is the highest byte.
#include <cstdint>
#include <string>

inline uint32_t OSTypeFromStringMBS(const std::string& code) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i)
    value = (value << 8) | (i < code.size() ? static_cast<unsigned char>(code[i]) : 0x20u);
  return value;
}

inline std::string StringFromOSTypeMBS(uint32_t value) {
  std::string code(4, ' ');
  for (int i = 3; i >= 0; --i, value >>= 8) code[static_cast<size_t>(i)] = static_cast<char>(value & 0xFF);
  return code;
}
