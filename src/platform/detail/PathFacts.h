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

}  // namespace platform::detail
