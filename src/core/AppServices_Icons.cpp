// The application object's icon helpers, which every list of items uses.
#include "core/AppServices.h"

#include "core/Globals_Icons.h"
#include "core/Guard.h"
#include "platform/IconSource.h"
#include "platform/ListBox.h"
#include "platform/Picture.h"
#include "platform/Thread.h"

bool AppServices::SetIcon(const platform::FolderItem& item, int32_t row, platform::ListBox& list, int32_t /*size*/) {
  return Guarded("App:SetIcon", [&] {
    if (item.IsNil()) return false;
    // The key is worked out on the calling thread, which leaves just the drawing and setting for
    // the GUI thread.
    const platform::IconKey key = platform::IconSource::IconFor(item.Path());
    // The directory loaders call this on their threads; the list is the GUI's. Drawing
    // and setting go over together, in one hand-off.
    bool set = false;
    // The lambda writes `set` by reference, so the result is right only because OnMain returns
    // after the lambda has run.
    platform::Thread::OnMain([&] {
      platform::Ref<platform::Picture> icon = platform::IconSource::Render(key, 16);
      if (icon.IsNil()) return;
      list.SetRowPicture(row, icon);
      set = true;
    });
    return set;
  });
}

int32_t AppServices::SetIcons(const std::vector<std::pair<platform::FolderItem, int32_t>>& rows, platform::ListBox& list) {
  return Guarded("App:SetIcons", [&] {
    // Parallel lists: keys[i] belongs to row at[i]. A nil item is skipped in both, so rows 4, 5
    // and 6 with a nil item at 5 give `at` = {4, 6}.
    std::vector<platform::IconKey> keys;
    std::vector<int32_t> at;
    for (const auto& [item, row] : rows) {
      if (item.IsNil()) continue;
      keys.push_back(platform::IconSource::IconFor(item.Path()));
      at.push_back(row);
    }
    // With nothing to draw, the GUI thread is not troubled at all.
    if (keys.empty()) return int32_t{0};
    int32_t set = 0;
    platform::Thread::OnMain([&] {
      const std::vector<platform::Ref<platform::Picture>> icons = platform::IconSource::RenderMany(keys, 16);
      std::vector<std::pair<int32_t, platform::Ref<platform::Picture>>> pictures;
      pictures.reserve(icons.size());
      // The index ties each picture back to its row, so RenderMany has to answer in the order of
      // the keys. A nil picture is dropped and its row keeps what it had.
      for (size_t i = 0; i < icons.size(); ++i)
        if (icons[i]) pictures.emplace_back(at[i], icons[i]);
      list.SetRowPictures(pictures);
      set = static_cast<int32_t>(pictures.size());
    });
    return set;
  });
}

platform::Ref<platform::Picture> AppServices::GetBigIconPic(const platform::FolderItem& item) {
  return Guarded("App:GetBigIconPic", [&] { return Utilities::GetIcon(item, 64); });
}

platform::FolderItem AppServices::zz_GetTLFFavoritesFolderItem() { return {}; }
