#pragma once
// A static text: always plain text, never markup. A carriage return or line feed breaks
// the line; with MultiLine the text also wraps at the control's width, between words; with
// BreakAnywhere (a path) at any character, and a text longer than the control's lines
// loses its middle to an ellipsis, so that its beginning and its end stay in view.
#include <string>

#include "platform/Color.h"
#include "platform/Control.h"

class QLabel;

namespace platform {

class StaticText : public Control {
 public:
  enum Align : int32_t { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3 };

  StaticText(platform::Window& window, const std::string& text = {}, int32_t left = 0, int32_t top = 0,
             int32_t width = 100, int32_t height = 20);

  std::string Text() const { return text_; }
  void SetText(const std::string& text);
  bool MultiLine() const;
  void SetMultiLine(bool multiLine);
  void SetBreakAnywhere(bool anywhere);
  // The text as the control shows it, line by line (for a text that breaks anywhere).
  std::string ShownText() const;
  int32_t TextAlign() const { return align_; }
  void SetTextAlign(int32_t align);
  Color TextColor() const { return color_; }
  void SetTextColor(Color color);

  // The height of one line of text in the control's font, in pixels.
  int32_t LineHeight() const;
  // Whether `text` fits in the control's rectangle as it would be shown (wrapped at the
  // width for a multi-line text).
  bool Fits(const std::string& text) const;

 private:
  QLabel* Label() const;
  void Lay();
  std::string text_;
  bool breakAnywhere_ = false;
  int32_t align_ = AlignDefault;
  Color color_{};
};

}  // namespace platform
