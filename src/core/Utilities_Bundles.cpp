/*
 * Decides what an item is from its name, its package form on disk and the type the platform
 * reports. IsApplication combines the other two tests and stops at the first that says yes.
 */
#include "core/Utilities_Bundles.h"

#include <optional>
#include <string>

#include "core/Guard.h"
#include "platform/BinaryStream.h"
#include "platform/Bundle.h"
#include "platform/Text.h"

namespace Utilities {

namespace {

using platform::FolderItem;

bool NameEndsInApp(const FolderItem& item) {
  return platform::TextEquals(platform::RightB(item.Name(), 4), ".app");
}

// The first four bytes of Contents/PkgInfo are "APPL" (any case).
bool PkgInfoSaysApplication(const FolderItem& item) {
  const FolderItem contents = item.Child("Contents");
  // Each level is tested before the next is opened, so a missing folder or file means no.
  if (contents.IsNil() || !contents.Exists()) return false;
  const FolderItem pkgInfo = contents.Child("PkgInfo");
  if (pkgInfo.IsNil() || !pkgInfo.Exists()) return false;
  const std::optional<std::string> bytes = platform::ReadWholeFile(pkgInfo, kPkgInfoCap);
  // An unreadable file gives no bytes and counts as no. A shorter file is compared whole, since
  // substr stops at the end.
  return bytes && platform::TextEquals(bytes->substr(0, 4), "APPL");
}

}  // namespace

bool IsApplication(const FolderItem& item) {
  return Guarded("Utilities.IsApplication", [&] {
    if (item.IsNil()) return false;
    if (NameEndsInApp(item) && IsBundle(item)) return true;
    // IsAppBundle has no nil test of its own, so the one above must come first.
    if (IsAppBundle(item)) return true;
    return platform::TextEquals(item.MacType(), "APPL");
  });
}

bool IsBundle(const FolderItem& item) {
  return Guarded("Utilities.IsBundle", [&] {
    if (item.IsNil()) return false;
    return platform::Bundle::IsPackage(item.Path());
  });
}

bool IsAppBundle(const FolderItem& item) {
  return Guarded("Globals.IsAppBundle", [&] {
    // The folder test keeps a plain file named "x.app" from passing by name alone.
    if (item.Directory() && NameEndsInApp(item)) return true;
    // An AppDir is the Linux form of an application bundle.
    if (item.Directory() && platform::Bundle::IsPackage(item.Path())) return true;
    return PkgInfoSaysApplication(item);
  });
}

}  // namespace Utilities
