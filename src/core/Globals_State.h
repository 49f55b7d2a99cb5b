#pragma once
// The values that windows and operations of several parts of the program share: flags
// that hold back reloads and launches while something else is under way and the folder
// the browser showed last. (The UNIX folder names live with the volume queries; the open
// progress window, the launch listener and the latest open-panel starter with their
// classes: filesys/wait.h, launcher/window/CAEvents.h, widgets/FileFolderDialog.h.)
#include "platform/FolderItem.h"

namespace Globals {

// Set when the application opens, so that its first activation restores no windows; the
// browser also holds it while it rewrites its own pop-ups.
extern bool IgnoreUpdate;
// Set once the start-up checks for the disk and the shell have passed.
extern bool HasAqua;
// True while the splash window is open; the launcher launches nothing meanwhile.
extern bool SplashOpen;
// True while the launcher window is open and active.
extern bool LauncherOpen;
// The folder the browser showed last; nil in its Computer view.
extern platform::FolderItem LastView;

}  // namespace Globals
