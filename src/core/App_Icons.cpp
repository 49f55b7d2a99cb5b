// The application object's icon helpers.
#include "core/App.h"
#include "core/Globals_Icons.h"
#include "core/Guard.h"
#include "platform/ListBox.h"
#include "platform/Picture.h"
#include "platform/Thread.h"

bool App::SetIcon(const platform::FolderItem& item, int32_t row, platform::ListBox& list, int32_t /*size*/) {
  return Guarded("App:SetIcon", [&] {
    platform::Ref<platform::Picture> icon = Utilities::GetIcon(item, 16);
    if (icon.IsNil()) return false;
    // The directory loaders call this on their threads; the list is the GUI's.
    platform::Thread::OnMain([&] { list.SetRowPicture(row, icon); });
    return true;
  });
}

platform::Ref<platform::Picture> App::GetBigIconPic(const platform::FolderItem& item) {
  return Guarded("App:GetBigIconPic", [&] { return Utilities::GetIcon(item, 64); });
}

platform::FolderItem App::zz_GetTLFFavoritesFolderItem() { return {}; }
