#pragma once
// What statx tells about one path, without following a final symbolic link: shared by
// folder items and the alias records made from them.
#include <cstdint>
#include <optional>
#include <string>

namespace platform::detail {

struct PathFacts {
  bool ok = false;
  uint32_t mode = 0;
  uint64_t size = 0;
  uint64_t dev = 0;
  uint64_t ino = 0;
  int64_t mtimeNs = 0;
  std::optional<int64_t> btimeNs;    // where the file system keeps birth times
  std::optional<bool> mountRoot;     // where the kernel says
};

PathFacts Lstat(const std::string& path);

// Renames without ever replacing what is at `to`: renameat2 with RENAME_NOREPLACE, and
// where the file system refuses the flag, a hard link and unlink for files, and for
// folders a check before a plain rename. Returns 0 or an errno value.
int RenameNoReplace(const std::string& from, const std::string& to);

}  // namespace platform::detail
