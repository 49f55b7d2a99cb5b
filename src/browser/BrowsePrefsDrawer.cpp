/*
 * Turns two stored yes/no settings into one of four view modes and lets a pop-up choose among
 * them. The pop-up's row number is the mode number, so the order of its rows must match the
 * mapping below. Opening selects the stored row; a user's change stores the new mode, then has the
 * browser update its menu and list its folder again.
 */
#include "browser/BrowsePrefsDrawer.h"

#include "browser/BrowserWin.h"
#include "core/Guard.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "platform/PopupMenu.h"

namespace {

bool Setting(int32_t index) { return index <= Prefs::BoolPrefs.Ubound() && Prefs::BoolPrefs(index); }
void SetSetting(int32_t index, bool value) {
  // Growing to `index` makes it the last valid element; the read above takes a missing one as
  // false.
  if (Prefs::BoolPrefs.Ubound() < index) Prefs::BoolPrefs.ResizeTo(index);
  Prefs::BoolPrefs(index) = value;
}

}  // namespace

int32_t ViewModeFromSettings() {
  const bool inv = Setting(PrefIndex::kShowInvisibleBool), unix = Setting(PrefIndex::kShowUnixBool);
  return inv && unix ? 3 : unix ? 2 : inv ? 1 : 0;
}

void SetViewModeSettings(int32_t mode) {
  // Mode 3 sets both flags, mode 2 only the UNIX one; a mode outside 1 to 3 clears both.
  SetSetting(PrefIndex::kShowInvisibleBool, mode == 1 || mode == 3);
  SetSetting(PrefIndex::kShowUnixBool, mode == 2 || mode == 3);
}

BrowsePrefsDrawer::BrowsePrefsDrawer(class BrowserWin& browser)
    : platform::Window(Frame::Drawer, false, &browser), browser_(browser) {
  SetTitle("Untitled");
  SetBounds(0, 0, 288, 64);
  SetMinWidth(64);
  SetMinHeight(64);
  SetMaxWidth(32000);
  SetMaxHeight(32000);
  SetResizeable(false);
  ViewOptionsPop = Add<platform::PopupMenu>(18, 24, 246, 20);
  ViewOptionsPop->Name = "ViewOptionsPop";
  ViewOptionsPop->LockBottom = true;
  ViewOptionsPop->AddRows({"Normal view", "Show invisible items", "Show UNIX items", "Show invisible and UNIX items"});
  // Selected before Change is assigned, so this cannot reach the handler and overwrite the
  // settings.
  ViewOptionsPop->SetListIndex(0);
  ViewOptionsPop->Open = [this] { Reported("BrowserWin:ViewOptionsPop:Open", [&] { ViewOptionsPop_Open(); }); };
  ViewOptionsPop->Change = [this] {
    Reported("BrowserWin:ViewOptionsPop:Change", [&] { ViewOptionsPop_Change(); });
  };
}

BrowsePrefsDrawer::~BrowsePrefsDrawer() { browser_.DrawerGone(this); }

void BrowsePrefsDrawer::Event_Open() { SetWidth(browser_.Width() - 20); }

void BrowsePrefsDrawer::ViewOptionsPop_Open() {
  Ignore = true;
  ViewOptionsPop->SetListIndex(ViewModeFromSettings());
  Ignore = false;
}

void BrowsePrefsDrawer::ViewOptionsPop_Change() {
  if (Ignore) return;
  const int32_t row = ViewOptionsPop->ListIndex();
  if (row < 0 || row > 3) return;
  SetViewModeSettings(row);
  // The menu's check marks follow a change made here.
  browser_.SetViewMenuCheck();
  browser_.ShowDirectory(browser_.CurrDirectory);
}
