#pragma once
// A text style of the framework: family, size in points and the style flags. "System" and
// an empty family mean the desktop's default font; a size of 0 means its default size.
#include <string>

namespace platform {

struct Font {
  std::string Family = "System";
  double Size = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;

  bool operator==(const Font&) const = default;
};

}  // namespace platform
