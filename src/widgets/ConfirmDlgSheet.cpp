#include "widgets/ConfirmDlgSheet.h"

#include "core/Guard.h"
#include "widgets/PromptLines.h"
#include "widgets/QuitCommand.h"

namespace {
class ConfirmDlgSheet* g_open = nullptr;
}

ConfirmDlgSheet::ConfirmDlgSheet() : platform::Window(Frame::MovableModal) {
  SetTitle("Confirm");
  SetBounds(Left(), Top(), 364, 134);
  prompt = Add<platform::StaticText>("", 96, 15, 248, 48);
  prompt->SetMultiLine(true);
  NoBtn = Add<platform::PushButton>("No", 172, 99, 80, 20);
  YesBtn = Add<platform::PushButton>("Yes", 264, 99, 80, 20);
  for (auto* b : {NoBtn, YesBtn}) {
    b->LockTop = false;
    b->LockBottom = true;
  }
  YesBtn->SetDefault(true);
  NoBtn->SetCancel(true);
  YesBtn->Action = [this] { Reported("ConfirmDlgSheet.btns.HandleOKPress", [this] { Answer(0); }); };
  NoBtn->Action = [this] { Reported("ConfirmDlgSheet.btns.HandleCancelPress", [this] { Answer(1); }); };
  Timer1.Period = 5000;
  Timer1.Action = [this] { Reported("ConfirmDlgSheet.Timer1.Action", [this] { NoBtn->Push(); }); };
  g_open = this;
}

ConfirmDlgSheet::~ConfirmDlgSheet() {
  if (g_open == this) g_open = nullptr;
}

class ConfirmDlgSheet* ConfirmDlgSheet() {
  if (!g_open || g_open->Closed()) platform::Window::Launch<class ConfirmDlgSheet>();
  return g_open;
}

void ConfirmDlgSheet::Event_Open() {
  Reported("ConfirmDlgSheet.Open", [] { SetQuitCommandEnabled(false); });
}

bool ConfirmDlgSheet::Event_Close() {
  Reported("ConfirmDlgSheet.Close", [] { SetQuitCommandEnabled(true); });
  return false;
}

void ConfirmDlgSheet::Answer(int32_t result) {
  Timer1.Mode = platform::Timer::ModeOff;
  Result = result;
  if (answer_) *answer_ = result;
  Close();
}

int32_t ConfirmDlgSheet::init(const std::string& text, bool autoNo) {
  return Guarded("Confirm:init", [&] {
    int32_t lines = PromptLines(text, 30);
    if (lines > 3) {
      prompt->SetHeight(16 * lines);
      SetHeight(16 * lines + 62);
    }
    prompt->SetText(text);
    if (autoNo) Timer1.Mode = platform::Timer::ModeSingle;
    // Closed some other way, the question counts as answered No. The answer lands in a
    // local: once closed, the window deletes itself.
    int32_t answer = 1;
    answer_ = &answer;
    ShowModal();
    return answer;
  });
}
