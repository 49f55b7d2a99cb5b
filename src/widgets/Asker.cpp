#include "widgets/Asker.h"

#include <algorithm>

#include "core/Guard.h"
#include "core/SingleWindow.h"
#include "platform/Text.h"
#include "widgets/DialogPlacement.h"
#include "widgets/PromptLines.h"
#include "widgets/QuitCommand.h"
#include "widgets/WindowLimits.h"

namespace {
// The prompt is reckoned at this many characters a line, and each line 16 pixels high.
constexpr int32_t kCharsPerLine = 40;
constexpr int32_t kLineHeight = 16;
}  // namespace

Asker::Asker() : platform::Window(Frame::ModalDialog) {
  Layout();
  CreateControls();
}

Asker::~Asker() = default;

class Asker* Asker() {
  return OpenOrMakeWindow<class Asker>();
}

void Asker::Layout() {
  SetTitle("Untitled");
  SetBounds(Left(), Top(), 406, 128);
  SetResizeable(false);
  SetCloseButton(false);
  SetMaximizeButton(false);
  SetWindowLimits(*this);
}

void Asker::CreateControls() { _CreateControls0(); }

void Asker::_CreateControls0() {
  OKBtn = Add<platform::PushButton>("OK", 306, 96, 80, 20);
  CancelBtn = Add<platform::PushButton>("Cancel", 214, 96, 80, 20);
  Icon = Add<TCIconCanvas>(12, 14, 64, 64);
  // The prompt stops at the window's right margin, so that a long line wraps rather
  // than running out of the window.
  ST = Add<platform::StaticText>("", 88, 14, 306, 20);
  ST->SetMultiLine(true);
  ef = Add<SelectAllEditField>(88, 46, 298, 22);

  for (platform::PushButton* b : {OKBtn, CancelBtn}) {
    b->LockRight = true;
    b->LockBottom = true;
  }
  ef->LockLeft = true;
  ef->LockRight = true;
  ef->LockBottom = true;
  OKBtn->SetDefault(true);
  CancelBtn->SetCancel(true);

  OKBtn->Action = [this] { OKBtn_Action(); };
  CancelBtn->Action = [this] { CancelBtn_Action(); };
  Icon->Open = [this] { Icon_Open(); };
  Icon->Resized = [this] { Icon_Resized(); };
  ef->TextChange = [this] { ef_TextChange(); };
}

void Asker::OKBtn_Action() {
  Reported("Asker.OKBtn.Action", [this] {
    result = ef->Text();
    if (answer_) *answer_ = result;
    Close();
  });
}

void Asker::CancelBtn_Action() {
  Reported("Asker.CancelBtn.Action", [this] { Close(); });
}

void Asker::Icon_Open() { Icon->SetType("note"); }

void Asker::Icon_Resized() {
  Reported("Asker.Icon.Resized", [this] {
    Icon->SetHeight(Icon->Width());
    Icon->Refresh(true);
  });
}

void Asker::ef_TextChange() {
  Reported("Asker.ef.TextChange", [this] { EnableOKBtn(); });
}

void Asker::EnableOKBtn() {
  Guarded("Asker.EnableOKBtn", [this] { OKBtn->SetEnabled(platform::Len(ef->Text()) >= 1); });
}

void Asker::Event_Open() {
  EnableOKBtn();
  SetQuitCommandEnabled(false);
}

bool Asker::Event_Close() {
  SetQuitCommandEnabled(true);
  return false;
}

void Asker::Prepare(const std::string& defaultText, const std::string& prompt) {
  ST->SetText(prompt);
  ef->SetText(defaultText);
  ef->SetFocus();
  ef->SelectAll();
  const int32_t lines = std::max(PromptLines(prompt, kCharsPerLine), 1);
  ST->SetHeight(kLineHeight * lines);
  SetHeight(kLineHeight * lines + 122);
  EnableOKBtn();
}

std::string Asker::init(const std::string& defaultText, const std::string& prompt, bool numbersOnly) {
  return Guarded("Asker.init", [&] {
    NumTest = numbersOnly;
    try {
      Prepare(defaultText, prompt);
    } catch (...) {
      // A question that cannot be shown must not leave an invisible window behind with
      // the Quit command off.
      Close();
      throw;
    }
    // The answer lands in a local: once closed, the window deletes itself.
    std::string answer;
    answer_ = &answer;
    PlaceOverFrontWindow(*this);
    ShowModal();
    return answer;
  });
}
