// The application's file commands: the copy and move batches, their shell fallback,
// removal with the system tools, the private trash, aliases and bundle icons.
#include "app/App.h"

#include "browser/BrowserWin.h"
#include "core/Globals_CopyNames.h"
#include "core/Globals_Volumes.h"
#include "core/Globals_Windows.h"
#include "core/Guard.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "filesys/BundleIcon.h"
#include "filesys/FileCopyTimer.h"
#include "filesys/OSXFileInfo.h"
#include "platform/AliasRecord.h"
#include "platform/FileOperation.h"
#include "platform/System.h"
#include "platform/Text.h"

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

}  // namespace

bool App::CopyEngineBusy() const { return CopyMover && CopyMover->Running(); }

static void StartBatch(class App& app, const char* tag, const platform::Array<FolderItem>& items,
                       const FolderItem& destination, bool move) {
  Guarded(tag, [&] {
    if (app.CopyEngineBusy()) {
      // The running batch keeps its flag and its list.
      platform::Beep();
      return;
    }
    if (items.Empty() || !Usable(items(0)) || !Usable(destination)) {
      platform::Beep();
      app.working = false;
      return;
    }
    app.working = true;
    try {
      app.CopyMover = platform::New<FileCopyTimer>(items, destination, move, false);
    } catch (...) {
      app.working = false;
      throw;
    }
  });
}

void App::DoCopy(const platform::Array<FolderItem>& items, const FolderItem& destination, bool) {
  StartBatch(*this, "App.DoCopy", items, destination, false);
}

void App::DoMove(const platform::Array<FolderItem>& items, const FolderItem& destination) {
  StartBatch(*this, "App.DoMove", items, destination, true);
}

void App::StopCopier() {
  Guarded("me.StopCopier", [&] {
    if (CopyMover) CopyMover->Kill();
  });
}

bool App::ShellCopyMove(const FolderItem& item, const FolderItem& destination, const std::string& operation,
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

bool App::HardDelete(const platform::Array<FolderItem>& items, OSXFileInfo& wrapper) {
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

void App::EmptyTLFTrash() {
  Guarded("App.EmptyTLFTrash", [&] {
    const FolderItem folder = Globals::GetTLFTrashFolder();
    bool ok = false;
    if (!folder.IsNil()) {
      auto wrapper = platform::New<OSXFileInfo>(false);
      ok = HardDelete(platform::Array<FolderItem>{folder}, *wrapper);
    }
    // Nothing empties it at the next start on this system, so nothing is promised.
    if (!ok) TLFAlertAskConfirmMethods::myAlert("There was a problem emptying the Tallowfen Trash folder.", true);
    // A browser in front showing a folder of that volume may list what just went: it
    // shows the Computer view instead. The trash folder is gone; its parent stands for it.
    const FolderItem volumeOf = folder.IsNil() ? FolderItem() : folder.Parent();
    if (!volumeOf.IsNil() && Globals::HasBrowserWin()) {
      class BrowserWin* browser = BrowserWin();
      if (browser && browser->isFront && !browser->CurrDirectory.IsNil() &&
          Globals::IsSameVolume(browser->CurrDirectory, volumeOf))
        browser->ShowComputer();
    }
  });
}

void App::zz_RecoverTrash(void*) {
  Guarded("App.RecoverTrash", [&] {
    const FolderItem trash = Globals::GetTLFTrashFolder();
    const FolderItem desktop = Globals::GetSpecialFolder("D");
    if (trash.IsNil() || desktop.IsNil())
      TLFAlertAskConfirmMethods::myAlert("There is a problem recovering the Tallowfen trash.", true);
  });
}

bool App::MakeFileAlias(const FolderItem& item, const FolderItem& folder, const std::string& givenName) {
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

std::string App::GetBundleICNS(const FolderItem& bundle) {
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

FolderItem App::Get10Alias(const std::string& record) {
  return Guarded("App:Get10Alias", [&] {
    const auto parsed = platform::AliasRecord::TryParse(record);
    return parsed ? parsed->Resolve() : FolderItem();
  });
}
