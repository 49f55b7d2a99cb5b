#pragma once
// The program's file commands that the windows share: the copy and move batches, their
// shell fallback, removal with the system tools, aliases and bundle icons. One engine for
// the whole run; the application object releases it when the run ends.
#include <string>

#include "platform/Array.h"
#include "platform/FolderItem.h"
#include "platform/Ref.h"

class OSXFileInfo;
class FileCopyTimer;

class FileCommands {
 public:
  // Start a batch that copies (moves) the items into `destination`; refused with a beep
  // while a batch runs and for a list or destination that is missing. App.working is set
  // only when a batch has really started.
  void DoCopy(const platform::Array<platform::FolderItem>& items, const platform::FolderItem& destination,
              bool unused);
  void DoMove(const platform::Array<platform::FolderItem>& items, const platform::FolderItem& destination);
  // Stops the running batch.
  void StopCopier();
  // A batch is under way: Copy, Move and Make Alias are refused meanwhile.
  bool CopyEngineBusy() const;
  // Copies or moves `item` into `destination` under `newName` (its own name when empty)
  // with the system tools; never over an existing entry. `operation` "Copy" or "Move".
  bool ShellCopyMove(const platform::FolderItem& item, const platform::FolderItem& destination,
                     const std::string& operation, const std::string& newName);
  // Removes each item with everything in it; True when all went.
  bool HardDelete(const platform::Array<platform::FolderItem>& items, OSXFileInfo& wrapper);
  // Makes `name` (the item's own name when empty) in `folder` a symbolic link to the
  // item's absolute path. True also when such a link to the same item is already there.
  bool MakeFileAlias(const platform::FolderItem& item, const platform::FolderItem& folder, const std::string& name);
  // The bytes of a package's icon file as its Info.plist names it; empty when none.
  std::string GetBundleICNS(const platform::FolderItem& bundle);
  // The item a saved alias record names; nil when it cannot be found.
  platform::FolderItem Get10Alias(const std::string& record);

  bool StopCopying = false;
  // The running (or last) batch.
  platform::Ref<FileCopyTimer> CopyMover;

  // Ends the engine with the run, while the Qt application still exists.
  static void _Release();
};

// The one copy engine, made at first use.
class FileCommands* FileCommands();

namespace Globals {

// Asks whether `item` may be replaced; True without asking when nothing is there.
bool GetOverwritePermission(const platform::FolderItem& item);

}  // namespace Globals
