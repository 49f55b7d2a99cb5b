// The launcher window's command buttons, their states and captions, the focus between
// the two lists, and its menu and keyboard commands.
#include "core/AppServices.h"
#include "core/Globals_State.h"
#include "core/Guard.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "launcher/actions/LauncherActions.h"
#include "launcher/window/IgnoreHold.h"
#include "launcher/window/Launcher.h"
#include "platform/Keyboard.h"
#include "platform/MenuBar.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "widgets/AskConfirm.h"

namespace {
// These captions are also read back as state: NewSetBtn_MouseEnter compares the button's caption
// with this one, and programsList_Change does so with its own literal to choose the help tag. A
// change of wording has to be made in both places.
const char* const kEditSet = "Edit Set";
const char* const kNewSet = "New Set";
const char* const kAddURL = "Add URL";
const char* const kEditURL = "Edit URL";
const char* const kAddCurrent = "Add Current";

platform::Ref<platform::MenuItem> Item(const char* name) {
  platform::MenuBar* bar = platform::MenuBar::Current();
  // Without a current menu bar the result is empty, which EnableItem and DisableAll take as
  // nothing to do.
  return bar ? bar->Child(name) : platform::Ref<platform::MenuItem>();
}
void EnableItem(const char* name, bool on) {
  if (auto item = Item(name)) item->Enabled = on;
}
// Switches off an item and everything under it.
void DisableAll(const platform::Ref<platform::MenuItem>& item) {
  if (!item) return;
  item->Enabled = false;
  for (int32_t i = 0; i < item->Count(); ++i) DisableAll(item->Item(i));
}
bool OptionDown() { return platform::Keyboard::AsyncOptionKey(); }
}  // namespace

// ---- Command buttons ------------------------------------------------------------------

void Launcher::AddAppBtn_Action() {
  Reported("Launcher.AddAppBtn.Action", [this] { AddApplication(); });
}

void Launcher::OtherAppBtn_Action() {
  Reported("Launcher.OtherAppBtn.Action", [this] { OpenOtherApp(); });
}

void Launcher::AddDocBtn_Action() {
  Reported("Launcher.AddDocBtn.Action", [this] {
    // CurrentAppID is -1 when no row is selected. The lookup goes to the application entries only,
    // so an ID not found among them gets a beep instead of a document.
    if (AppEntry(CurrentAppID))
      AddDocument(CurrentAppID);
    else
      platform::Beep();
  });
}

// What New Set does follows the selection and the Option key, as its caption shows them:
// with a set selected it edits that set, unless Option asks for a new one.
void Launcher::NewSetBtn_Action() {
  Reported("Launcher.pb().Action", [this] {
    const int32_t row = programsList->ListIndex();
    const bool setSelected = row >= 0 && programsList->CellTagAs<int32_t>(row, 0) == kSetMark;
    // Option is not read at the click. newSetChosen_ holds what NewSetBtn_MouseEnter found when
    // the pointer came over the button, so the action agrees with the caption shown.
    const bool editing = setSelected && !newSetChosen_;
    if (editing)
      EditSet();
    else
      AddSet();
  });
}

void Launcher::NewSetBtn_MouseEnter() {
  Reported("Launcher.NewSetBtn.MouseEnter", [this] {
    // The caption reads Edit Set only while a set row is selected, so on other rows Option has
    // nothing to switch and the flag stays false.
    if (platform::TextEquals(NewSetBtn->Caption(), kEditSet) && OptionDown()) {
      NewSetBtn->SetCaption(kNewSet);
      newSetChosen_ = true;
    }
  });
}

void Launcher::NewSetBtn_MouseExit() {
  Reported("Launcher.NewSetBtn.MouseExit", [this] {
    const int32_t row = programsList->ListIndex();
    // Only a set row needs its caption put back; for other rows SetBtns has already chosen New Set
    // and cleared the flag.
    if (row >= 0 && programsList->CellTagAs<int32_t>(row, 0) == kSetMark) {
      NewSetBtn->SetCaption(kEditSet);
      newSetChosen_ = false;
    }
  });
}

