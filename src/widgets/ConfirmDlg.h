#pragma once
// The modal Yes/No question window: the prompt beside the application icon, "No" and
// "Yes" (the default button) and, on request, "Cancel". Every answer closes the window,
// so each question is asked in a new one.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/Window.h"
#include "widgets/DialogIconContainer.h"
#include "widgets/OKCancelCC.h"

class ConfirmDlg : public platform::Window {
 public:
  ConfirmDlg();
  ~ConfirmDlg() override;

  // Asks `prompt` and returns 0 for Yes, 1 for No, 2 for Cancel. `unused` has no
  // effect; `showCancel` shows the Cancel button. A window closed without an answer
  // (the application quitting) answers No, or Cancel when Cancel is shown.
  int32_t init(const std::string& prompt, bool unused, bool showCancel);
  // The same question with No as the default button and no Cancel.
  int32_t realinit(const std::string& prompt);

  platform::StaticText* prompt;
  std::unique_ptr<DialogIconContainer> DialogIconContainer1;
  std::unique_ptr<OKCancelCC> btns;
  // The optional third answer; it stands in the button row, left of No.
  platform::PushButton* CancelBtn;

 protected:
  // D and N answer No, as the No button does; the key still goes on.
  bool Event_KeyDown(const std::string& key) override;

 private:
  void btns_Open();
  void btns_HandleOKPress();
  void btns_HandleCancelPress();
  void CancelBtn_Action();
  void Answer(int32_t result);

  int32_t Result = 1;
  int32_t* answer_ = nullptr;
};

// The ConfirmDlg window that is open, or a new one.
class ConfirmDlg* ConfirmDlg();
