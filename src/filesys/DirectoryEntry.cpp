/*
 * Classifies an item once, when its row is made, and later turns the stored flags into kind and
 * size texts. Both text functions test Alias before Directory: Alias comes from TrueItem and
 * Directory from item, so an entry can carry both.
 */
#include "filesys/DirectoryEntry.h"

#include "core/Globals_Bundles.h"
#include "core/Globals_SizeTexts.h"
#include "core/Guard.h"
#include "core/Utilities_Bundles.h"
#include "platform/LaunchServices.h"

// The nil test is needed here because this argument is evaluated before the other constructor gets
// to reject a nil item.
DirectoryEntry::DirectoryEntry(int32_t rowID, const platform::FolderItem& item_,
                               const platform::FolderItem& trueItem, const platform::FolderItem& listedIn)
    : DirectoryEntry(rowID, item_, trueItem, listedIn, !item_.IsNil() && item_.Visible()) {}

DirectoryEntry::DirectoryEntry(int32_t rowID, const platform::FolderItem& item_,
                               const platform::FolderItem& trueItem, const platform::FolderItem& listedIn,
                               bool visible) {
  Guarded("DirectoryEntry.Constructor", [&] {
    if (item_.IsNil()) throw platform::NilObjectException("no item for the entry");
    ID = rowID;
    item = item_;
    TrueItem = trueItem;
    if (!TrueItem.IsNil()) Alias = TrueItem.Alias();
    isApp = Utilities::IsApplication(item);
    const std::string name = item.Name();
    // A leading dot hides the entry even when the caller passed visible as true.
    Visible = visible && !(name.size() > 0 && name[0] == '.');
    Bundle = Utilities::IsBundle(item);
    // Reads Bundle and isApp, so both must be set before this line.
    Directory = item.Directory() && !Bundle && !isApp;
    // The first match wins: an alias to an application gives "L", and a bundle that is no
    // application falls through to "D".
    Type = std::string(1, Alias ? 'L' : isApp ? 'A' : Directory ? 'F' : 'D');
    where = listedIn;
  });
}

namespace Globals {

std::string FileTypeDescr(const DirectoryEntry& entry) {
  return Guarded("Globals.FileTypeDescr", [&]() -> std::string {
    if (entry.Alias) return "Alias";
    if (entry.Directory) return "Folder";
    std::string type = GetFileType(entry.item);
    std::string creator = GetFileCreator(entry.item);
    // Linux files rarely carry the old codes; their MIME type says what they are.
    if (type.empty() && creator.empty()) {
      std::string mime = platform::LaunchServices::MimeTypeOf(entry.item.Path());
      return mime.empty() ? "N/A" : mime;
    }
    return type + "/" + creator;
  });
}

std::string FileSizeStr(const DirectoryEntry& entry) {
  if (entry.Alias) return std::to_string(entry.TrueItem.Length()) + " bytes";
  if (entry.Directory) return std::to_string(entry.item.Count()) + " items";
  return FormatSize(static_cast<double>(entry.item.Length()));
}

}  // namespace Globals
