/*
 * Asks for a link's name and address in a modal window and returns what was typed. Globals::AskURL
 * obtains the window and calls init, which fills the fields, points result_ at a local array and
 * shows the window. OK writes both fields through that pointer before closing, while Cancel closes
 * without writing, so an empty array means no answer. Edits to either field recheck whether OK is
 * allowed, and the protocol menu and the key shortcuts share AddURLPrefix.
 */
#include "launcher/actions/URLAsker.h"

#include "core/Globals_Urls.h"
#include "core/Guard.h"
#include "core/SingleWindow.h"
#include "platform/Keyboard.h"
#include "platform/Text.h"
#include "widgets/DialogPlacement.h"
#include "widgets/QuitCommand.h"

URLAsker::URLAsker() : ModalTypeWindow(Frame::ModalDialog) {
  SetTitle("Untitled");
  SetBounds(Left(), Top(), 363, 216);
  Icon = Add<TCIconCanvas>(20, 17, 64, 64);
  Icon->SetCreator("macs");
  Icon->SetType("note");
  Icon->Resized = [this] {
    // The width is passed as the height too, which keeps the icon square.
    Reported("Asker:Icon:Resized", [this] { Icon->SetBounds(Icon->Left(), Icon->Top(), Icon->Width(), Icon->Width()); });
  };
  ST[0] = Add<platform::StaticText>("Site/Link name", 96, 17, 157, 20);
  ef[0] = Add<SelectAllEditField>(96, 49, 247, 22);
  ST[1] = Add<platform::StaticText>("URL", 96, 93, 104, 20);
  ef[1] = Add<SelectAllEditField>(96, 125, 247, 39);
  URLBB = Add<platform::BevelButton>("Protocol", 20, 125, 64, 22);
  URLBB->SetHasMenu(platform::BevelButton::MenuOnPress);
  // The layout's font: at the desktop's size the caption runs into the menu arrow.
  URLBB->SetTextFont("SmallSystem");
  BuildProtocolMenu();
  URLBB->Action = [this] {
    Reported("URLAsker.URLBB.Action", [this] {
      const int32_t row = URLBB->MenuValue();
      // The row numbers follow the order in which BuildProtocolMenu adds them; change both
      // together.
      if (row == 0) AddURLPrefix("http://");
      if (row == 1) AddURLPrefix("mailto:");
      BuildProtocolMenu();
    });
  };
  CancelBtn = Add<platform::PushButton>("Cancel", 165, 183, 80, 20);
  OKBtn = Add<platform::PushButton>("OK", 263, 183, 80, 20);
  for (auto* field : ef) {
    field->LockLeft = true;
    field->LockRight = true;
    field->TextChange = [this] { Reported("URLAsker.ef().TextChange", [this] { EnableOKBtn(); }); };
    field->KeyDown = [this](const std::string& key) {
      bool used = false;
      Reported("URLAsker.ef().Keydown", [&] { used = ef_Keydown(key); });
      return used;
    };
  }
  for (auto* button : {CancelBtn, OKBtn}) {
    button->LockRight = true;
    button->LockBottom = true;
  }
  OKBtn->SetDefault(true);
  CancelBtn->SetCancel(true);
  OKBtn->Action = [this] {
    Reported("URLAsker.OKBtn.Action", [this] {
      // The answer must be stored before Close, after which the window may be gone. result_ points
      // into init's stack frame and is valid only while init is running.
      if (result_) *result_ = platform::Array<std::string>{ef[0]->Text(), ef[1]->Text()};
      Close();
    });
  };
  CancelBtn->Action = [this] { Reported("URLAsker.CancelBtn.Action", [this] { Close(); }); };
}

URLAsker::~URLAsker() = default;

// The function hides the class of the same name, so the type has to be written as "class URLAsker"
// here.
class URLAsker* URLAsker() {
  return OpenOrMakeWindow<class URLAsker>();
}

void URLAsker::Event_Open() {
  EnableOKBtn();
  // Quitting is disabled while the dialog is open; Event_Close turns it back on, so the two must
  // stay paired.
  SetQuitCommandEnabled(false);
}

bool URLAsker::Event_Close() {
  SetQuitCommandEnabled(true);
  return false;
}

void URLAsker::BuildProtocolMenu() {
  URLBB->DeleteAllRows();
  URLBB->AddRow("http://");
  URLBB->AddRow("mailto:");
}

bool URLAsker::ef_Keydown(const std::string& key) {
  // With Option held as well, the key is left to the field.
  if (!platform::Keyboard::AsyncShiftKey() || !platform::Keyboard::AsyncCommandKey() ||
      platform::Keyboard::AsyncOptionKey())
    return false;
  // Every Shift+Ctrl key is the dialog's: none reaches the fields.
  HandleOptionCommandKeyDown(key);
  return true;
}

void URLAsker::HandleOptionCommandKeyDown(const std::string& key) {
  Guarded("URLAsker.HandleOptionCommandKeyDown", [&] {
    if (!platform::Keyboard::AsyncShiftKey() || !platform::Keyboard::AsyncCommandKey()) return;
    if (key == "h" || key == "H") AddURLPrefix("http://");
    if (key == "m" || key == "M") AddURLPrefix("mailto:");
  });
}

void URLAsker::AddURLPrefix(const std::string& prefix) {
  Guarded("URLAsker.AddURLPrefix", [&] {
    // The prefix goes in at the field's selection, replacing selected text. The caret is then put
    // at the end with nothing selected, ready for the rest of the address.
    ef[1]->SetSelText(prefix);
    ef[1]->SetFocus();
    ef[1]->SetSelStart(platform::Len(ef[1]->Text()));
    ef[1]->SetSelLength(0);
  });
}

void URLAsker::EnableOKBtn() {
  // The typed link counts whole, in the form it is kept in: a blank inside a web link is
  // kept encoded, and a mail link with a blank inside is none.
  OKBtn->SetEnabled(platform::Len(ef[0]->Text()) > 0 && Globals::IsValidURL(Globals::TypedLink(ef[1]->Text())));
}

platform::Array<std::string> URLAsker::init(const std::string& name, const std::string& url) {
  return Guarded("URLAsker.init", [&] {
    ef[0]->SetText(name);
    ef[1]->SetText(url);
    EnableOKBtn();
    ef[0]->SetFocus();
    // The answer lands in a local: once closed, the window deletes itself.
    platform::Array<std::string> answer;
    // This has to be set before ShowModal, which returns only once the dialog is closed. After it,
    // only the local may be used, not the window's members.
    result_ = &answer;
    PlaceOverFrontWindow(*this);
    ShowModal();
    return answer;
  });
}

namespace Globals {

// `name` is both the suggestion and the result: it is overwritten only after OK. Cancel returns ""
// and leaves it alone.
std::string AskURL(std::string& name, const std::string& link) {
  return Guarded("Globals.AskURL", [&]() -> std::string {
    platform::Array<std::string> answer = URLAsker()->init(name, link);
    if (answer.Count() < 2) return "";
    name = answer(0);
    // The text goes through TypedLink just as in EnableOKBtn, so the link handed on has the form
    // that was checked there.
    return CheckURL(TypedLink(answer(1)));
  });
}

}  // namespace Globals
