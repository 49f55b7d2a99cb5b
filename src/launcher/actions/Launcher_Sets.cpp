// The set editor's results in the launcher window.
#include "core/Guard.h"
#include "launcher/actions/LauncherUndo.h"
#include "launcher/model/Prefs_Launcher.h"
#include "launcher/window/Launcher.h"

void Launcher::HandleAddSet(const platform::Ref<FolderArray>& set) {
  Guarded("Launcher.HandleAddSet", [&] {
    if (!set) return;
    // A new set without items is not kept; nothing to undo then.
    if (set->Count() > 0) {
      Prefs::AddSet(set);
      Undoer = MakeUndo(set, "New Set");
    }
    ShowApplications();
  });
}

void Launcher::HandleEditSet(const platform::Ref<FolderArray>& set) {
  Guarded("Launcher.HandleEditSet", [&] {
    if (!set) return;
    // The rebuilt set takes the stored one's place in one step (and one write).
    Prefs::ReplaceSet(set->ID(), set);
    ShowApplications();
  });
}
