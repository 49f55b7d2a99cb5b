/*
 * Builds the controls in the constructor and ties them to handlers that write straight into the
 * Prefs arrays. Open records the browser settings as they stand, and tp_Change refills a page from
 * the arrays when its tab comes forward. During those fills the ignore flag keeps handlers from
 * taking a value set by code for the user's choice. Event_Close compares the recorded values with
 * the current ones to decide what an open browser has to redo, and then has the hot key set up
 * again.
 */
#include "settings_online/prefsWin.h"

#include <cmath>

#include "browser/BrowserWin.h"
#include "core/AppServices.h"
#include "core/Guard.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "core/SingleWindow.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "filesys/Globals_Windows.h"
#include "platform/KeyText.h"
#include "platform/Keyboard.h"
#include "platform/MenuBar.h"
#include "platform/MenuItem.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "settings_online/UpdateCheckPopupMenu.h"

using Prefs::BoolPrefs;
using Prefs::ShortPrefs;
using Prefs::StringPrefs;

namespace {

// The page numbers follow the order of the captions given to the TabPanel. Controls are placed by
// them and tp_Change switches on them, so a reordered tab needs its number changed too.
constexpr int32_t kPageGeneral = 0;
constexpr int32_t kPageLauncher = 1;
constexpr int32_t kPageBrowser = 2;

// Sets `flag` for as long as it lives, and clears it however the scope is left, so that a
// fill that fails cannot leave the handlers deaf.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  // Clears the flag instead of restoring its former value, so two scopes on one flag must not be
  // nested: the inner one would end the outer one's protection.
  ~FlagScope() { flag_ = false; }
  // A copy would clear the flag when it is destroyed, while the first scope is still running.
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

void SmallFont(platform::Control& c) { c.SetTextFont("SmallSystem"); }

}  // namespace

