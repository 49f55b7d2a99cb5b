#pragma once
// The Yes/No question asked on behalf of a window: "No" and "Yes" (the default button),
// and optionally an automatic No after 5 seconds. Every answer closes the window, so each
// question is asked in a new one.
#include <cstdint>
#include <string>

#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/Timer.h"
#include "platform/Window.h"

class ConfirmDlgSheet : public platform::Window {
 public:
  ConfirmDlgSheet();
  ~ConfirmDlgSheet() override;

  // Asks `prompt` and returns 0 for Yes, 1 for No; with `autoNo` No is answered by itself
  // 5 seconds later.
  int32_t init(const std::string& prompt, bool autoNo);

  platform::StaticText* prompt;
  platform::PushButton* YesBtn;
  platform::PushButton* NoBtn;
  // The automatic No; a member of the window, so it never fires after the window closed.
  platform::Timer Timer1;

 protected:
  void Event_Open() override;
  bool Event_Close() override;

 private:
  void Answer(int32_t result);
  int32_t Result = 0;
  int32_t* answer_ = nullptr;
};

// The ConfirmDlgSheet window that is open, or a new one.
class ConfirmDlgSheet* ConfirmDlgSheet();