// Add URL acts on what is selected: a running browser with Option held takes its page, a
// selected web link is edited, anything else gets a new link.
void Launcher::AddURLBtn_Action() {
  Reported("Launcher.AddURLBtn.Action", [this] {
    // The flag dates from the pointer's last movement over the button, so the selected row is
    // checked again before its page is taken.
    if (addCurrentChosen_ && IsHTMLHandler(programsList->ListIndex()))
      AddCurrent();
    else
      AddURL();
  });
}

void Launcher::AddURLBtn_MouseEnter() {
  Reported("Launcher.AddURLBtn.MouseEnter", [this] { SetURLButtonCaption(*AddURLBtn, false); });
}
void Launcher::AddURLBtn_MouseMove(int32_t, int32_t) {
  // Repeating the check on movement lets Option count when it is pressed or released after the
  // pointer has entered the button.
  Reported("Launcher.AddURLBtn.MouseMove", [this] { SetURLButtonCaption(*AddURLBtn, false); });
}
void Launcher::AddURLBtn_MouseExit() {
  Reported("Launcher.AddURLBtn.MouseExit", [this] { SetURLButtonCaption(*AddURLBtn, true); });
}

void Launcher::LaunchBtn_Action() {
  Reported("Launcher.LaunchBtn.Action", [this] {
    if (Globals::SplashOpen) return;
    // This has to come before ListHilite is read. If the button took the focus from the documents
    // list, ListHilite is 0 and listLeft_ is kDocsList; giving the focus back runs
    // docsList_GotFocus, which sets ListHilite to kDocsList, and the launch then acts on the
    // document.
    FocusBackFromButton();
    if (ListHilite == kProgramsList || ListHilite == kDocsList) HandleLaunchBtn(ListHilite);
  });
}

void Launcher::RenameBtn_Action() {
  Reported("Launcher.RenameBtn.Action", [this] {
    FocusBackFromButton();
    HandleRenameBtn();
  });
}

void Launcher::RemoveBtn_Action() {
  Reported("Launcher.RemoveBtn.Action", [this] {
    FocusBackFromButton();
    HandleRemoveBtn();
  });
}

// A button reached by Tab holds the focus, so no list does: it acts on the list the focus
// came from, which takes the focus back for it, as the commands act on the focused list.
void Launcher::FocusBackFromButton() {
  // A nonzero value means a list still has the focus, as happens when the command did not come
  // through a focused button, and nothing needs to be moved.
  if (ListHilite != 0) return;
  if (listLeft_ == kDocsList)
    docsList->SetFocus();
  else if (listLeft_ == kProgramsList)
    programsList->SetFocus();
}

// ---- Button states -------------------------------------------------------------------------

void Launcher::DisableAllButtons() {
  for (auto* b : {AddAppBtn, AddDocBtn, NewSetBtn, OtherAppBtn, AddURLBtn, LaunchBtn, RenameBtn, RemoveBtn})
    b->SetEnabled(false);
}

