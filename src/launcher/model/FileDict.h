#pragma once
// One launcher entry: an application with its documents, or the fixed Finder entry.
// For now an entry keeps the element it was read from, so that a rewrite of the launcher
// list file gives the user's entries back exactly as they were stored.
#include <cstdint>
#include <string>

#include "platform/Ref.h"
#include "platform/XmlNode.h"

class FileDict {
 public:
  FileDict(int32_t fileID, std::string name, int32_t launcherType);

  int32_t FileID;
  std::string GetName() const { return name_; }
  int32_t LauncherType;
  // The element of the launcher list file this entry came from; nil for a new entry.
  platform::Ref<platform::XmlNode> Stored;

 private:
  std::string name_;
};
