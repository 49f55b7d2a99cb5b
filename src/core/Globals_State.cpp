#include "core/Globals_State.h"

namespace Globals {

bool IgnoreUpdate = false;
bool HasAqua = false;
bool SplashOpen = false;
bool LauncherOpen = false;
platform::WindowWeakRef<wait> waitWin;
platform::Ref<CAEvents> CarbonAppEvents;
platform::FolderItem LastView;
platform::Ref<FileFolderDialog> FileDialog;

}  // namespace Globals
