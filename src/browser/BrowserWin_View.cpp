// The browser's view modes: the View menu, the Ctrl+Meta view keys in the list and the
// view options docked to the window's bottom edge all choose the same four modes.
#include <string>

#include "browser/BrowsePrefsDrawer.h"
#include "browser/BrowserWin.h"
#include "browser/LoadDirectoryTimer.h"
#include "core/Guard.h"
#include "platform/DisclosureTriangle.h"
#include "platform/PopupMenu.h"
#include "platform/Text.h"

namespace {

// The mode a view key stands for; -1 for a key that is none of N, I, U and A.
int32_t ModeOfKey(const std::string& key) {
  const std::string k = platform::Uppercase(key);
  if (k == "N") return 0;
  if (k == "I") return 1;
  if (k == "U") return 2;
  if (k == "A") return 3;
  return -1;
}

}  // namespace

bool BrowserWin::HandleCommandControl(const std::string& key) {
  return Guarded("BrowserWin.HandleCommandControl", [&] {
    const int32_t mode = ModeOfKey(key);
    if (PrefsDiscloser->Value() && drawer_ && drawer_->Visible()) {
      // With the options shown, the key chooses their row, which applies the mode.
      if (mode < 0) return false;
      SelectView(mode);
      return true;
    }
    SelectView(mode < 0 ? 0 : mode);
    return false;
  });
}

void BrowserWin::SelectView(int32_t mode) {
  Guarded("BrowserWin.SelectView", [&] {
    if (mode < 0 || mode > 3) return;
    if (PrefsDiscloser->Value() && drawer_ && drawer_->Visible()) {
      drawer_->ViewOptionsPop->SetListIndex(mode);  // its change lists the folder at once
      if (drawer_->ViewOptionsPop->ListIndex() == mode) {
        // The row was already chosen: nothing changed, but the mode is the one asked for.
        SetViewModeSettings(mode);
        SetViewMenuCheck();
      }
      return;
    }
    SetViewModeSettings(mode);
    ShowDirTimer = platform::New<LoadDirectoryTimer>(CurrDirectory);
    SetViewMenuCheck();
  });
}

void BrowserWin::expand() {
  PrefsDiscloser->SetHelpTag("Hides view options.");
  if (!drawer_) drawer_ = platform::Window::Launch<BrowsePrefsDrawer>(*this);
  drawer_->ShowWithin(*this, 1);
  drawer_->ViewOptionsPop_Open();
}

void BrowserWin::contract() {
  Guarded("BrowserWin.contract", [&] {
    PrefsDiscloser->SetHelpTag("Shows view options.");
    if (drawer_) drawer_->Hide();
  });
}

void BrowserWin::PrefsDiscloser_Action() {
  Reported("BrowserWin.PrefsDiscloser.Action", [&] {
    if (PrefsDiscloser->Value()) expand();
    else contract();
  });
}

void BrowserWin::CloseDrawer() {
  if (!drawer_) return;
  BrowsePrefsDrawer* d = drawer_;
  drawer_ = nullptr;
  d->Close();
}
