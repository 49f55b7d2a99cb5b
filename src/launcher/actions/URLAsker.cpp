#include "launcher/actions/URLAsker.h"

#include "core/Globals_Urls.h"
#include "core/Guard.h"
#include "core/SingleWindow.h"
#include "platform/Text.h"
#include "widgets/QuitCommand.h"

URLAsker::URLAsker() : platform::Window(Frame::ModalDialog) {
  SetTitle("Untitled");
  SetBounds(Left(), Top(), 363, 216);
  ST[0] = Add<platform::StaticText>("Site/Link name", 96, 17, 157, 20);
  ef[0] = Add<SelectAllEditField>(96, 49, 247, 22);
  ST[1] = Add<platform::StaticText>("URL", 96, 93, 104, 20);
  ef[1] = Add<SelectAllEditField>(96, 125, 247, 39);
  CancelBtn = Add<platform::PushButton>("Cancel", 165, 183, 80, 20);
  OKBtn = Add<platform::PushButton>("OK", 263, 183, 80, 20);
  for (auto* field : ef) {
    field->LockLeft = true;
    field->LockRight = true;
    field->TextChange = [this] { EnableOKBtn(); };
  }
  for (auto* button : {CancelBtn, OKBtn}) {
    button->LockRight = true;
    button->LockBottom = true;
  }
  OKBtn->SetDefault(true);
  CancelBtn->SetCancel(true);
  OKBtn->Action = [this] {
    Reported("URLAsker.OKBtn.Action", [this] {
      if (result_) *result_ = platform::Array<std::string>{ef[0]->Text(), ef[1]->Text()};
      Close();
    });
  };
  CancelBtn->Action = [this] { Reported("URLAsker.CancelBtn.Action", [this] { Close(); }); };
}

URLAsker::~URLAsker() = default;

class URLAsker* URLAsker() {
  return OpenOrMakeWindow<class URLAsker>();
}

void URLAsker::Event_Open() {
  EnableOKBtn();
  SetQuitCommandEnabled(false);
}

bool URLAsker::Event_Close() {
  SetQuitCommandEnabled(true);
  return false;
}

void URLAsker::EnableOKBtn() {
  OKBtn->SetEnabled(platform::Len(ef[0]->Text()) > 0 && Globals::IsValidURL(ef[1]->Text()));
}

platform::Array<std::string> URLAsker::init(const std::string& name, const std::string& url) {
  return Guarded("URLAsker.init", [&] {
    ef[0]->SetText(name);
    ef[1]->SetText(url);
    EnableOKBtn();
    ef[0]->SetFocus();
    // The answer lands in a local: once closed, the window deletes itself.
    platform::Array<std::string> answer;
    result_ = &answer;
    ShowModal();
    return answer;
  });
}
