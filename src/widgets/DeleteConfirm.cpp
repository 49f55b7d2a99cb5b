#include "widgets/DeleteConfirm.h"

#include "core/Guard.h"
#include "platform/Keyboard.h"
#include "widgets/PromptLines.h"

DeleteConfirm::DeleteConfirm() : platform::Window(Frame::MovableModal) {
  SetTitle("Delete");
  SetBounds(Left(), Top(), 418, 148);
  SetResizeable(false);
  prompt = Add<platform::StaticText>("", 96, 22, 302, 56);
  prompt->SetMultiLine(true);
  prompt->LockRight = true;
  CancelAllBtn = Add<platform::PushButton>("Cancel All", 32, 108, 88, 20);
  DeleteAllBtn = Add<platform::PushButton>("Delete All", 132, 108, 82, 20);
  CancelBtn = Add<platform::PushButton>("Cancel", 226, 108, 80, 20);
  YesBtn = Add<platform::PushButton>("Yes", 318, 108, 80, 20);
  for (auto* b : {CancelAllBtn, DeleteAllBtn, CancelBtn, YesBtn}) {
    b->LockTop = false;
    b->LockBottom = true;
    if (b != CancelAllBtn) {
      b->LockLeft = false;
      b->LockRight = true;
    }
  }
  CancelAllBtn->SetBold(true);
  CancelAllBtn->SetEnabled(false);
  DeleteAllBtn->SetEnabled(false);
  YesBtn->SetDefault(true);
  CancelBtn->SetCancel(true);
  YesBtn->Action = [this] { YesBtn_Action(); };
  CancelBtn->Action = [this] { Answer(1); };
  DeleteAllBtn->Action = [this] { Answer(2); };
  CancelAllBtn->Action = [this] { Answer(3); };
  Timer1.Period = 50;
  Timer1.Action = [this] { Reported("DeleteConfirm.Timer1.Action", [this] { Timer1_Action(); }); };
  Timer1.Mode = platform::Timer::ModeMultiple;
}

void DeleteConfirm::Answer(int32_t result) {
  Timer1.Mode = platform::Timer::ModeOff;
  if (answer_) *answer_ = result;
  Close();
}

// Return reaches Yes whichever button is drawn as the default; answer for that one.
void DeleteConfirm::YesBtn_Action() {
  bool command = platform::Keyboard::AsyncCommandKey();
  if (command && DeleteAllBtn->Default()) return Answer(2);
  if (command && CancelAllBtn->Default()) return Answer(3);
  Answer(0);
}

void DeleteConfirm::Timer1_Action() {
  if (!DeleteAllBtn->Enabled()) return;
  if (platform::Keyboard::AsyncCommandKey())
    MakeDefault(platform::Keyboard::AsyncShiftKey() ? CancelAllBtn : DeleteAllBtn);
  else
    MakeDefault(YesBtn);
}

void DeleteConfirm::MakeDefault(platform::PushButton* button) {
  for (auto* b : {YesBtn, DeleteAllBtn, CancelAllBtn})
    if (b != button) b->SetDefault(false);
  button->SetDefault(true);
}

int32_t DeleteConfirm::init(const std::string& message, bool several) {
  return Guarded("DeleteConfirm.init", [&] {
    int32_t lines = PromptLines(message, 30);
    if (lines > 3) {
      prompt->SetHeight(16 * lines);
      SetHeight(16 * lines + 62);
    }
    prompt->SetText(message);
    DeleteAllBtn->SetEnabled(several);
    CancelAllBtn->SetEnabled(several);
    // Closed some other way, nothing is deleted. The answer lands in a local: once
    // closed, the window deletes itself.
    int32_t answer = 1;
    answer_ = &answer;
    ShowModal();
    return answer;
  });
}
