#include "core/FolderItemExtns.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "core/Guard.h"
#include "core/Utilities_Bundles.h"
#include "platform/Text.h"
#include "platform/VolumeInfo.h"

namespace FolderItemExtns {

namespace {

using platform::FolderItem;

// The item and its parents up to and including the root of its volume, the item first.
std::vector<FolderItem> ChainToVolume(const FolderItem& item) {
  std::vector<FolderItem> chain{item};
  while (!chain.back().IsVolumeRoot()) {
    FolderItem parent = chain.back().Parent();
    if (parent.IsNil()) break;
    chain.push_back(parent);
  }
  return chain;
}

// What a volume is called for the user: its label or mount point's name. Looking it up
// reads the mount table and the label links, far slower than the rest of a path, and
// the export asks for one path per item; so names are kept per mount point and device,
// which changes whenever another file system is mounted there.
std::string VolumeName(const FolderItem& root) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, uint64_t>, std::string> known;
  const std::pair<std::string, uint64_t> key{root.Path(), root.DeviceID()};
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = known.find(key); it != known.end()) return it->second;
  }
  std::string name = platform::VolumeInfo::Of(root.Path()).Name;
  if (name.empty()) name = root.DisplayName();
  std::lock_guard<std::mutex> lock(mutex);
  known[key] = name;
  return name;
}

}  // namespace

std::string HFSPath(const FolderItem& item) {
  if (item.IsNil()) return {};
  const std::vector<FolderItem> chain = ChainToVolume(item);
  std::string path = platform::ReplaceAllB(VolumeName(chain.back()), ":", "/");
  if (chain.size() == 1) return path + ":";
  for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it)
    path += ":" + platform::ReplaceAllB(it->Name(), ":", "/");
  return path;
}

std::string FullPath(const FolderItem& item) {
  return Guarded("FolderItemExtras.FullPath", [&]() -> std::string {
    if (item.IsNil()) return {};
    const std::vector<FolderItem> chain = ChainToVolume(item);
    std::string path;
    for (const FolderItem& step : chain) {
      const bool isRoot = &step == &chain.back();
      path = (isRoot ? VolumeName(step) : step.DisplayName()) + ":" + path;
    }
    const bool plainFolder = item.Directory() && !Utilities::IsBundle(item);
    if (!plainFolder) path.pop_back();
    return path;
  });
}

}  // namespace FolderItemExtns