// Creates every control before any handler is attached, so the values set during construction
// store nothing.
prefsWin::prefsWin() : WinCheckWin(Frame::Document, true) {
  // Every control reads its setting by index; before the settings file has been read the
  // arrays are empty, and the window then shows and stores zeros.
  if (ShortPrefs.Ubound() < Prefs::kShortUbound || BoolPrefs.Ubound() < Prefs::kBoolUbound ||
      StringPrefs.Ubound() < Prefs::kStringUbound)
    Prefs::SizeArrays();
  SetTitle("Tallowfen Preferences");
  SetBounds(100, 100, 450, 260);
  SetResizeable(false);

  tp = Add<platform::TabPanel>(std::vector<std::string>{"General", "Launcher", "Browser"}, 0, 0, 450, 260);
  tp->Name = "tp";
  SmallFont(*tp);
  auto page = [this](platform::Control& c, int32_t p) { c.PlaceIn(*tp, p); };

  auto checkBox = [&](const char* caption, int32_t l, int32_t t, int32_t w, int32_t h, int32_t p, const char* name,
                      int32_t index) {
    auto* cb = Add<platform::CheckBox>(caption, l, t, w, h);
    cb->Name = name;
    cb->Index = index;
    SmallFont(*cb);
    page(*cb, p);
    return cb;
  };
  auto label = [&](const char* text, int32_t l, int32_t t, int32_t w, int32_t h, int32_t p, int32_t index,
                   bool small) {
    auto* s = Add<platform::StaticText>(text, l, t, w, h);
    s->Name = "st";
    s->Index = index;
    if (small) SmallFont(*s);
    page(*s, p);
    return s;
  };
  auto radio = [&](const char* caption, int32_t l, int32_t t, int32_t w, int32_t h, int32_t p, const char* name,
                   int32_t index) {
    auto* rb = Add<platform::RadioButton>(caption, l, t, w, h);
    rb->Name = name;
    rb->Index = index;
    // The shared name doubles as the group, which keeps the genRB choice apart from the FileIconRB
    // choice.
    rb->Group = name;
    SmallFont(*rb);
    page(*rb, p);
    return rb;
  };

  browserCB[0] = checkBox("Show invisible files and folders", 201, 110, 188, 20, kPageBrowser, "browserCB", 0);
  Canvas1 = Add<platform::Canvas>(52, 61, 319, 57);
  Canvas1->Name = "Canvas1";
  page(*Canvas1, kPageGeneral);
  // The index of each button is also the value stored for it: 0 browser, 1 launcher, 3 both. There
  // is no button 2, so genRB[2] stays null.
  genRB[0] = radio("Browser", 132, 93, 65, 20, kPageGeneral, "genRB", 0);
  genRB[1] = radio("Launcher", 52, 93, 80, 20, kPageGeneral, "genRB", 1);
  st[0] = label("Open to:", 52, 61, 72, 20, kPageGeneral, 0, false);
  genRB[3] = radio("Both", 209, 93, 48, 20, kPageGeneral, "genRB", 3);
  // These indexes are used directly as positions in BoolPrefs, which is why they start at 1 and
  // LaunchKeyCB[0] stays null.
  LaunchKeyCB[1] = checkBox("Shift", 134, 87, 54, 20, kPageLauncher, "LaunchKeyCB", 1);
  LaunchKeyCB[2] = checkBox("Option", 188, 87, 59, 20, kPageLauncher, "LaunchKeyCB", 2);
  LaunchKeyCB[3] = checkBox("Control", 252, 87, 66, 20, kPageLauncher, "LaunchKeyCB", 3);
  st[1] = label("Launcher hot keys", 47, 61, 153, 20, kPageLauncher, 1, false);
  st[2] = label("Command +:", 54, 87, 77, 20, kPageLauncher, 2, true);
  st[3] = label("+:", 323, 87, 14, 20, kPageLauncher, 3, true);
  browserCB[1] = checkBox("Show UNIX files and folders", 20, 110, 169, 20, kPageBrowser, "browserCB", 1);
  st[4] = label("Columns:", 20, 45, 67, 20, kPageBrowser, 4, false);
  columnsCB[0] = checkBox("Invisible", 20, 71, 67, 20, kPageBrowser, "columnsCB", 0);
  columnsCB[1] = checkBox("Type/Creator", 104, 71, 96, 20, kPageBrowser, "columnsCB", 1);
  columnsCB[2] = checkBox("Size", 209, 71, 45, 20, kPageBrowser, "columnsCB", 2);
  columnsCB[3] = checkBox("Modified", 274, 71, 69, 20, kPageBrowser, "columnsCB", 3);
  KeyNote = label("", 54, 118, 350, 34, kPageLauncher, 0, true);
  // The helper has just named this label as a member of st with index 0; the new name and the
  // index -1 take it out of that set.
  KeyNote->Name = "KeyNote";
  KeyNote->Index = -1;
  KeyNote->SetMultiLine(true);
  ef = Add<platform::EditField>(342, 86, 50, 22);
  ef->Name = "ef";
  ef->SetTextSize(12);
  page(*ef, kPageLauncher);
  st[6] = label("Automatically check for updates:", 52, 138, 214, 20, kPageGeneral, 6, false);
  AutoUpdateCheckPM = Add<UpdateCheckPopupMenu>(52, 170, 239, 20);
  AutoUpdateCheckPM->Name = "AutoUpdateCheckPM";
  page(*AutoUpdateCheckPM, kPageGeneral);
  st[5] = label("File icons:", 20, 150, 130, 20, kPageBrowser, 5, false);
  FileIconRB[0] = radio("Generic (Faster)", 20, 182, 108, 20, kPageBrowser, "FileIconRB", 0);
  FileIconRB[1] = radio("Actual (Slower)", 140, 182, 102, 20, kPageBrowser, "FileIconRB", 1);
  // Runs before the Action handlers are attached below, so this starting choice does not overwrite
  // the stored icon setting. InitBrowser selects the stored one later.
  FileIconRB[0]->SetValue(true);

  tp->Change = [this] { tp_Change(); };
  // The lists name just the members that exist, since genRB[2] and LaunchKeyCB[0] are null. Each
  // handler captures its index by value because the loop variable is gone when it runs.
  for (int32_t i : {0, 1}) browserCB[i]->Action = [this, i] { browserCB_Action(i); };
  for (int32_t i : {0, 1, 3}) genRB[i]->Action = [this, i] { genRB_Action(i); };
  for (int32_t i : {1, 2, 3}) LaunchKeyCB[i]->Action = [this, i] { LaunchKeyCB_Action(i); };
  for (int32_t i : {0, 1, 2, 3}) columnsCB[i]->Action = [this, i] { columnsCB_Action(i); };
  for (int32_t i : {0, 1}) FileIconRB[i]->Action = [this, i] { FileIconRB_Action(i); };
  efCapture = std::make_unique<platform::KeyCapture>(*ef, [this](const platform::KeyCapture::Key& key) {
    // Stays false if ef_KeyDown fails before it returns, so the key then counts as not consumed.
    bool consumed = false;
    Reported("prefsWin.ef.KeyDown", [&] { consumed = ef_KeyDown(key); });
    return consumed;
  });
  AddMenuHandlers();
}

