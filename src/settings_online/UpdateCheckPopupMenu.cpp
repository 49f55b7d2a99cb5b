/*
 * Keeps the update-check menu and the stored setting in step. The row index is itself the stored
 * value, so the order of the rows in Fill must match the constants from kOnLaunch to kNever. Fill
 * selects the stored row and Event_Change writes the new one.
 */
#include "settings_online/UpdateCheckPopupMenu.h"

#include "core/AppServices.h"
#include "core/Globals_Version.h"
#include "core/Guard.h"
#include "settings_online/VersionCheck.h"

UpdateCheckPopupMenu::UpdateCheckPopupMenu(platform::Window& window, int32_t left, int32_t top, int32_t width,
                                           int32_t height)
    : platform::PopupMenu(window, left, top, width, height) {
  Fill();
}

void UpdateCheckPopupMenu::Fill() {
  Reported("UpdateCheckPopupMenu.Open", [this] {
    AddRows({"On launch", "Every 24 hours", "Every week", "Never"});
    int32_t value = VersionCheck()->VersionCheckPrefSetting();
    if (value == -1) return;  // no settings to show
    if (value < Globals::kOnLaunch || value > Globals::kNever) {
      value = Globals::kOnLaunch;
      VersionCheck()->SetVersionCheckPrefSetting(value);
    }
    SetListIndex(value);
  });
}

void UpdateCheckPopupMenu::Event_Change() {
  Reported("UpdateCheckPopupMenu.Change", [this] {
    // A negative index means that no row is selected, and the stored setting is then left alone.
    if (ListIndex() >= 0) VersionCheck()->SetVersionCheckPrefSetting(ListIndex());
  });
}
