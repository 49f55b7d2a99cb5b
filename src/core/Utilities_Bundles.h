#pragma once
// What an item is: an application, a package, an application bundle.
#include <cstddef>

#include "platform/FolderItem.h"

namespace Utilities {

// A bundle's Contents/PkgInfo holds eight bytes; one far larger is read as none.
inline constexpr size_t kPkgInfoCap = 4096;

// An application: a folder named "*.app" that is a package, an application bundle, or
// any item the platform types "APPL" (a desktop entry of an application, an AppImage,
// an AppDir, an executable file). False for a nil item.
bool IsApplication(const platform::FolderItem& item);
// A folder shown and launched as one item: "*.app" or an AppDir. False for nil.
bool IsBundle(const platform::FolderItem& item);
// A folder named "*.app", an AppDir, or a folder whose Contents/PkgInfo begins with
// "APPL". Raises for a nil item; false for a missing one.
bool IsAppBundle(const platform::FolderItem& item);

}  // namespace Utilities