prefsWin::~prefsWin() = default;

void prefsWin::init(int32_t tab) { tp->SetValue(tab); }

// ---- opening and the three tabs ----

int32_t prefsWin::ColumnSignature() {
  // Adds the tenth power of k + 1 for each column that is on: 1, 1024, 59049 and 1048576. No two
  // combinations give the same sum; Invisible with Size, for example, gives 1 + 59049 = 59050. The
  // largest sum, 1108650, fits an int32_t.
  double sum = 0;
  for (int32_t k = 0; k <= 3; ++k)
    if (BoolPrefs(PrefIndex::kColumnInvisibleBool + k)) sum += std::pow(k + 1, 10);
  return static_cast<int32_t>(sum);
}

void prefsWin::Open() {
  Guarded("prefsWin.Open", [this] {
    // Raises a stored position that is too small and writes it back, so 0, 0 becomes 20, 40 in the
    // settings as well as on the screen.
    if (ShortPrefs(PrefIndex::kPrefsWinLeftShort) < 20) ShortPrefs(PrefIndex::kPrefsWinLeftShort) = 20;
    if (ShortPrefs(PrefIndex::kPrefsWinTopShort) < 40) ShortPrefs(PrefIndex::kPrefsWinTopShort) = 40;
    SetLeft(ShortPrefs(PrefIndex::kPrefsWinLeftShort));
    SetTop(ShortPrefs(PrefIndex::kPrefsWinTopShort));
    // Event_Close compares against this value, so it has to be taken before the user can reach the
    // Browser tab.
    BrowserIconVal = ShortPrefs(PrefIndex::kBrowserIconsShort);
    // The view filters as they were before this window could change them.
    ShowInvis = BoolPrefs(PrefIndex::kShowInvisibleBool);
    ShowUnixFiles = BoolPrefs(PrefIndex::kShowUnixBool);
    // General is the first tab and is filled here directly; the other two are filled by tp_Change
    // when they are chosen.
    InitGen();
    // The signature tells Event_Close that some column changed; the array below also tells in
    // which direction. Turning Size off changes the signature but does not count as a column
    // turned on.
    ColumnValues = ColumnSignature();
    for (int32_t k = 0; k <= 3; ++k) ColumnsThen[k] = BoolPrefs(PrefIndex::kColumnInvisibleBool + k);
  });
}

void prefsWin::tp_Change() {
  Guarded("PrefsWin:TabPanel:Change", [this] {
    switch (tp->Value()) {
      case kPageGeneral:
        InitGen();
        break;
      case kPageLauncher:
        SetLauncherHotKeyControls();
        // The focus and the selection come after the fill, so the selection covers the name just
        // put into the field.
        ef->SetFocus();
        ef->SetSelStart(0);
        ef->SetSelLength(static_cast<int32_t>(platform::Len(ef->Text())));
        break;
      case kPageBrowser:
        InitBrowser();
        break;
      default:
        break;
    }
  });
}

void prefsWin::InitGen() {
  Guarded("prefsWin.InitGen", [this] {
    FlagScope scope(ignore);
    // A reference into the settings array, so correcting an unknown value corrects the stored
    // setting too. It also keeps the index below on a button that exists.
    int32_t& openTo = ShortPrefs(PrefIndex::kDefaultWindowsShort);
    // Only 0, 1 and 3 name a choice; anything else is the default, the launcher.
    if (openTo != PrefIndex::kDefaultWindowsBrowser && openTo != PrefIndex::kDefaultWindowsLauncher &&
        openTo != PrefIndex::kDefaultWindowsBoth)
      openTo = PrefIndex::kDefaultDefaultWindows;
    genRB[openTo]->SetValue(true);
  });
}

// Fills the Launcher page from the settings. With a negative key code the field keeps its text,
// and KeyLabel is used here so that a fill never beeps.
void prefsWin::SetLauncherHotKeyControls() {
  Guarded("prefsWin.SetLauncherHotKeyControls", [this] {
    FlagScope scope(ignore);
    // Named as the layout in use labels the key (the code is the key's place): the name
    // stored with it is how the layout of the day it was picked labelled it.
    if (const int32_t code = ShortPrefs(PrefIndex::kHotKeyCodeShort); code >= 0) ef->SetText(KeyLabel(code));
    // One number serves as both the setting's index and the check box's index, so the three
    // hot-key settings must stay in line with LaunchKeyCB.
    for (int32_t i = PrefIndex::kHotKeyShiftBool; i <= PrefIndex::kHotKeyControlBool; ++i)
      LaunchKeyCB[i]->SetValue(BoolPrefs(i));
    KeyNote->SetText(App()->HotKeyNote());
  });
}

