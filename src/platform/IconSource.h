#pragma once
// Icons of files and of the old type and creator codes, from the desktop's icon theme.
//
// Finding which icon an item has (IconFor...) is plain work that any thread may do;
// turning it into a picture (Render) touches the icon theme and so runs on the GUI
// thread. Where the theme has no icon for a name, our own drawn fallback stands in, so an
// item always gets a picture.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Picture.h"
#include "platform/Ref.h"

namespace platform {

struct IconKey {
  std::vector<std::string> ThemeNames;  // tried in order
  std::string ImagePath;                // an image file to use before the theme names
  // Our drawn picture when neither gives one.
  enum class Fallback { Document, Folder, Application, Volume, FileManager, Link } Kind = Fallback::Document;
  bool operator==(const IconKey& o) const {
    return ThemeNames == o.ThemeNames && ImagePath == o.ImagePath && Kind == o.Kind;
  }
};

class IconSource {
 public:
  // The icon of the item at `path` (bytes): a bundle's or desktop entry's own icon, a
  // folder, a volume root, or the icon of the file's MIME type. Safe on any thread.
  static IconKey IconFor(const std::string& path);
  // The icon of an old four-character type code under a creator code ("APPL",
  // "fldr", "CLIP", "FNDR", "disk", ...). Safe on any thread.
  static IconKey IconForCodes(const std::string& type, const std::string& creator);
  // A square picture of `size` pixels with the icon's transparency as its mask. GUI
  // thread only.
  static Ref<Picture> Render(const IconKey& key, int32_t size);
  // As Render; `selected` gives the darker look of a selected icon. GUI thread only.
  static Ref<Picture> Render(const IconKey& key, int32_t size, bool selected);
  // Render for many keys in one call, in their order: what a worker hands over for a
  // batch of rows in one OnMain. Equal keys share one picture, drawn once. GUI thread
  // only.
  static std::vector<Ref<Picture>> RenderMany(const std::vector<IconKey>& keys, int32_t size);
  // Whether the picture has paint (is not fully transparent) at (x, y); false outside.
  static bool OpaqueAt(const Picture& picture, int32_t x, int32_t y);
  // Whether the theme itself (not our fallback) has one of the key's icons.
  static bool ThemeHas(const IconKey& key);
};

}  // namespace platform
