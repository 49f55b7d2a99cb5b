// Fuzz target for the reader of dropped file lists (text/uri-list), which the Find Files
// window's labels take folders from. Checks more than "no crash":
//  - every path read is absolute and holds no NUL byte;
//  - each path, written again as a file URL, reads back as exactly that path, also when
//    its bytes are no UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/FolderDrop.h"
#include "platform/FolderItem.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string list(reinterpret_cast<const char*>(data), size);
  for (const std::string& path : platform::LocalPathsOfUriList(list)) {
    Check(!path.empty() && path.front() == '/');
    Check(path.find('\0') == std::string::npos);
    const platform::FolderItem item(path);
    if (item.IsNil()) continue;
    const std::vector<std::string> back = platform::LocalPathsOfUriList(item.URLPath() + "\r\n");
    Check(back.size() == 1 && back.front() == item.Path());
  }
  return 0;
}
