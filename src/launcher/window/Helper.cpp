/*
 * Shows a small yellow help tag inside a window, either beside the mouse or at a given place.
 * ShowHelpText picks the position and hands it to init, which measures the text, moves the tag so
 * that it fits the window and shows it; Event_Paint then draws the stored text. Measuring and
 * painting must use the same font and size, or the box would not fit its text.
 */
#include "launcher/window/Helper.h"

#include <algorithm>
#include <cmath>

#include "core/Guard.h"
#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "platform/Window.h"

namespace {
constexpr int32_t kMaxWidth = 257;
constexpr double kTextSize = 10;
const char* const kFont = "SmallSystem";

// One picture serves all measurements and is kept for the whole run; its single pixel is enough
// because nothing is drawn on it.
platform::Graphics& Measurer() {
  static platform::Picture* picture = new platform::Picture(1, 1);
  platform::Graphics& g = picture->Graphics();
  g.SetTextFont(kFont);
  g.SetTextSize(kTextSize);
  return g;
}
}  // namespace

Helper::Helper(platform::Window& window, int32_t left, int32_t top, int32_t width, int32_t height)
    : platform::Canvas(window, left, top, width, height) {}

void Helper::Event_Open() { yellow = platform::Color{255, 255, 206}; }

int32_t Helper::GetTextWidth(const std::string& s) const {
  return Guarded("Helper.GetTextWidth",
                 [&] { return static_cast<int32_t>(std::lround(Measurer().StringWidth(s))) + 8; });
}

int32_t Helper::GetTextHeight(const std::string& s, int32_t width) const {
  return Guarded("Helper.GetTextHeight", [&] { return Measurer().StringHeight(s, width); });
}

// A test position of 0 or more replaces the real mouse, which is converted from tag to window
// coordinates.
int32_t Helper::WindowMouseX() const { return TestMouseX >= 0 ? TestMouseX : Left() + MouseX(); }
int32_t Helper::WindowMouseY() const { return TestMouseY >= 0 ? TestMouseY : Top() + MouseY(); }

void Helper::init(const std::string& s, int32_t x, int32_t y, bool rightAligned) {
  Guarded("Helper.init", [&] {
    // Empty text leaves the tag as it was, even if it is showing.
    if (s.empty()) return;
    text = s;
    SetVisible(false);
    const int32_t winW = Window()->Width();
    const int32_t winH = Window()->Height();
    int32_t w = std::min(GetTextWidth(s), kMaxWidth);
    int32_t h = GetTextHeight(s, w) + 4;
    int32_t left, top;
    if (x == -1) {
      left = WindowMouseX() + 12;
      top = WindowMouseY() + 12;
    } else {
      left = rightAligned ? x - w : x;
      top = y;
    }
    // In a window 400 wide, a tag 150 wide at 300 would end at 450, so it moves to 245.
    if (left + w > winW) left = winW - w - 5;
    if (top + h > winH) top = winH - h - 5;
    if (left < 0) {
      left = 5;
      // Window 200, tag 257: left was -62 and becomes 5, the width shrinks to 190, and the
      // narrower text needs its height and bottom edge worked out again.
      if (left + w > winW - 5) {
        w = winW - 10;
        h = GetTextHeight(s, w) + 4;
        if (top + h > winH) top = winH - h - 5;
      }
    }
    SetBounds(left, top, w, h);
    // A tag too tall for the window ends with a negative top and stays hidden.
    if (top >= 0) {
      SetVisible(true);
      Refresh(true);
    }
  });
}

void Helper::Event_Paint(platform::Graphics& g) {
  g.SetForeColor(yellow);
  g.FillRect(0, 0, Width(), Height());
  g.SetForeColor(black);
  g.DrawRect(0, 0, Width() - 1, Height() - 1);
  g.SetTextFont(kFont);
  g.SetTextSize(kTextSize);
  g.DrawString(text, 3, g.TextHeight(), Width() - 6);
}

namespace ContextualHelp {

void ShowHelpText(platform::Control* control, const std::string& text, Helper& tag, int32_t x, int32_t y,
                  bool rightAligned) {
  Guarded("ContextualHelp.ShowHelpText", [&] {
    if (control) {
      if (x < 0 && y < 0) {
        x = control->Left();
        y = control->Top() + control->Height() + 6;
      }
    } else {
      // Without a control the given place is dropped; -1 makes init use the mouse.
      x = -1;
      y = -1;
    }
    tag.init(text, x, y, rightAligned);
  });
}

void HelpMe(platform::Control* control, const std::string& text, Helper& tag, int32_t x, int32_t y,
            bool rightAligned) {
  Guarded("ContextualHelp.HelpMe", [&] { ShowHelpText(control, text, tag, x, y, rightAligned); });
}

}  // namespace ContextualHelp
