#pragma once
// Tells when the entries of one folder change (created, removed, renamed, rewritten, their
// attributes changed) and when the folder itself goes away, through inotify. Watching a
// new folder drops the previous watch. The events of one wake-up of the event loop are
// reported as one DirectoryChanged call on the GUI thread; callers that want a burst to
// give one reaction defer it themselves.
#include <functional>
#include <memory>
#include <string>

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

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace platform
