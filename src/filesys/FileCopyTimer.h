#pragma once
// The batch copy and move engine: copies or moves a list of items into one folder, one
// item at a time from the end of the list. A repeating timer (every 500 ms) starts the
// next item when the current one has ended, hands an item that the engine cannot do to
// the shell fallback, and at the end shows one message listing what could not be done.
// A failed item leaves nothing at the destination; an entry that was there stays.
//
// The engine keeps its own copy of the list, asks before an entry is replaced, and
// never replaces one that nobody was asked about: a clash gets the copy name, and the
// question is asked only when the copy name is taken too.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "filesys/FileCopier.h"
#include "platform/Array.h"
#include "platform/FileOperation.h"
#include "platform/FolderItem.h"
#include "platform/Ref.h"
#include "platform/Timer.h"

class FileCopyTimer : public platform::Timer {
 public:
  FileCopyTimer(const platform::Array<platform::FolderItem>& items, const platform::FolderItem& destination,
                bool move, bool trashing);
  ~FileCopyTimer() override;

  // Stops the batch: the item under way is cancelled and what it made removed; the
  // failures so far and the items left undone are shown.
  void Kill();
  // The engine is still at work (neither finished nor stopped).
  bool Running() const { return !dead; }

  // When set, an existing target is replaced without asking.
  bool Trashing = false;
  // Failed items, keyed by full path, in the order they failed: display name and code.
  struct Failure {
    std::string path, displayName;
    int32_t code = 0;
  };
  std::vector<Failure> ErrorDict;

 protected:
  void Event_Action() override;

 private:
  friend struct FileCopyTimerTestPeer;
  int32_t HandleMoveOrCopy(const platform::FolderItem& item);
  int32_t StartItem(platform::FolderItem item, const std::string& name, bool replace);
  void KillMe();
  void AddError(const platform::FolderItem& item, int32_t code);
  void ShowErrors(const std::vector<std::string>& stopped);
  std::string Reasons() const;
  void Tick();

  std::vector<platform::FolderItem> file;
  platform::Ref<FileCopier> copier;
  bool MoveItems = false;
  platform::FolderItem dest;
  bool dead = false;
  std::unique_ptr<platform::FileOperation> operation_;
  // Set while a tick (or the constructor) runs, so that a tick never runs inside
  // another, even while a question or an alert is open.
  bool busy_ = false;
};
