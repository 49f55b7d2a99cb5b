#pragma once
// A canvas: a control that the program draws itself in its Paint event, over an optional
// backdrop picture, and that reports the mouse. MouseDrag and MouseUp follow a MouseDown
// only when that returned true, as the framework does.
#include <functional>
#include <memory>

#include "platform/Control.h"
#include "platform/Ref.h"

namespace platform {

class Graphics;
class Picture;

class Canvas : public Control {
 public:
  Canvas(platform::Window& window, int32_t left = 0, int32_t top = 0, int32_t width = 100, int32_t height = 100);
  ~Canvas() override;

  Ref<Picture> Backdrop() const { return backdrop_; }
  void SetBackdrop(Ref<Picture> picture);

  void Refresh() override;
  // The framework's Refresh(eraseBackground): the canvas is always repainted whole.
  void Refresh(bool eraseBackground);

  bool AcceptFocus() const;
  void SetAcceptFocus(bool accept);

  // The mouse position relative to the canvas, now.
  int32_t MouseX() const;
  int32_t MouseY() const;

  std::function<void(Graphics& g)> Paint;
  std::function<bool(int32_t x, int32_t y)> MouseDown;
  std::function<void(int32_t x, int32_t y)> MouseDrag;
  std::function<void(int32_t x, int32_t y)> MouseUp;
  std::function<void(int32_t x, int32_t y)> MouseMove;
  std::function<void(int32_t x, int32_t y)> DoubleClick;

  virtual void Event_Paint(Graphics& g);
  virtual bool Event_MouseDown(int32_t x, int32_t y);
  virtual void Event_MouseDrag(int32_t x, int32_t y);
  virtual void Event_MouseUp(int32_t x, int32_t y);
  virtual void Event_MouseMove(int32_t x, int32_t y);
  virtual void Event_DoubleClick(int32_t x, int32_t y);

 private:
  Ref<Picture> backdrop_;
};

}  // namespace platform
