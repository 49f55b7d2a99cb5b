#pragma once
// The question asked before each item of a selection is deleted: Yes or Cancel for this
// item, Delete All or Cancel All for every remaining one. Holding Command moves the default
// button to Delete All (with Shift, to Cancel All), so that Return answers for the whole
// selection. A new window is made for every question.
#include <cstdint>
#include <string>

#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/Timer.h"
#include "platform/Window.h"

class DeleteConfirm : public platform::Window {
 public:
  DeleteConfirm();

  // 0 Yes, 1 Cancel, 2 Delete All, 3 Cancel All. The two buttons for all items are
  // enabled only with `several`.
  int32_t init(const std::string& message, bool several);

  platform::StaticText* prompt;
  platform::PushButton* YesBtn;
  platform::PushButton* CancelBtn;
  platform::PushButton* DeleteAllBtn;
  platform::PushButton* CancelAllBtn;
  platform::Timer Timer1;

 private:
  void Answer(int32_t result);
  void YesBtn_Action();
  void Timer1_Action();
  void MakeDefault(platform::PushButton* button);
  int32_t* answer_ = nullptr;
};
