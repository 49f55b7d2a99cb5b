// The file commands that the windows share: the copy and move batches, their shell
// fallback, removal with the system tools, aliases and bundle icons.
#include "filesys/FileCommands.h"

#include <memory>

#include "core/AppServices.h"
#include "core/Guard.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "filesys/BundleIcon.h"
#include "filesys/FileCopyTimer.h"
#include "filesys/OSXFileInfo.h"
#include "platform/AliasRecord.h"
#include "platform/FileOperation.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "widgets/AskConfirm.h"

using platform::FolderItem;

namespace {

constexpr size_t kMaxReadBytes = 16u << 20;

bool Usable(const FolderItem& item) { return !item.IsNil() && item.Exists(); }

// Whether `folder` is `item` or lies inside it, by device and inode along the real
// ancestors of the folder.
bool InsideItem(const FolderItem& folder, const FolderItem& item) {
  if (!item.Directory()) return false;
  const uint64_t dev = item.DeviceID(), ino = item.InodeNumber();
  for (FolderItem f = folder.Resolved(); !f.IsNil(); f = f.Parent())
    if (f.DeviceID() == dev && f.InodeNumber() == ino) return true;
  return false;
}

std::unique_ptr<class FileCommands> g_engine;

}  // namespace

class FileCommands* FileCommands() {
  if (!g_engine) g_engine = std::make_unique<class FileCommands>();
  return g_engine.get();
}

void FileCommands::_Release() { g_engine.reset(); }

bool FileCommands::CopyEngineBusy() const { return CopyMover && CopyMover->Running(); }

static void StartBatch(class FileCommands& engine, const char* tag, const platform::Array<FolderItem>& items,
                       const FolderItem& destination, bool move) {
  Guarded(tag, [&] {
    if (engine.CopyEngineBusy()) {
      // The running batch keeps its flag and its list.
      platform::Beep();
      return;
    }
    if (items.Empty() || !Usable(items(0)) || !Usable(destination)) {
      platform::Beep();
      App()->working = false;
      return;
    }
    App()->working = true;
    try {
      engine.CopyMover = platform::New<FileCopyTimer>(items, destination, move, false);
    } catch (...) {
      App()->working = false;
      throw;
    }
  });
}

void FileCommands::DoCopy(const platform::Array<FolderItem>& items, const FolderItem& destination, bool) {
  StartBatch(*this, "App.DoCopy", items, destination, false);
}

void FileCommands::DoMove(const platform::Array<FolderItem>& items, const FolderItem& destination) {
  StartBatch(*this, "App.DoMove", items, destination, true);
}

void FileCommands::StopCopier() {
  Guarded("me.StopCopier", [&] {
    if (CopyMover) CopyMover->Kill();
  });
}

bool FileCommands::ShellCopyMove(const FolderItem& item, const FolderItem& destination, const std::string& operation,
                        const std::string& newName) {
  return Guarded("App.ShellCopyMove", [&] {
    if (item.IsNil() || destination.IsNil() || operation.empty()) return false;
    const char verb = static_cast<char>(operation[0] | 0x20);
    if (verb != 'c' && verb != 'm') return false;
    // The target is the name the engine chose: never the folder itself (which would
    // merge into it) and never an entry that is already there.
    const std::string name = newName.empty() ? item.Name() : newName;
    const FolderItem target = destination.TrueChild(name);
    if (target.IsNil() || target.Exists() || InsideItem(destination, item)) return false;
    auto info = platform::New<OSXFileInfo>(false);
    info->init(item);
    // The shell builds the copy under a hidden name, so that one cut short (a full disk)
    // never stands under the item's name; it gets the name only once it is whole.
    FolderItem part = destination.TrueChild(platform::PartName());
    bool ok = info->HandleShellCommand("cp -a -T --", item.Path(), part.Path()) && part.Exists() && part.Rename(name);
    if (!ok) {
      if (part.Exists()) info->HandleShellCommand("rm -r --", true, {part.Path()});
      return false;
    }
    // A move gives up the source only now that the whole item is at the destination. If
    // that fails, the item counts as failed, but its copy stays: it may be all that is left.
    return verb == 'c' || info->HandleShellCommand("rm -r --", true, {item.Path()});
  });
}

bool FileCommands::HardDelete(const platform::Array<FolderItem>& items, OSXFileInfo& wrapper) {
  return Guarded("App.HardDelete", [&] {
    int32_t failures = 0;
    for (const auto& item : items) {
      if (!Usable(item)) continue;
      wrapper.init(item);
      if (!wrapper.HandleShellCommand("rm -r --", "<fpath>")) ++failures;
    }
    return failures == 0;
  });
}

bool FileCommands::MakeFileAlias(const FolderItem& item, const FolderItem& folder, const std::string& givenName) {
  return Guarded("App.MakeFileAlias", [&] {
    if (CopyEngineBusy()) {
      platform::Beep();
      return false;
    }
    if (folder.IsNil() || item.IsNil()) return false;
    const std::string name = givenName.empty() ? item.Name() : givenName;
    const FolderItem target = folder.TrueChild(name);
    if (target.IsNil()) return false;
    if (target.Exists()) {
      // Only a link to this very item counts as the alias being there already.
      const FolderItem to = target.Alias() ? target.Resolved() : FolderItem();
      const FolderItem self = item.Resolved();
      if (!to.IsNil() && !self.IsNil() && to.DeviceID() == self.DeviceID() && to.InodeNumber() == self.InodeNumber())
        return true;
      TLFAlertAskConfirmMethods::myAlert("Can't overwrite existing file.", true);
      return false;
    }
    return platform::MakeSymbolicLink(item.Path(), folder.Path(), name) == 0;
  });
}

std::string FileCommands::GetBundleICNS(const FolderItem& bundle) {
  return Guarded("App.GetBundleICNS", [&]() -> std::string {
    if (bundle.IsNil()) return {};
    const FolderItem contents = bundle.TrueChild("Contents");
    if (contents.IsNil() || !contents.Directory()) return {};
    FolderItem plist;
    const int32_t count = contents.Count();
    for (int32_t i = 1; i <= count && plist.IsNil(); ++i) {
      const FolderItem entry = contents.TrueItem(i);
      if (!entry.IsNil() && platform::InStr(entry.Name(), "plist") > 0) plist = entry;
    }
    if (plist.IsNil()) return {};
    std::string text;
    if (!platform::ReadFileInFolder(contents.Path(), plist.Name(), kMaxReadBytes, text)) return {};
    const std::string iconName = BundleIcon::IconFileName(text);
    if (iconName.empty()) return {};
    std::string bytes;
    if (!platform::ReadFileInFolder(contents.Path() + "/Resources", iconName, kMaxReadBytes, bytes)) return {};
    return bytes;
  });
}

FolderItem FileCommands::Get10Alias(const std::string& record) {
  return Guarded("App:Get10Alias", [&] {
    const auto parsed = platform::AliasRecord::TryParse(record);
    return parsed ? parsed->Resolve() : FolderItem();
  });
}

namespace Globals {

bool GetOverwritePermission(const platform::FolderItem& item) {
  return Guarded("App.GetOverwritePermission", [&] {
    if (!item.Exists()) return true;
    std::string question = std::string("Do you want to replace the ") +
                           (item.Directory() ? "folder" : "file") + " \"" + item.DisplayName() +
                           "\" currently in this location?";
    // It may have gone while the question was made; then nothing would be replaced.
    if (!item.Exists()) return true;
    return TLFAlertAskConfirmMethods::MyConfirm(question, false, nullptr, false);
  });
}

}  // namespace Globals