void prefsWin::HotKeyChanged() { KeyNote->SetText(""); }

void prefsWin::InitBrowser() {
  Guarded("prefsWin.InitBrowser", [this] {
    FlagScope scope(ignore);
    browserCB[0]->SetValue(BoolPrefs(PrefIndex::kShowInvisibleBool));
    browserCB[1]->SetValue(BoolPrefs(PrefIndex::kShowUnixBool));
    int32_t& icons = ShortPrefs(PrefIndex::kBrowserIconsShort);
    // The value is used as an index into FileIconRB, which has two members, so anything outside 0
    // and 1 is stored back as 0 first.
    if (icons < 0 || icons > 1) icons = 0;
    FileIconRB[icons]->SetValue(true);
    for (int32_t k = 0; k <= 3; ++k) columnsCB[k]->SetValue(BoolPrefs(PrefIndex::kColumnInvisibleBool + k));
  });
}

// ---- control handlers ----

void prefsWin::genRB_Action(int32_t index) {
  Reported("prefsWin.genRB().Action", [&] {
    // Only a button that is now on stores its index, so one being switched off cannot overwrite
    // the new choice.
    if (!ignore && genRB[index]->Value()) ShortPrefs(PrefIndex::kDefaultWindowsShort) = index;
  });
}

// The index goes to BoolPrefs unchanged. The note is cleared because it described the combination
// before this change.
void prefsWin::LaunchKeyCB_Action(int32_t index) {
  Reported("prefsWin.LaunchKeyCB().Action", [&] {
    if (ignore) return;
    BoolPrefs(index) = LaunchKeyCB[index]->Value();
    HotKeyChanged();
  });
}

void prefsWin::browserCB_Action(int32_t index) {
  Guarded("PrefsWin:browserCB:Action", [&] {
    if (ignore) return;
    BoolPrefs(index == 0 ? PrefIndex::kShowInvisibleBool : PrefIndex::kShowUnixBool) = browserCB[index]->Value();
  });
}

void prefsWin::columnsCB_Action(int32_t index) {
  Reported("prefsWin:columnsCB:Action", [&] {
    // The columns occupy four consecutive settings from kColumnInvisibleBool on; with that at 8,
    // Size (index 2) is stored in setting 10.
    if (!ignore) BoolPrefs(PrefIndex::kColumnInvisibleBool + index) = columnsCB[index]->Value();
  });
}

void prefsWin::FileIconRB_Action(int32_t index) {
  // Needs no test of ignore: InitBrowser switches on the button of the stored value, so the
  // handler would only write the same number again.
  if (FileIconRB[index]->Value()) ShortPrefs(PrefIndex::kBrowserIconsShort) = index;
}

// ---- the hot-key field ----

std::string prefsWin::KeyName(int32_t code) {
  return Guarded("prefsWin.KeyName", [&]() -> std::string {
    if (code >= 95) platform::Beep();
    return KeyLabel(code);
  });
}

std::string prefsWin::KeyLabel(int32_t code) {
  if (code >= 95) return "";
  const std::string name = platform::Keyboard::KeyDisplayName(code);
  return code >= 65 ? "KP " + name : name;
}

// The order of the tests matters. A modifier alone passes without an alert, a key combined with a
// modifier is refused with one, and only then are Backspace and Tab let through. The modifiers of
// the hot key come from the check boxes, never from the typed key.
bool prefsWin::ef_KeyDown(const platform::KeyCapture::Key& key) {
  // A modifier pressed by itself is the start of a combination, not a key typed.
  if (key.ModifierOnly) return false;
  if (key.Command || key.Option || key.Control || key.Shift) {
    TLFAlertAskConfirmMethods::myAlert("Type any key other than modifier keys.", true);
    return true;
  }
  // Backspace edits what the field shows and Tab moves on; neither is a hot key.
  if (key.Text.size() == 1 && (key.Text[0] == platform::KeyText::Backspace || key.Text[0] == platform::KeyText::Tab))
    return false;
  const int32_t code = key.VirtualKey;
  if (code >= 0 && code <= 127) {
    ef->SetText(KeyName(code));
    ShortPrefs(PrefIndex::kHotKeyCodeShort) = code;
    // Reads the name back from the field, so the stored name is the text the user sees, the "KP "
    // prefix included.
    StringPrefs(PrefIndex::kHotKeyNameString) = ef->Text();
    HotKeyChanged();
  }
  // Also reached for a code outside 0 to 127, which is consumed but changes neither the field nor
  // the settings.
  return true;
}

