#pragma once
// Replacing a file's whole content so that a crash, a full disk or any other failure
// never leaves a half-written file where the old one was: the bytes go to a new file
// beside the target, are flushed to the disk, and the new file is then renamed over the
// target in one step.
#include <string_view>

#include "platform/FolderItem.h"

namespace platform {

class AtomicFile {
 public:
  // Writes `bytes` as the new content of `target`. An existing target keeps its
  // permission bits (and its owner, where the process may keep it) and must be writable
  // by this user; a new one gets 0666 less the umask. When the target is a symbolic
  // link, the file it leads to is replaced and the link stays. On failure the target is
  // left exactly as it was, the temporary file is removed and IOException is raised.
  static void Write(const FolderItem& target, std::string_view bytes);
};

}  // namespace platform