void Launcher::SetBtns() {
  Guarded("Launcher.SetBtns", [this] {
    if (LauncherIgnore()) return;
    const int32_t p = programsList->ListIndex();
    auto rowEntry = RowEntry(p);
    const bool setRow = p >= 0 && programsList->CellTagAs<int32_t>(p, 0) == kSetMark;
    auto app = rowEntry ? AppEntry(rowEntry->ID()) : platform::Ref<FileDict>();
    const int32_t d = docsList->ListIndex();
    platform::Ref<FileDict> doc;
    // The document stays empty when the selected row is not an application entry or no document
    // row is selected. GetDocID answers -1 for a row it cannot resolve, and the lookup then finds
    // nothing.
    if (app && app->GetDocDictionary() && d >= 0) {
      const int32_t id = GetDocID(app->ID(), d);
      auto docs = app->GetDocDictionary();
      if (auto it = docs->find(id); it != docs->end()) doc = it->second;
    }
    // Every caption follows the state in every case, so none is left over from an
    // earlier selection.
    NewSetBtn->SetCaption(setRow ? kEditSet : kNewSet);
    newSetChosen_ = false;
    addCurrentChosen_ = false;
    // The focus counts as well as the selection: a web link selected in the documents list gives
    // Edit URL only while that list has the focus, and Add URL once the applications list takes
    // it.
    const bool webLink = ListHilite == kDocsList && doc && doc->LauncherType() == 5;
    AddURLBtn->SetCaption(webLink ? kEditURL : kAddURL);
    LaunchBtn->SetCaption(LaunchCaption());

    // With no list focused there is no telling what a command would act on. The captions are set
    // before this return, so they are right even on disabled buttons.
    if (ListHilite == 0 || p < 0) {
      DisableAllButtons();
      return;
    }
    // Everything is switched on first and the branches below only take buttons away, so an early
    // return leaves the remaining ones enabled. A new case should follow the same pattern.
    for (auto* b : {AddAppBtn, OtherAppBtn, AddDocBtn, LaunchBtn, RemoveBtn, RenameBtn, NewSetBtn})
      b->SetEnabled(true);
    AddURLBtn->SetEnabled(true);
    const bool settings = IsSettingsEntry(app);
    if (ListHilite == kProgramsList) {
      if (settings) {
        AddURLBtn->SetEnabled(false);
        return;
      }
      AddURLBtn->SetEnabled(!setRow);
      // An entry whose ID is 0 or less cannot be removed. The test uses the row's own entry and
      // not app, so that it covers set rows too.
      RemoveBtn->SetEnabled(rowEntry && rowEntry->ID() > 0);
      // An application that lists no file types takes no documents. A set row has no app here and
      // keeps the button enabled.
      if (app) AddDocBtn->SetEnabled(!app->OSTypes.empty());
      return;
    }
    // With the documents list focused but nothing selected, the adding buttons stay on, while
    // those that need a document go off.
    if (d < 0) {
      LaunchBtn->SetEnabled(false);
      RenameBtn->SetEnabled(false);
      RemoveBtn->SetEnabled(false);
      return;
    }
    if (settings) {
      AddDocBtn->SetEnabled(false);
      AddURLBtn->SetEnabled(false);
      return;
    }
    // A web link is changed through the Edit URL caption of the other button, so Rename is off for
    // it.
    RenameBtn->SetEnabled(!webLink);
  });
}

std::string Launcher::LaunchCaption() {
  const int32_t d = docsList->ListIndex();
  // A document's state is read from the mark in column 0, which ShowDocItem and RefreshRowPictures
  // keep, while an application's comes from the status cache. RefreshRowPictures compares this
  // result with the caption on the button to see whether SetBtns is needed.
  if (ListHilite == kDocsList && d >= 0)
    return docsList->CellTagAs<int32_t>(d, 0) == kMissingMark ? "Find File" : "Launch";
  auto rowEntry = RowEntry(programsList->ListIndex());
  auto app = rowEntry ? AppEntry(rowEntry->ID()) : platform::Ref<FileDict>();
  return app && app->LauncherType() == 1 && EntryMissing(app) ? "Find App" : "Launch";
}

void Launcher::SetURLButtonCaption(platform::PushButton& button, bool leaving) {
  Guarded("Launcher.SetURLButtonCaption", [&] {
    const bool noDoc = ListHilite < 1 || docsList->ListIndex() < 0;
    // On leaving, Option no longer counts. addCurrentChosen_ therefore falls back to false, and a
    // later push by shortcut adds or edits a link.
    const bool addCurrent = !leaving && OptionDown() && IsHTMLHandler(programsList->ListIndex());
    addCurrentChosen_ = addCurrent;
    if (addCurrent) {
      button.SetCaption(kAddCurrent);
    } else if (noDoc) {
      button.SetCaption(kAddURL);
    } else {
      auto doc = GetCurrentDoc();
      button.SetCaption(!doc || doc->GetURL().empty() ? kAddURL : kEditURL);
    }
  });
}

