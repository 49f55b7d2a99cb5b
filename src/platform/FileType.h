#pragma once
// A file type of the framework: a name with its extensions and Mac type and creator
// codes, used to say which files a drop or an open panel accepts.
#include <string>
#include <vector>

namespace platform {

struct FileType {
  std::string Name;
  std::vector<std::string> Extensions;
  std::string MacType;
  std::string MacCreator;
};

}  // namespace platform
