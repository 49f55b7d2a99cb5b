#pragma once
// The character helpers that the text functions (Text.cpp) and the number reading and
// formatting (TextNumbers.cpp) share.
#include <cstddef>
#include <string_view>

namespace platform::detail {

// A stray byte decodes to kStray + its value: outside Unicode, so it never equals or
// folds to a real character, and two different stray bytes stay different.
inline constexpr char32_t kStray = 0x110000;

// The character at s[i]: its code and its length in bytes (1 for a stray byte).
char32_t Decode(std::string_view s, size_t i, size_t& length);

// White space here is ASCII: blank, tab, line feed, carriage return, vertical tab, form feed.
inline bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace platform::detail
