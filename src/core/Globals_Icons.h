#pragma once
// Icon pictures of items and of the old type and creator codes. Pictures are made on
// the GUI thread; called from a worker, the drawing is handed to it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/FolderItem.h"
#include "platform/Picture.h"
#include "platform/Ref.h"

namespace Utilities {

// A new `size` by `size` picture of the item's icon, transparent around the icon's
// shape; nil for a nil item or a size below 1.
platform::Ref<platform::Picture> GetIcon(const platform::FolderItem& item, int32_t size);
// GetIcon for many items, in their order, with one hand-off to the GUI thread for all of
// them (a worker's GetIcon costs one hand-off each). Nil for nil items, and for all of
// them when the size is below 1.
std::vector<platform::Ref<platform::Picture>> GetIcons(const std::vector<platform::FolderItem>& items, int32_t size);

}  // namespace Utilities

namespace Globals {

// The item's 16-pixel icon with its mask; nil for a nil item.
platform::Ref<platform::Picture> GetIconFromFile(const platform::FolderItem& item);
// The icon of a type code under a creator code drawn into a new, white 16 by 16
// picture, without a mask.
platform::Ref<platform::Picture> GetIconByCreatorType(const std::string& creator, const std::string& type);

}  // namespace Globals
