#include "core/Globals_Icons.h"

#include "core/Guard.h"
#include "platform/Exceptions.h"
#include "platform/Graphics.h"
#include "platform/IconSource.h"
#include "platform/Thread.h"

namespace {

using platform::Picture;
using platform::Ref;

// Pictures are made on the GUI thread; finding the icon is not, so a worker does that
// part itself and hands only the drawing over.
Ref<Picture> RenderOnMain(const platform::IconKey& key, int32_t size) {
  Ref<Picture> picture;
  platform::Thread::OnMain([&] { picture = platform::IconSource::Render(key, size); });
  return picture;
}

}  // namespace

namespace Utilities {

Ref<Picture> GetIcon(const platform::FolderItem& item, int32_t size) {
  if (item.IsNil() || size < 1) return nullptr;
  return RenderOnMain(platform::IconSource::IconFor(item.Path()), size);
}

std::vector<Ref<Picture>> GetIcons(const std::vector<platform::FolderItem>& items, int32_t size) {
  std::vector<Ref<Picture>> pictures(items.size());
  if (size < 1) return pictures;
  // Finding each icon is the worker's own work; the drawing goes over in one batch.
  std::vector<platform::IconKey> keys;
  std::vector<size_t> at;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].IsNil()) continue;
    keys.push_back(platform::IconSource::IconFor(items[i].Path()));
    at.push_back(i);
  }
  if (keys.empty()) return pictures;
  std::vector<Ref<Picture>> drawn;
  platform::Thread::OnMain([&] { drawn = platform::IconSource::RenderMany(keys, size); });
  for (size_t k = 0; k < at.size(); ++k) pictures[at[k]] = drawn[k];
  return pictures;
}

}  // namespace Utilities

namespace Globals {

Ref<Picture> GetIconFromFile(const platform::FolderItem& item) {
  return Guarded("Globals.GetIconFromFile", [&]() -> Ref<Picture> {
    if (item.IsNil()) return nullptr;
    Ref<Picture> icon = Utilities::GetIcon(item, 16);
    if (icon.IsNil()) throw platform::NilObjectException("no icon for " + item.DisplayPath());
    return icon;
  });
}

Ref<Picture> GetIconByCreatorType(const std::string& creator, const std::string& type) {
  return Guarded("Globals.GetIconByCreatorType", [&] {
    const platform::IconKey key = platform::IconSource::IconForCodes(type, creator);
    Ref<Picture> picture;
    platform::Thread::OnMain([&] {
      Ref<Picture> icon = platform::IconSource::Render(key, 16);
      if (icon.IsNil()) return;
      picture = platform::New<Picture>(16, 16, 32);
      picture->Graphics().DrawPicture(*icon, 0, 0, 16, 16);
    });
    return picture;
  });
}

}  // namespace Globals
