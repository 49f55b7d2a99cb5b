#pragma once
// The desktop's settings application, which the launcher keeps under the creator code
// "sprf" with the settings panels as its documents.
#include "platform/FolderItem.h"

namespace Globals {

// Whether `item` is a desktop entry of the desktop's settings application: the settings
// program of GNOME, KDE, Xfce or LXQt, or an application entry whose Categories hold
// both Settings and DesktopSettings. False for nil.
bool IsDesktopSettingsApp(const platform::FolderItem& item);

}  // namespace Globals
