#pragma once
// Help tags shown on demand, besides the ones every control shows from its HelpTag: a tag
// at a point of the screen, as a window shows it for a part of itself (a row, a splitter).
#include <cstdint>
#include <string>

namespace platform {

class HelpTag {
 public:
  // Shows `text` as plain text near the global point (x, y); an empty text hides the tag.
  static void Show(const std::string& text, int32_t x, int32_t y);
  static void Hide();
  static bool Showing();
  // The text of the tag showing, empty when none is.
  static std::string Text();
};

}  // namespace platform
