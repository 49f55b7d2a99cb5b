#pragma once
// What was dropped on a list box: local files (paths as bytes), text, and private data
// by its four-character type ("DDCT"), each present only when the list accepts that kind
// and the drag carried it.
#include <map>
#include <string>
#include <vector>

namespace platform {

struct ListBoxDrop {
  std::vector<std::string> Files;
  bool TextAvailable = false;
  std::string Text;
  std::map<std::string, std::string> RawData;  // type -> bytes

  bool FolderItemAvailable() const { return !Files.empty(); }
  bool RawDataAvailable(const std::string& type) const { return RawData.count(type) != 0; }
};

}  // namespace platform
