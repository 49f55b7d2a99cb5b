/*
 * Draws a rectangle with a plain widget that reads colours and border width from its owning
 * control at paint time. The setters store a value and call Refresh, so the next paint picks it
 * up.
 */
#include "platform/RectangleControl.h"

#include <QPainter>
#include <QWidget>

#include "platform/Graphics.h"

namespace platform {

namespace {
class RectangleWidget : public QWidget {
 public:
  // Runs before the control's own fields are initialised, since it is called for the base class
  // argument; it may store the pointer but must not read through it.
  explicit RectangleWidget(RectangleControl* owner) : owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    Graphics g(painter, width(), height());
    if (owner_->Filled()) {
      g.SetForeColor(owner_->FillColor());
      g.FillRect(0, 0, width(), height());
    }
    // Comes after the fill, which covers the whole area and would hide the border.
    if (owner_->BorderWidth() > 0) {
      g.SetForeColor(owner_->BorderColor());
      g.SetPenWidth(owner_->BorderWidth());
      g.SetPenHeight(owner_->BorderWidth());
      g.DrawRect(0, 0, width(), height());
    }
  }

 private:
  RectangleControl* owner_;
};
}  // namespace

RectangleControl::RectangleControl(platform::Window& window, int32_t left, int32_t top, int32_t width,
                                   int32_t height)
    : Control(window, new RectangleWidget(this)) {
  SetBounds(left, top, width, height);
}

void RectangleControl::SetFillColor(Color color) {
  fill_ = color;
  Refresh();
}
void RectangleControl::SetFilled(bool filled) {
  filled_ = filled;
  Refresh();
}
void RectangleControl::SetBorderColor(Color color) {
  border_ = color;
  Refresh();
}
void RectangleControl::SetBorderWidth(int32_t width) {
  borderWidth_ = width < 0 ? 0 : width;
  Refresh();
}

}  // namespace platform
