#pragma once
// The values that windows and operations of several parts of the program share: flags
// that hold back reloads and launches while something else is under way, the open
// progress window, the launch listener, the folder the browser showed last and the
// latest open-panel starter. (The UNIX folder names live with the volume queries.)
#include "platform/FolderItem.h"
#include "platform/Ref.h"
#include "platform/WindowWeakRef.h"

class wait;
class CAEvents;
class FileFolderDialog;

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
// The progress window while it is open; a closed one reads as none.
extern platform::WindowWeakRef<class wait> waitWin;
// The application launch listener, kept for the whole run.
extern platform::Ref<CAEvents> CarbonAppEvents;
// The folder the browser showed last; nil in its Computer view.
extern platform::FolderItem LastView;
// The latest open-panel starter, kept until its panel has answered.
extern platform::Ref<FileFolderDialog> FileDialog;

}  // namespace Globals
