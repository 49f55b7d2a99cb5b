#pragma once
// Small classes of the launcher's operations that the launcher window holds: the web-link
// opener timer and the one-step undo record. (The operations themselves are methods of
// the launcher window, in LauncherActions.cpp.)
#include <string>

#include "launcher/model/FileIdentifier.h"
#include "platform/FolderItem.h"
#include "platform/Ref.h"
#include "platform/Timer.h"

// Not built yet: handing a web link to a browser; for now the timer only exists.
class URLLauncher : public platform::Timer {
 public:
  void init(const platform::FolderItem& browser, const std::string& creator, const std::string& url);
  std::string URL;
};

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
