#pragma once
// The launcher's one-step undo: the last addition, removal, cut or paste of an
// application, document, web link, settings panel or set. The record is passive; the
// launcher window's HandleUndo reverses it (UndoStep below does the store side) and keeps
// the inverse step as its new record, so Undo again restores the state before.
//
// A record always holds its entry: a step without one cannot be reversed and is not
// stored (MakeUndo gives nil for it).
#include <cstdint>
#include <string>

#include "launcher/model/FileIdentifier.h"
#include "platform/Ref.h"

class LauncherUndo {
 public:
  // Keeps both and renames the Edit menu's Undo item "Undo <type>".
  LauncherUndo(const platform::Ref<FileIdentifier>& entry, const std::string& type);

  platform::Ref<FileIdentifier> GetFileDict() const { return myDict; }
  void SetFileDict(const platform::Ref<FileIdentifier>& entry) { myDict = entry; }
  // Sets the Undo menu item's text to "Undo " followed by `text`.
  void ResetUndoMenu(const std::string& text);
  // Runs the launcher window's HandleUndo.
  void Undo();

  std::string type;

 protected:
  platform::Ref<FileIdentifier> myDict;
};

// A record for `entry`, or nil when there is no entry.
platform::Ref<LauncherUndo> MakeUndo(const platform::Ref<FileIdentifier>& entry, const std::string& type);

// What reversing a record did to the launcher's stores, for the window to show.
struct UndoOutcome {
  enum class Show {
    Nothing,        // nothing was reversed: the record stays
    Applications,   // refill the applications list, selecting `id` (an entry ID)
    ApplicationsNoSelection,
    Documents,      // select the application `id` and refill its documents
    DocumentsFocus  // as Documents, then give the documents list the focus
  };
  Show show = Show::Nothing;
  int32_t id = 0;
  // The record to keep in place of the reversed one; nil keeps the old one.
  platform::Ref<LauncherUndo> next;
};

// Reverses `record` in the stores (each change reaches the launcher file at once) and
// gives the inverse step. A restored document takes a fresh ID from its application; a
// restored entry or set keeps its ID when it is free and takes a new one otherwise, so
// nothing replaces another entry.
UndoOutcome UndoStep(const LauncherUndo& record);

// The next ID for a document pasted into or restored to `app`: one above its highest
// document ID, at least 1001, and never an ID the launcher has handed out to anything
// else still in use.
int32_t GetNewDocID(const FileIdentifier& app);
