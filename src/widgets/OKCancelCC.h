#pragma once
// The button row of the Yes/No questions: OK (the default button, disabled until the
// host enables it) and Cancel (the cancel button), standing at the row's right end. The
// row only reports presses; the host relabels the buttons, answers and closes.
//
// The row is a group of controls placed in its host window, not a control of its own:
// the buttons sit at the row's place and follow the window's right and bottom edges.
#include <cstdint>
#include <functional>

#include "platform/PushButton.h"
#include "platform/Window.h"

class OKCancelCC {
 public:
  // A row at (left, top) of the host, `width` wide and 40 high.
  OKCancelCC(platform::Window& host, int32_t left, int32_t top, int32_t width);
  OKCancelCC(const OKCancelCC&) = delete;
  OKCancelCC& operator=(const OKCancelCC&) = delete;

  platform::PushButton* OKBtn;
  platform::PushButton* CancelBtn;

  // Events for the host: each press of OK and of Cancel, and the row's opening (once,
  // when its window opens), where hosts relabel the buttons.
  std::function<void()> HandleOKPress;
  std::function<void()> HandleCancelPress;
  std::function<void()> Open;

  void EnableOKBtn(bool enabled);

  int32_t Left() const { return left_; }
  int32_t Top() const { return top_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return 40; }

 private:
  void OKBtn_Action();
  void CancelBtn_Action();
  void Event_Open();
  int32_t left_, top_, width_;
};
