#pragma once
// Tells when the entries of one folder change (created, removed, renamed, rewritten, their
// attributes changed) and when the folder itself goes away, through inotify. Watching a
// new folder drops the previous watch. The events of one wake-up of the event loop are
// reported as one DirectoryChanged call on the GUI thread; callers that want a burst to
// give one reaction defer it themselves. The names of the entries that changed are kept
// until taken, so that a caller can look at just those instead of the whole folder.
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

  // A watch made on any thread and taken over on the GUI thread (Adopt). Starting a watch
  // costs the kernel a moment for every entry of the folder it holds in memory, a
  // noticeable pause for a folder of a hundred thousand, so that a worker starts it for
  // the folder it is about to read; what changes meanwhile is kept for the watcher.
  class Pending {
   public:
    Pending() = default;
    ~Pending();
    Pending(Pending&& other) noexcept;
    Pending& operator=(Pending&& other) noexcept;
    bool Valid() const { return fd_ >= 0; }

   private:
    friend class FolderWatcher;
    int fd_ = -1;
    int wd_ = -1;
    std::string path_;
  };
  // Starts watching `path`; an invalid Pending when it cannot be watched.
  static Pending Prepare(const std::string& path);
  // Watches what `pending` watches instead of the folder before, with whatever changed
  // since it was made; false for an invalid one (then nothing is watched).
  bool Adopt(Pending pending);
  // Closes what is left of the watches given up so far, which can take the kernel a few
  // milliseconds: for a worker, once the work that is waited for is done.
  static void CloseGivenUp();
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
