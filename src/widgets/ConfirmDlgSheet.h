#pragma once
// The Yes/No question asked on behalf of a window: "No" and "Yes" (the default button),
// and optionally an automatic No when the user has not answered within 5 seconds. The
// Quit command is off while it is up. Every answer closes the window, so each question
// is asked in a new one.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/StaticText.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "widgets/DialogIconContainer.h"
#include "widgets/OKCancelCC.h"

class ConfirmDlgSheet : public platform::Window {
 public:
  ConfirmDlgSheet();
  ~ConfirmDlgSheet() override;

  // Asks `prompt` and returns 0 for Yes, 1 for No; with `autoNo`, No answers itself
  // Timer1's period after the question was put. Closed without an answer, it is No.
  int32_t init(const std::string& prompt, bool autoNo);
  // The same question with No as the default button and no automatic No.
  int32_t realinit(const std::string& prompt);

  platform::StaticText* prompt;
  // The automatic No; a member of the window, so it never fires after the window closed.
  platform::Timer Timer1;
  std::unique_ptr<DialogIconContainer> DialogIconContainer1;
  std::unique_ptr<OKCancelCC> btns;

 protected:
  void Event_Open() override;
  bool Event_Close() override;

 private:
  void Timer1_Action();
  void DialogIconContainer1_SetControlDimensions(int32_t right);
  void btns_HandleCancelPress();
  void btns_HandleOKPress();
  void btns_Open();
  void Answer(int32_t result);

  int32_t Result = 1;
  int32_t* answer_ = nullptr;
};

// The ConfirmDlgSheet window that is open, or a new one.
class ConfirmDlgSheet* ConfirmDlgSheet();
