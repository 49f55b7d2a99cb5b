#pragma once
// The running program's own executable file, links resolved; nil when the system does
// not say (no /proc).
#include "platform/FolderItem.h"

namespace platform {

inline FolderItem ExecutableFile() { return FolderItem("/proc/self/exe").Resolved(); }

}  // namespace platform