// ---- Focus ------------------------------------------------------------------------------------

void Launcher::HiliteDocList(bool wantDocs) {
  if (App()->Ignore) return;
  if (wantDocs && docsList->ListCount() > 0) {
    docsList->SetFocus();
  } else {
    programsList->SetFocus();
    HasDocHilite = false;
  }
  // Needed after the documents branch as well, since docsList_GotFocus sets this flag when the
  // focus arrives there.
  HasDocHilite = false;
}

void Launcher::HiliteProgramsList() {
  if (App()->Ignore) return;
  programsList->SetFocus();
  HasDocHilite = false;
}

// The focus moves when the timer fires and not at once. ProgramsListHiliter_Action then goes by
// the HasDocHilite of that moment, and does nothing if the program is not in front or is closing.
void Launcher::SetListHilite() { ProgramsListHiliter->Mode = platform::Timer::ModeSingle; }

void Launcher::ProgramsListHiliter_Action() {
  Reported("Launcher.ProgramsListHiliter.Action", [this] {
    if (App()->isFront() && !App()->AppClosing) {
      HiliteDocList(HasDocHilite);
      ProgramsListHiliter->Mode = platform::Timer::ModeOff;
    }
  });
}

// ---- Menus --------------------------------------------------------------------------------

void Launcher::AddMenuHandlers() {
  // The handlers capture this, so they may not be called after the window is gone. The File and
  // Edit names are the same ones Event_EnableMenuItems uses to switch the items, and the two have
  // to agree.
  MenuHandler.Add("FileClose", [this] { return _FileClose_Action(); });
  MenuHandler.Add("EditUndo", [this] { return _EditUndo_Action(); });
  MenuHandler.Add("EditPaste", [this] { return _EditPaste_Action(); });
  MenuHandler.Add("EditCut", [this] { return _EditCut_Action(); });
  MenuHandler.Add("AppleTallowfenPreferences", [this] { return _AppleTallowfenPreferences_Action(); });
  MenuHandler.Add("EditCopy", [this] { return _EditCopy_Action(); });
}

// The list Change handlers also call this directly, because Copy, Cut and Paste depend on the
// selected rows.
void Launcher::Event_EnableMenuItems() {
  Reported("Launcher.EnableMenuItems", [this] {
    EnableItem("FileClose", true);
    EnableItem("EditUndo", static_cast<bool>(Undoer));
    EnableItem("EditCopy", docsList->ListIndex() >= 0);
    EnableItem("EditCut", docsList->ListIndex() >= 0);
    EnableItem("EditPaste", programsList->ListIndex() >= 0);
    // Select All and the browser's commands are not the launcher's: their keys (Ctrl+A,
    // Ctrl+S...) reach its key handling and push its buttons.
    EnableItem("EditSelectAll", false);
    // Goes through the items inside the browser menu and leaves the menu itself enabled.
    if (auto browserMenu = Item("BrowserMenu"))
      for (int32_t i = 0; i < browserMenu->Count(); ++i) DisableAll(browserMenu->Item(i));
  });
}

bool Launcher::_FileClose_Action() {
  // The window is hidden and not destroyed, so its lists and selection remain. Clearing
  // LauncherOpen keeps ShowApplications from taking the focus while it is hidden.
  Hide();
  Globals::LauncherOpen = false;
  return false;
}

bool Launcher::_EditUndo_Action() {
  Reported("Launcher:EditUndo", [this] { HandleUndo(); });
  return false;
}

