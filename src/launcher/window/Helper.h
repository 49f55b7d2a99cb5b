#pragma once
// A help tag drawn by the window itself: a small pale-yellow box with a black frame that
// shows a text wrapped to at most 257 pixels next to the mouse or below a control, and
// always inside its window. The launcher shows full paths in one.
#include <cstdint>
#include <string>

#include "platform/Canvas.h"
#include "platform/Color.h"

class Helper : public platform::Canvas {
 public:
  Helper(platform::Window& window, int32_t left, int32_t top, int32_t width, int32_t height);

  // Shows `text` with its corner at (x, y), or 12 pixels right of and below the mouse
  // when x is -1; nothing at all for an empty text.
  void init(const std::string& text, int32_t x, int32_t y, bool rightAligned);
  std::string Text() const { return text; }

  void Event_Open() override;
  void Event_Paint(platform::Graphics& g) override;

  // Where the mouse is, in window coordinates; tests put it where they like.
  int32_t WindowMouseX() const;
  int32_t WindowMouseY() const;
  int32_t TestMouseX = -1;
  int32_t TestMouseY = -1;

 protected:
  int32_t GetTextWidth(const std::string& s) const;
  int32_t GetTextHeight(const std::string& s, int32_t width) const;

 private:
  platform::Color yellow{255, 255, 206};
  platform::Color black{};
  std::string text;
};

namespace ContextualHelp {
// Shows `text` in `tag`: below `control` (x and y negative) or at (x, y); at the mouse
// when there is no control.
void ShowHelpText(platform::Control* control, const std::string& text, Helper& tag, int32_t x, int32_t y,
                  bool rightAligned);
void HelpMe(platform::Control* control, const std::string& text, Helper& tag, int32_t x, int32_t y,
            bool rightAligned);
}  // namespace ContextualHelp
