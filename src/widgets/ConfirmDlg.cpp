/*
 * Asks a modal Yes/No question, with an optional Cancel, and returns the choice as a number. init
 * sizes and fills the window, points answer_ at a local and waits in ShowModal; the button
 * handlers all end in Answer, which writes through that pointer and closes the window, letting
 * init return. The OK and Cancel buttons of btns serve as Yes and No, while the window's own
 * CancelBtn is the third answer.
 */
#include "widgets/ConfirmDlg.h"

#include "core/Guard.h"
#include "core/SingleWindow.h"
#include "widgets/DialogPlacement.h"
#include "widgets/PromptLines.h"
#include "widgets/WindowLimits.h"

ConfirmDlg::ConfirmDlg()
    : platform::Window(Frame::ModalDialog) {
  SetTitle("Untitled");
  SetBounds(Left(), Top(), 364, 132);
  SetWindowLimits(*this);
  SetResizeable(false);
  SetCloseButton(false);
  SetMaximizeButton(false);
  // The controls are made once the window has its size, so that those tied to its
  // right and bottom edges start where they are laid out.
  prompt = Add<platform::StaticText>("", 96, 14, 248, 48);
  prompt->SetMultiLine(true);
  prompt->SetTextAlign(platform::StaticText::AlignLeft);
  DialogIconContainer1 = std::make_unique<DialogIconContainer>(*this, 0, 0);
  btns = std::make_unique<OKCancelCC>(*this, 0, 86, 364);
  CancelBtn = Add<platform::PushButton>("Cancel", 74, 96, 80, 20);
  CancelBtn->SetTextFont("System");
  CancelBtn->LockBottom = true;
  CancelBtn->SetVisible(false);
  btns->Open = [this] { btns_Open(); };
  btns->HandleOKPress = [this] { btns_HandleOKPress(); };
  btns->HandleCancelPress = [this] { btns_HandleCancelPress(); };
  CancelBtn->Action = [this] { CancelBtn_Action(); };
}

ConfirmDlg::~ConfirmDlg() = default;

// The function hides the class name, so the type needs the word class wherever both are in view.
class ConfirmDlg* ConfirmDlg() {
  return OpenOrMakeWindow<class ConfirmDlg>();
}

void ConfirmDlg::btns_Open() {
  btns->OKBtn->SetCaption("Yes");
  btns->CancelBtn->SetCaption("No");
  btns->EnableOKBtn(true);
}

void ConfirmDlg::btns_HandleOKPress() {
  Reported("ConfirmDlg.btns.HandleOKPress", [this] { Answer(0); });
}

void ConfirmDlg::btns_HandleCancelPress() {
  Reported("ConfirmDlg.btns.HandleCancelPress", [this] { Answer(1); });
}

void ConfirmDlg::CancelBtn_Action() { Answer(2); }

void ConfirmDlg::Answer(int32_t result) {
  Result = result;
  // Written before Close, since the window may be gone afterwards. The pointer is null until init
  // sets it.
  if (answer_) *answer_ = result;
  Close();
}

bool ConfirmDlg::Event_KeyDown(const std::string& key) {
  Reported("ConfirmDlg.KeyDown", [&] {
    if (platform::TextEquals(key, "D") || platform::TextEquals(key, "N")) btns->CancelBtn->Push();
  });
  return false;
}

int32_t ConfirmDlg::init(const std::string& text, bool /*unused*/, bool showCancel) {
  return Guarded("ConfirmDlg.init", [&] {
    CancelBtn->SetVisible(showCancel);
    // A prompt that yields no grown heights keeps the laid-out heights, 48 for the text and 132
    // for the window.
    if (auto grown = GrownPromptHeights(text)) {
      prompt->SetHeight(grown->Prompt);
      SetHeight(grown->Window);
    }
    prompt->SetText(text);
    PlaceOverFrontWindow(*this);
    // Closed without an answer, the question is not taken as a Yes. The answer lands in
    // a local: once closed, the window deletes itself.
    int32_t answer = showCancel ? 2 : 1;
    Result = answer;
    answer_ = &answer;
    ShowModal();
    return answer;
  });
}

int32_t ConfirmDlg::realinit(const std::string& text) {
  return Guarded("ConfirmDlg.realinit", [&] {
    // The default is swapped before init, which does not return until the question has ended.
    btns->OKBtn->SetDefault(false);
    btns->CancelBtn->SetDefault(true);
    return init(text, false, false);
  });
}
