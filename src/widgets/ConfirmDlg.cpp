#include "widgets/ConfirmDlg.h"

#include "core/Guard.h"
#include "widgets/PromptLines.h"

namespace {
class ConfirmDlg* g_open = nullptr;
}

ConfirmDlg::ConfirmDlg() : platform::Window(Frame::ModalDialog) {
  SetTitle("Untitled");
  SetBounds(Left(), Top(), 364, 132);
  prompt = Add<platform::StaticText>("", 96, 14, 248, 48);
  prompt->SetMultiLine(true);
  CancelBtn = Add<platform::PushButton>("Cancel", 74, 96, 80, 20);
  NoBtn = Add<platform::PushButton>("No", 172, 96, 80, 20);
  YesBtn = Add<platform::PushButton>("Yes", 264, 96, 80, 20);
  for (auto* b : {CancelBtn, NoBtn, YesBtn}) {
    b->LockTop = false;
    b->LockBottom = true;
  }
  CancelBtn->SetVisible(false);
  YesBtn->SetDefault(true);
  NoBtn->SetCancel(true);
  YesBtn->Action = [this] { Reported("ConfirmDlg.btns.HandleOKPress", [this] { Answer(0); }); };
  NoBtn->Action = [this] { Reported("ConfirmDlg.btns.HandleCancelPress", [this] { Answer(1); }); };
  CancelBtn->Action = [this] { Answer(2); };
  g_open = this;
}

ConfirmDlg::~ConfirmDlg() {
  if (g_open == this) g_open = nullptr;
}

class ConfirmDlg* ConfirmDlg() {
  if (!g_open || g_open->Closed()) platform::Window::Launch<class ConfirmDlg>();
  return g_open;
}

void ConfirmDlg::Answer(int32_t result) {
  Result = result;
  if (answer_) *answer_ = result;
  Close();
}

int32_t ConfirmDlg::init(const std::string& text, bool /*unused*/, bool showCancel) {
  return Guarded("ConfirmDlg.init", [&] {
    CancelBtn->SetVisible(showCancel);
    int32_t lines = PromptLines(text, 30);
    if (lines > 3) {
      prompt->SetHeight(16 * lines);
      SetHeight(16 * lines + 62);
    }
    prompt->SetText(text);
    // A window closed some other way (the application quitting) counts as No. The
    // answer lands in a local: once closed, the window deletes itself.
    int32_t answer = 1;
    answer_ = &answer;
    ShowModal();
    return answer;
  });
}

bool ConfirmDlg::Event_KeyDown(const std::string& key) {
  Reported("ConfirmDlg.KeyDown", [&] {
    if (platform::TextEquals(key, "D") || platform::TextEquals(key, "N")) NoBtn->Push();
  });
  return false;
}
