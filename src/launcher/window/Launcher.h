#pragma once
// The launcher window: applications and sets on the left, their documents on the right.
// (The lists and commands come with the launcher's own work; this is its frame.)
#include <string>
#include <vector>

#include "platform/Ref.h"
#include "platform/Window.h"

class FileDict;
class FolderArray;
class LauncherUndo;

class Launcher : public platform::Window {
 public:
  Launcher();

  // The open launcher window, or nullptr.
  static Launcher* OpenLauncher();

  // Refills the applications-and-sets list from the launcher's stores.
  void ShowApplications();

  // Gives the keyboard focus to the programs list ("programsList"), unless App.Ignore
  // is set.
  virtual void HiliteProgramsList();
  // Rebuilds the list of running ordinary applications; nothing while an open panel is
  // up or App.Ignore is set.
  virtual void UpdateProcessLists();
  // The executables of the running ordinary applications, as last rebuilt.
  std::vector<std::string> RunningApps;

 protected:
  void Event_Open() override;
  bool Event_Close() override;
  // ---- clipboard, undo, removing, renaming and sets ----
 public:
  // The clipboard record of one document entry: target, ID, name and kind joined by
  // five 0x06 bytes; "" for an entry that cannot be written so (its file cannot be
  // found, or its name or target holds the separator).
  static std::string DocDictToString(FileDict& doc);
  // The unattached entry a record describes; nil for a record that is not exactly four
  // fields with a decimal ID and a kind of "0" or "1", or whose file cannot be found.
  static platform::Ref<FileDict> StringToDocDict(const std::string& record);
  // Puts the record on the clipboard with a file URL list and plain text for other
  // programs.
  static void PutDocOnClipboard(FileDict& doc);
  // Adds the document on the clipboard to the application `appID`; the new document, or
  // nil after a beep when nothing was added.
  platform::Ref<FileDict> PasteDocInto(int32_t appID);
  // Reverses the undo record and keeps its inverse.
  void HandleUndo();
  // The set editor's results.
  void HandleAddSet(const platform::Ref<FolderArray>& set);
  void HandleEditSet(const platform::Ref<FolderArray>& set);
  // The one undo record (nil before the first undoable change).
  platform::Ref<LauncherUndo> Undoer;
  // ---- end of clipboard, undo, removing, renaming and sets ----
};

// The single launcher window: the open one, or a new one.
class Launcher* Launcher();
