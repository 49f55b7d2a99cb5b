#pragma once
// The modal Yes/No question window: the prompt, "No" and "Yes" (the default button) and,
// on request, "Cancel". Every answer closes the window, so each question is asked in a
// new one.
#include <cstdint>
#include <string>

#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/Window.h"

class ConfirmDlg : public platform::Window {
 public:
  ConfirmDlg();
  ~ConfirmDlg() override;

  // Asks `prompt` and returns 0 for Yes, 1 for No, 2 for Cancel. `unused` has no
  // effect; `showCancel` shows the Cancel button.
  int32_t init(const std::string& prompt, bool unused, bool showCancel);

  platform::StaticText* prompt;
  platform::PushButton* YesBtn;
  platform::PushButton* NoBtn;
  platform::PushButton* CancelBtn;

 protected:
  // D and N answer No, as the No button does.
  bool Event_KeyDown(const std::string& key) override;

 private:
  void Answer(int32_t result);
  int32_t Result = 0;
  int32_t* answer_ = nullptr;
};

// The ConfirmDlg window that is open, or a new one.
class ConfirmDlg* ConfirmDlg();
