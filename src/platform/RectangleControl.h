#pragma once
// A rectangle: a fill colour and a border of a given width, drawn inside the bounds.
#include "platform/Color.h"
#include "platform/Control.h"

namespace platform {

class RectangleControl : public Control {
 public:
  RectangleControl(platform::Window& window, int32_t left = 0, int32_t top = 0, int32_t width = 100,
                   int32_t height = 100);

  Color FillColor() const { return fill_; }
  void SetFillColor(Color color);
  // False leaves the inside transparent.
  bool Filled() const { return filled_; }
  void SetFilled(bool filled);
  Color BorderColor() const { return border_; }
  void SetBorderColor(Color color);
  // 0 draws no border.
  int32_t BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int32_t width);

 private:
  Color fill_ = Color::RGB(255, 255, 255);
  Color border_{};
  bool filled_ = true;
  int32_t borderWidth_ = 1;
};

}  // namespace platform
