#include "widgets/ConfirmDlgSheet.h"

#include "core/Guard.h"
#include "core/SingleWindow.h"
#include "widgets/DialogPlacement.h"
#include "widgets/PromptLines.h"
#include "widgets/QuitCommand.h"
#include "widgets/WindowLimits.h"

// Not attached as a sheet: the question is asked for a window but not tied to it, so it
// stands as a movable modal dialog over the window in front.
ConfirmDlgSheet::ConfirmDlgSheet()
    : platform::Window(Frame::MovableModal) {
  SetTitle("Confirm");
  SetBounds(Left(), Top(), 364, 134);
  SetWindowLimits(*this);
  SetResizeable(false);
  SetCloseButton(false);
  SetMaximizeButton(false);
  // The controls are made once the window has its size, so that those tied to its
  // right and bottom edges start where they are laid out.
  prompt = Add<platform::StaticText>("", 96, 15, 248, 48);
  prompt->SetMultiLine(true);
  prompt->SetTextAlign(platform::StaticText::AlignLeft);
  DialogIconContainer1 = std::make_unique<DialogIconContainer>(*this, 0, 0);
  btns = std::make_unique<OKCancelCC>(*this, 0, 89, 364);
  Timer1.Period = 5000;
  Timer1.Mode = platform::Timer::ModeOff;
  Timer1.Action = [this] { Timer1_Action(); };
  DialogIconContainer1->SetControlDimensions = [this](int32_t right) { DialogIconContainer1_SetControlDimensions(right); };
  btns->HandleCancelPress = [this] { btns_HandleCancelPress(); };
  btns->HandleOKPress = [this] { btns_HandleOKPress(); };
  btns->Open = [this] { btns_Open(); };
}

ConfirmDlgSheet::~ConfirmDlgSheet() = default;

class ConfirmDlgSheet* ConfirmDlgSheet() {
  return OpenOrMakeWindow<class ConfirmDlgSheet>();
}

void ConfirmDlgSheet::Timer1_Action() {
  Reported("ConfirmDlgSheet.Timer1.Action", [this] { btns->CancelBtn->Push(); });
}

void ConfirmDlgSheet::DialogIconContainer1_SetControlDimensions(int32_t /*right*/) {
  Reported("ConfirmDlgSheet.DialogIconContainer1.SetControlDimensions", [] {});
}

void ConfirmDlgSheet::btns_HandleCancelPress() {
  Reported("ConfirmDlgSheet.btns.HandleCancelPress", [this] { Answer(1); });
}

void ConfirmDlgSheet::btns_HandleOKPress() {
  Reported("ConfirmDlgSheet.btns.HandleOKPress", [this] { Answer(0); });
}

void ConfirmDlgSheet::btns_Open() {
  btns->EnableOKBtn(true);
  btns->OKBtn->SetCaption("Yes");
  btns->CancelBtn->SetCaption("No");
}

void ConfirmDlgSheet::Event_Open() {
  Reported("ConfirmDlgSheet.Open", [] { SetQuitCommandEnabled(false); });
}

bool ConfirmDlgSheet::Event_Close() {
  // However the window goes, the automatic No must not outlive the question.
  Timer1.Mode = platform::Timer::ModeOff;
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
    if (auto grown = GrownPromptHeights(text)) {
      prompt->SetHeight(grown->Prompt);
      SetHeight(grown->Window);
    }
    prompt->SetText(text);
    if (autoNo) Timer1.Mode = platform::Timer::ModeSingle;
    PlaceOverFrontWindow(*this);
    // Closed some other way, the question counts as answered No. The answer lands in a
    // local: once closed, the window deletes itself.
    int32_t answer = 1;
    Result = answer;
    answer_ = &answer;
    ShowModal();
    return answer;
  });
}

int32_t ConfirmDlgSheet::realinit(const std::string& text) {
  return Guarded("Confirm:realinit", [&] {
    btns->CancelBtn->SetDefault(true);
    btns->OKBtn->SetDefault(false);
    return init(text, false);
  });
}
