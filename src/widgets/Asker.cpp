#include "widgets/Asker.h"

#include <algorithm>

#include "core/Guard.h"
#include "platform/Text.h"
#include "widgets/PromptLines.h"
#include "widgets/QuitCommand.h"

namespace {
class Asker* g_open = nullptr;
}

Asker::Asker() : platform::Window(Frame::ModalDialog) {
  SetTitle("Untitled");
  SetBounds(Left(), Top(), 406, 128);
  ST = Add<platform::StaticText>("", 88, 14, 383, 20);
  ST->SetMultiLine(true);
  ef = Add<SelectAllEditField>(88, 46, 298, 22);
  CancelBtn = Add<platform::PushButton>("Cancel", 214, 96, 80, 20);
  OKBtn = Add<platform::PushButton>("OK", 306, 96, 80, 20);
  ef->LockRight = true;
  for (platform::Control* c : {static_cast<platform::Control*>(ef), static_cast<platform::Control*>(CancelBtn),
                               static_cast<platform::Control*>(OKBtn)}) {
    c->LockTop = false;
    c->LockBottom = true;
  }
  CancelBtn->LockLeft = false;
  CancelBtn->LockRight = true;
  OKBtn->LockLeft = false;
  OKBtn->LockRight = true;
  OKBtn->SetDefault(true);
  CancelBtn->SetCancel(true);
  OKBtn->Action = [this] {
    Reported("Asker.OKBtn.Action", [this] {
      result = ef->Text();
      if (answer_) *answer_ = result;
      Close();
    });
  };
  CancelBtn->Action = [this] { Reported("Asker.CancelBtn.Action", [this] { Close(); }); };
  ef->TextChange = [this] { EnableOKBtn(); };
  g_open = this;
}

Asker::~Asker() {
  if (g_open == this) g_open = nullptr;
}

class Asker* Asker() {
  if (!g_open || g_open->Closed()) platform::Window::Launch<class Asker>();
  return g_open;
}

void Asker::Event_Open() {
  EnableOKBtn();
  SetQuitCommandEnabled(false);
}

bool Asker::Event_Close() {
  SetQuitCommandEnabled(true);
  return false;
}

void Asker::EnableOKBtn() { OKBtn->SetEnabled(platform::Len(ef->Text()) >= 1); }

std::string Asker::init(const std::string& defaultText, const std::string& prompt, bool numbersOnly) {
  return Guarded("Asker.init", [&] {
    NumTest = numbersOnly;
    ST->SetText(prompt);
    ef->SetText(defaultText);
    ef->SetFocus();
    ef->SelectAll();
    int32_t lines = std::max(PromptLines(prompt, 40), 1);
    ST->SetHeight(16 * lines);
    SetHeight(16 * lines + 122);
    EnableOKBtn();
    // The answer lands in a local: once closed, the window deletes itself.
    std::string answer;
    answer_ = &answer;
    ShowModal();
    return answer;
  });
}
