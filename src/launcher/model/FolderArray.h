#pragma once
// One launcher set. For now a set keeps the element it was read from, so that a rewrite
// of the launcher list file gives it back exactly as it was stored.
#include <string>

#include "platform/Ref.h"
#include "platform/XmlNode.h"

class FolderArray {
 public:
  explicit FolderArray(std::string name) : Name(std::move(name)) {}

  std::string Name;
  platform::Ref<platform::XmlNode> Stored;
};