// ---- menus ----

void prefsWin::AddMenuHandlers() {
  MenuHandler.Add("FileClose", [this] { return _FileClose_Action(); });
}

void prefsWin::Event_EnableMenuItems() {
  if (auto* bar = platform::MenuBar::Current())
    if (auto item = bar->Child("FileClose")) item->Enable();
}

bool prefsWin::_FileClose_Action() {
  Close();
  return false;
}

// ---- closing ----

prefsWin::BrowserRefresh prefsWin::RefreshDecision(const RefreshFacts& f) {
  // Nothing is refreshed without a browser: closing the preferences never opens one.
  if (!f.browserOpen) return BrowserRefresh::None;
  // Compares the end states, so a filter switched on and off again counts as unchanged.
  const bool viewChanged = f.iconNow != f.iconThen || f.invisNow != f.invisThen || f.unixNow != f.unixThen;
  // A column turned on is empty in the rows listed before: they are listed again, in the
  // folder shown, since no view filter changed that could hide it.
  if (!viewChanged) {
    if (!f.columnTurnedOn) return BrowserRefresh::None;
    return f.hasFolder ? BrowserRefresh::ShowFolder : BrowserRefresh::ShowComputer;
  }
  // The folder is kept only if there is one, it can still be shown and UNIX files are on. Changing
  // the icons from 0 to 1 in a visible folder therefore gives ShowFolder with UNIX files on and
  // ShowComputer with them off.
  if (!f.hasFolder || (!f.folderVisible && !f.invisNow) || !f.unixNow) return BrowserRefresh::ShowComputer;
  return BrowserRefresh::ShowFolder;
}

bool prefsWin::Event_Close() {
  // Each step is guarded by itself: a failing one must not keep the hot key unregistered.
  Reported("prefsWin.Close", [this] {
    ShortPrefs(PrefIndex::kPrefsWinLeftShort) = Left();
    ShortPrefs(PrefIndex::kPrefsWinTopShort) = Top();
  });
  Reported("prefsWin.Close", [this] {
    // Done before the refresh below, so the columns are already set when rows are listed again.
    // BrowserWin() is called only after HasBrowserWin has confirmed that one is open.
    if (ColumnSignature() != ColumnValues && Globals::HasBrowserWin()) ::BrowserWin()->SetColumnVisAndWidths();
  });
  Reported("prefsWin.Close", [this] {
    RefreshFacts facts;
    facts.browserOpen = Globals::HasBrowserWin();
    facts.iconNow = ShortPrefs(PrefIndex::kBrowserIconsShort);
    facts.iconThen = BrowserIconVal;
    facts.invisNow = BoolPrefs(PrefIndex::kShowInvisibleBool);
    facts.invisThen = ShowInvis;
    facts.unixNow = BoolPrefs(PrefIndex::kShowUnixBool);
    facts.unixThen = ShowUnixFiles;
    // Looks for columns that went from off to on; one that was turned off needs no new listing.
    for (int32_t k = 0; k <= 3; ++k)
      if (BoolPrefs(PrefIndex::kColumnInvisibleBool + k) && !ColumnsThen[k]) facts.columnTurnedOn = true;
    platform::FolderItem folder;
    if (facts.browserOpen) folder = ::BrowserWin()->CurrDirectory;
    facts.hasFolder = !folder.IsNil();
    // Visible() is asked only of a folder that exists; without one the fact is false, and
    // RefreshDecision tests hasFolder first.
    facts.folderVisible = facts.hasFolder && folder.Visible();
    switch (RefreshDecision(facts)) {
      case BrowserRefresh::ShowComputer:
        ::BrowserWin()->ShowComputer();
        break;
      case BrowserRefresh::ShowFolder:
        ::BrowserWin()->ShowDelayedFolder(folder);
        break;
      case BrowserRefresh::None:
        break;
    }
  });
  // Runs on every close, even when no key was changed, and comes last so that a change made at any
  // time while the window was open is included.
  Reported("prefsWin.Close", [] { App()->InitMyHotKey(0); });
  return false;
}

class prefsWin* prefsWin() { return OpenOrMakeWindow<class prefsWin>(); }
