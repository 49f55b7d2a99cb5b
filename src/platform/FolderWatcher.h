#pragma once
// Tells when the entries of one folder change (created, removed, renamed, rewritten, their
// attributes changed) and when the folder itself goes away, through inotify. Watching a
// new folder drops the previous watch. The events of one wake-up of the event loop are
// reported as one DirectoryChanged call on the GUI thread; callers that want a burst to
// give one reaction defer it themselves. The names of the entries that changed are kept
// until taken, so that a caller can look at just those instead of the whole folder.
//
// Subscribing watches the folder's own changes (entries created, removed, renamed) at
// once, and its entries' rewrites and attribute changes a moment later, from a worker:
// the kernel takes a while to mark each entry of a large folder.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class FolderWatcher {
 public:
  FolderWatcher();
  ~FolderWatcher();
  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;

  // Watches the folder at `path` (bytes) instead of the one before; false when it cannot
  // be watched (then nothing is watched).
  bool Subscribe(const std::string& path);
  void Unsubscribe();
  // The folder watched; "" for none.
  std::string Directory() const;

  // Runs through Dispatch on the GUI thread.
  std::function<void()> DirectoryChanged;

  // What changed since the last call: the entries' names (bytes, each once, in the order
  // first seen), or `whole` when only a look at the whole folder can tell (the folder
  // itself moved or went, the kernel dropped events, too many names to keep).
  struct Changes {
    bool whole = false;
    std::vector<std::string> names;
    bool Empty() const { return !whole && names.empty(); }
  };
  Changes TakeChanges();

 private:
  void Open();
  void Close(bool now);
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace platform
