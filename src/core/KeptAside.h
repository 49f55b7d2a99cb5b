#pragma once
// Stored files that cannot be read are moved out of the way rather than overwritten, so
// that what they held is not lost: "<name>.unreadable-<date>-<time>" beside the file.
// Only the newest few such copies of a file are kept, so that a file that is bad at every
// start does not fill the folder.
#include <cstdint>
#include <string>

#include "platform/FolderItem.h"

namespace Prefs {

inline constexpr int32_t kKeptAsideCopies = 3;

// Moves `file` aside and removes its older copies beyond the newest kKeptAsideCopies.
// Returns the copy's path; "" when the file could not be moved.
std::string KeepAside(const platform::FolderItem& file);

// The alert's text for a file that could not be read: `what` ("your Preferences file"),
// and where the copy went when one was kept (`copy` not empty).
std::string UnreadableFileMessage(const std::string& what, const std::string& copy);

}  // namespace Prefs
