#pragma once
// Finding a package's icon file name in the text of its Info.plist.
#include <string>

namespace BundleIcon {

// The value of the CFBundleIconFile entry, searched as plain text: the first
// "<string>" from the second character after the key (from character 28 when the key
// is missing), up to the next "</string>", taken as it stands. Empty when there is
// none, and for anything that is not one plain file name (a "/", "." or "..", a NUL),
// so that the name can only ever reach a file directly inside Resources.
std::string IconFileName(const std::string& plistText);

}  // namespace BundleIcon
