#pragma once
// Whether the volume a saved item reference names is mounted, so that stored folders
// and launcher entries on an absent volume can be passed over.
#include <string>

namespace Utilities {

// False for an empty reference; true for one that names no volume of its own (the
// startup volume, or bytes that are no saved reference); otherwise whether the volume it
// names is mounted now.
bool FolderItemAvailable(const std::string& saveInfo);

}  // namespace Utilities
