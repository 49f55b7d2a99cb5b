#pragma once
// The icon area of the Yes/No questions: the application's own icon, 64 pixels, at
// (20, 14) of an 84 by 78 area. A second, smaller canvas can draw the desktop's caution
// or note icon (chosen by pType); the questions leave it hidden.
//
// Like the button row, the area is a group of controls placed in its host window.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Canvas.h"
#include "platform/Window.h"
#include "widgets/TCIconCanvas.h"

class DialogIconContainer {
 public:
  DialogIconContainer(platform::Window& host, int32_t left, int32_t top);
  DialogIconContainer(const DialogIconContainer&) = delete;
  DialogIconContainer& operator=(const DialogIconContainer&) = delete;

  TCIconCanvas* MacIconCanvas;
  platform::Canvas* WinIconCanvas;
  // "alert" (in any case) draws the caution icon, anything else the note icon.
  std::string pType;

  // Events for the host: the area has opened, and the x of its right edge in the host.
  std::function<void()> Open;
  std::function<void(int32_t right)> SetControlDimensions;

  int32_t Left() const { return left_; }
  int32_t Top() const { return top_; }
  int32_t Width() const { return 84; }
  int32_t Height() const { return 78; }

 private:
  void WinIconCanvas_Paint(platform::Graphics& g);
  void WinIconCanvas_Open();
  void Event_Open();
  int32_t left_, top_;
};
