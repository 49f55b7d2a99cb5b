#pragma once
// Facts about who may have put a program where it is, for deciding whether to start it
// without asking: its owner and its execute permission.
#include <string>

namespace platform {

// The item (links followed) belongs to the user running us.
bool OwnedByUser(const std::string& path);
// The item (links followed) is a regular file this user may execute.
bool ExecutableByUser(const std::string& path);

}  // namespace platform
