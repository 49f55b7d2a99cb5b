#pragma once
// Small classes of the launcher's operations that the launcher window holds: the web-link
// opener timer and the one-step undo record. (The operations themselves are methods of
// the launcher window, in LauncherActions.cpp.)
#include <string>

#include "launcher/model/FileIdentifier.h"
#include "platform/FolderItem.h"
#include "platform/Ref.h"
#include "launcher/actions/URLLauncher.h"

// The launcher's undo record: the entry and what was done to it ("Add Application").
class LauncherUndo {
 public:
  LauncherUndo(platform::Ref<FileIdentifier> entry, const std::string& type);
  platform::Ref<FileIdentifier> GetFileDict() const { return myDict; }
  std::string type;
  // Not built yet: carrying the undo out; the record is only kept.
  void Undo();

 private:
  platform::Ref<FileIdentifier> myDict;
};
