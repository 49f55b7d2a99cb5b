#include "filesys/DirectoryEntry.h"

#include "core/Guard.h"
#include "core/Utilities_Bundles.h"

DirectoryEntry::DirectoryEntry(int32_t rowID, const platform::FolderItem& item_,
                               const platform::FolderItem& trueItem, const platform::FolderItem& listedIn) {
  Guarded("DirectoryEntry.Constructor", [&] {
    if (item_.IsNil()) throw platform::NilObjectException("no item for the entry");
    ID = rowID;
    item = item_;
    TrueItem = trueItem;
    if (!TrueItem.IsNil()) Alias = TrueItem.Alias();
    isApp = Utilities::IsApplication(item);
    const std::string name = item.Name();
    Visible = item.Visible() && !(name.size() > 0 && name[0] == '.');
    Bundle = Utilities::IsBundle(item);
    Directory = item.Directory() && !Bundle && !isApp;
    Type = std::string(1, Alias ? 'L' : isApp ? 'A' : Directory ? 'F' : 'D');
    where = listedIn;
  });
}
