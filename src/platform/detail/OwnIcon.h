#pragma once
// The program's own identity on the desktop: the application id that names its desktop
// entry and its icon in the icon theme, and the icon itself, built into the program from
// resources/icons so that it shows before (and without) an installation.
#include <QIcon>

namespace platform::detail {

// The desktop entry is "<id>.desktop"; the installed icon has the same name.
inline constexpr char kApplicationId[] = "com.corvistone.Tallowfen";
// The name the user sees: the title of alerts and of windows that have none of their own.
inline constexpr char kDisplayName[] = "Tallowfen";

// The icon at every size it was drawn for. GUI thread only.
QIcon OwnIcon();

// Whether `path` (bytes) is the running program's own executable. Any thread.
bool IsOwnExecutable(const char* path);

}  // namespace platform::detail
