/*
 * Classifies an item by its name and, only when it is a package, by opening its bundle.
 */
#include "platform/ItemInfo.h"

#include <sys/stat.h>

#include "platform/Bundle.h"

namespace platform {

namespace {

std::string ExtensionOf(const std::string& name) {
  const auto dot = name.rfind('.');
  // "archive.tar.gz" gives "gz"; a trailing dot, as in "name.", gives an empty extension.
  if (dot == std::string::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

bool IsFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::optional<ItemInfo> ItemInfo::Of(const FolderItem& item) {
  if (item.IsNil() || !item.Exists()) return std::nullopt;
  ItemInfo info;
  info.Extension = ExtensionOf(item.Name());
  info.IsPackage = Bundle::IsPackage(item.Path());
  if (info.IsPackage) {
    auto bundle = Bundle::Open(item.Path());
    // A bundle that fails to open leaves the item a package but not an application.
    info.IsApplication = bundle && (bundle->kind() == Bundle::Kind::AppDir ||
                                    IsFile(item.Path() + "/Contents/Info.plist"));
  }
  return info;
}

}  // namespace platform