bool Launcher::_EditPaste_Action() {
  bool handled = false;
  Reported("Launcher.EditPaste", [&] {
    if (programsList->ListIndex() < 0) {
      platform::Beep();
      handled = true;
      return;
    }
    // A set row passes the check above too, so PasteDoc may receive the ID of a set.
    PasteDoc(CurrentAppID);
  });
  return handled;
}

bool Launcher::_EditCut_Action() {
  Reported("Launcher.EditCut", [this] {
    if (docsList->ListIndex() >= 0)
      CutDoc(docsList->ListIndex());
    else
      platform::Beep();
  });
  return false;
}

bool Launcher::_AppleTallowfenPreferences_Action() {
  App()->ShowPreferences(1);
  return true;
}

bool Launcher::_EditCopy_Action() {
  Reported("Launcher.EditCopy", [this] {
    if (docsList->ListIndex() >= 0)
      CopyDoc(docsList->ListIndex());
    else
      platform::Beep();
  });
  return true;
}

// ---- Keys ------------------------------------------------------------------------------------

bool Launcher::Event_KeyDown(const std::string& key) {
  return Guarded("Launcher.KeyDown", [&] {
    // While Ignore is set, keys are reported as used and go no further.
    if (App()->Ignore) return true;
    const unsigned char c = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
    // Code 28 goes from the documents to the applications and then carries on to the command key
    // test. Code 29 goes the other way, returns at once, and needs at least one document row to
    // land on.
    if (c == 28 && ListHilite == kDocsList) {
      programsList->SetFocus();
      HasDocHilite = false;
    } else if (c == 29 && ListHilite == kProgramsList && docsList->ListCount() > 0) {
      docsList->SetFocus();
      return true;
    }
    if (platform::Keyboard::AsyncCommandKey()) return HandleCommandKey(key);
    return false;
  });
}

// A shortcut stands for its button: a disabled button is not pushed, and the command
// beeps instead, as does a command that needs a selection the list does not have.
bool Launcher::HandleCommandKey(const std::string& key) {
  return Guarded("Launcher.HandleCommandKey", [&] {
    auto push = [](platform::PushButton* b) {
      if (b->Enabled())
        b->Push();
      else
        platform::Beep();
    };
    // A ShiftHook, when set, replaces the reading of the real keyboard.
    if (ShiftHook ? ShiftHook() : platform::Keyboard::AsyncShiftKey()) {
      if (platform::TextEquals(key, "R")) {
        // Remove does not push its button: it works on the focused list directly, so it has to
        // check the selection itself and beep when there is none.
        platform::ListBox* list = ListHilite == kProgramsList ? static_cast<platform::ListBox*>(programsList)
                                  : ListHilite == kDocsList   ? docsList
                                                              : nullptr;
        if (!list || list->ListIndex() < 0) {
          platform::Beep();
          return true;
        }
        const std::string name = list->Cell(list->ListIndex(), 1);
        const std::string question = "Are you sure you want to remove \"" + name + "\" from the " +
                                     (list == programsList ? "Applications" : "Documents") + " list?";
        // The hold lasts to the end of this branch, so it covers both the question and the removal
        // that follows.
        AppIgnoreHold hold;
        if (!TLFAlertAskConfirmMethods::MyConfirm(question, false, nullptr, false)) return true;
        if (list == programsList)
          RemoveApplication();
        else
          RemoveDocument();
      } else if (platform::TextEquals(key, "N")) {
        push(RenameBtn);
      }
      // With Shift down, keys other than R and N are used up without any effect. The same goes for
      // unknown keys at the end of the method.
      return true;
    }
    if (platform::TextEquals(key, "A"))
      push(AddAppBtn);
    else if (platform::TextEquals(key, "D"))
      push(AddDocBtn);
    else if (platform::TextEquals(key, "O"))
      push(OtherAppBtn);
    else if (platform::TextEquals(key, "U"))
      push(AddURLBtn);
    else if (platform::TextEquals(key, "S"))
      push(NewSetBtn);
    return true;
  });
}
