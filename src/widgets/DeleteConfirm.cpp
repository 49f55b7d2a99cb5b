#include "widgets/DeleteConfirm.h"

#include "core/Guard.h"
#include "platform/Keyboard.h"
#include "widgets/DialogPlacement.h"
#include "widgets/PromptLines.h"

namespace {
constexpr int32_t kClosedAnswer = 3;  // Cancel All
}

DeleteConfirm::DeleteConfirm() : ModalTypeWindow(Frame::MovableModal) {
  SetTitle("Delete");
  SetBounds(Left(), Top(), 418, 148);
  SetResizeable(false);
  SetCloseButton(false);
  SetMinimizeButton(false);
  SetMaximizeButton(false);
  prompt = Add<platform::StaticText>("", 96, 22, 302, 56);
  prompt->SetMultiLine(true);
  prompt->SetTextAlign(platform::StaticText::AlignLeft);
  prompt->LockLeft = true;
  prompt->LockRight = true;
  YesBtn = Add<platform::PushButton>("Yes", 318, 108, 80, 20);
  CancelBtn = Add<platform::PushButton>("Cancel", 226, 108, 80, 20);
  icon = Add<TCIconCanvas>(20, 14, 64, 64);
  icon->SetAcceptFocus(false);
  DeleteAllBtn = Add<platform::PushButton>("Delete All", 132, 108, 82, 20);
  CancelAllBtn = Add<platform::PushButton>("Cancel All", 32, 108, 88, 20);
  for (auto* b : {YesBtn, CancelBtn, DeleteAllBtn, CancelAllBtn}) {
    b->SetTextFont("System");
    b->LockBottom = true;
    b->LockRight = b != CancelAllBtn;
  }
  YesBtn->SetDefault(true);
  CancelBtn->SetCancel(true);
  DeleteAllBtn->SetEnabled(false);
  CancelAllBtn->SetBold(true);
  CancelAllBtn->SetEnabled(false);
  YesBtn->Action = [this] { YesBtn_Action(); };
  CancelBtn->Action = [this] { CancelBtn_Action(); };
  DeleteAllBtn->Action = [this] { DeleteAllBtn_Action(); };
  CancelAllBtn->Action = [this] { CancelAllBtn_Action(); };
  Timer1.Period = 50;
  Timer1.Action = [this] { Reported("DeleteConfirm.Timer1.Action", [this] { Timer1_Action(); }); };
  Timer1.Mode = platform::Timer::ModeMultiple;
}

bool DeleteConfirm::Event_Close() {
  Timer1.Mode = platform::Timer::ModeOff;
  return false;
}

void DeleteConfirm::Answer(int32_t result) {
  Result = result;
  if (answer_) *answer_ = result;
  Close();
}

// Return presses whichever button is the default, so Yes itself is reached only by a
// click (or a push from code): that always means this one item, whatever keys are held.
void DeleteConfirm::YesBtn_Action() {
  Reported("DeleteConfirm.YesBtn.Action", [this] { Answer(0); });
}

void DeleteConfirm::CancelBtn_Action() {
  Reported("DeleteConfirm.CancelBtn.Action", [this] { Answer(1); });
}

void DeleteConfirm::DeleteAllBtn_Action() {
  Reported("DeleteConfirm.DeleteAllBtn.Action", [this] { Answer(2); });
}

void DeleteConfirm::CancelAllBtn_Action() {
  Reported("DeleteConfirm.CancelAllBtn.Action", [this] { Answer(3); });
}

// The default button follows the modifier keys: Yes with none, Delete All with Command,
// Cancel All with Command and Shift. A single item has only Yes.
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
    if (auto grown = GrownPromptHeights(message)) {
      prompt->SetHeight(grown->Prompt);
      SetHeight(grown->Window);
    }
    prompt->SetText(message);
    DeleteAllBtn->SetEnabled(several);
    CancelAllBtn->SetEnabled(several);
    PlaceOverFrontWindow(*this);
    // The answer lands in a local: once closed, the window deletes itself.
    int32_t answer = kClosedAnswer;
    Result = answer;
    answer_ = &answer;
    ShowModal();
    return answer;
  });
}
