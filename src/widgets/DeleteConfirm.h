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
#include "widgets/TCIconCanvas.h"
#include "widgets/ModalTypeWindow.h"

class DeleteConfirm : public ModalTypeWindow {
 public:
  DeleteConfirm();

  // 0 Yes, 1 Cancel, 2 Delete All, 3 Cancel All. The two buttons for all items are
  // enabled only with `several`. A window closed without an answer (the application
  // quitting) answers Cancel All, so that nothing is deleted.
  int32_t init(const std::string& message, bool several);

  platform::StaticText* prompt;
  platform::PushButton* YesBtn;
  platform::PushButton* CancelBtn;
  TCIconCanvas* icon;
  platform::PushButton* DeleteAllBtn;
  platform::PushButton* CancelAllBtn;
  platform::Timer Timer1;

 protected:
  bool Event_Close() override;

 private:
  void YesBtn_Action();
  void CancelBtn_Action();
  void DeleteAllBtn_Action();
  void Timer1_Action();
  void CancelAllBtn_Action();
  void MakeDefault(platform::PushButton* button);
  void Answer(int32_t result);

  int32_t Result = 3;
  int32_t* answer_ = nullptr;
};
