#include "core/Globals_State.h"

namespace Globals {

bool IgnoreUpdate = false;
bool HasAqua = false;
bool SplashOpen = false;
bool LauncherOpen = false;
platform::FolderItem LastView;

}  // namespace Globals
