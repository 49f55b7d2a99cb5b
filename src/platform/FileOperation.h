#pragma once
// Copying and moving one item at a time on a worker thread of its own, so that the GUI
// thread never waits for the disk. One FileOperation serves a whole batch: the caller
// starts an item, reads its status as it comes (about once a second, and at every change
// of stage), and starts the next when the item has finished.
//
// What an item's operation does:
// - It first counts the bytes and objects of the item without following symbolic links.
// - A copy is built under a hidden temporary name in the destination folder and only
//   then renamed to its name, without ever replacing an entry (renameat2 with
//   RENAME_NOREPLACE). Files are copied by the kernel: a reflink (FICLONE) where the file
//   system offers one, else copy_file_range, else read and write. Mode, owner (where
//   permitted), access and modification times to the nanosecond and extended attributes
//   are kept; symbolic links stay links; FIFOs and device nodes are made again.
// - A move on one file system is one rename that never replaces. Across file systems it
//   is a copy as above, synced to disk, and only then is the source removed.
// - Replacing (the user said Yes) never removes the old entry before the new one is
//   complete: the new one is swapped in with RENAME_EXCHANGE and the old one goes to
//   the desktop's Trash, where the user can restore it. When that cannot be done the old
//   entry stays where it was and the new one is taken back.
// - Where a file system refuses renameat2's flags (EINVAL: NFS, CIFS, exFAT), no-replace
//   falls back to link + unlink, or for folders to a check and a rename under a lock of
//   the program's own; the exchange to putting the old entry aside first.
// - An item is never copied or moved into itself or into a folder inside it.
// - Cancel stops the item soon and removes what it had made.
//
// Paths are bytes. Nothing here touches Qt windows; status reaches the GUI thread as a
// posted call.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileOperationStatus.h"

namespace platform {

class FileOperation {
 public:
  // The state of the item under way: the stage, the error (an errno value, 0 for none)
  // and the counts, as the engine's callers read them.
  struct Status : FileOperationStatus {
    int32_t Error = 0;
    int64_t BytesRemaining = 0;
    // The error came from replacing (swapping in, or trashing the old entry), not
    // from the copy itself; the old entry is untouched.
    bool ReplaceFailed = false;
  };

  struct Job {
    std::string Source;      // the item
    std::string DestFolder;  // an existing folder
    std::string Name;        // the item's name in DestFolder
    bool Move = false;
    // The entry of that name may be replaced (the user agreed); otherwise an entry of
    // that name makes the item fail with EEXIST.
    bool Replace = false;
  };

  FileOperation();
  // Cancels an item under way and returns at once; the worker ends by itself.
  ~FileOperation();
  FileOperation(const FileOperation&) = delete;
  FileOperation& operator=(const FileOperation&) = delete;

  // Starts `job` on the worker. False while an item is under way.
  bool Start(const Job& job);
  // Asks the item under way to stop; what it made is removed. Its final status (with
  // ECANCELED) still arrives.
  void Cancel();
  // An item has been started and its final status has not yet reached the GUI thread.
  bool Running() const;
  // The last status that reached the GUI thread.
  Status LastStatus() const;

  // Called on the GUI thread with each status, the last one with Stage StageFinished.
  std::function<void(const Status&)> StatusChanged;
  // Milliseconds between status reports while an item runs.
  int32_t StatusInterval = 1000;

  // The same work done on the calling thread: for the worker, for benchmarks, and for
  // tests that run it in a process of their own. `progress` gets the same reports.
  static Status RunJob(const Job& job, const std::atomic<bool>& cancel,
                       const std::function<void(const Status&)>& progress, int32_t intervalMs = 1000);

  // Slows every operation down for tests that must catch one in the middle: at most
  // `chunkBytes` per step (0: no limit) and a pause of `pauseMs` after each step.
  static void SetPacingForTesting(size_t chunkBytes, int32_t pauseMs);
  // Behaves as on a file system that refuses renameat2's flags (EINVAL), for tests of
  // the fallbacks.
  static void SetRenameFlagsRefusedForTesting(bool refused);

 private:
  struct Shared;
  std::shared_ptr<Shared> s_;
};

// ---- Small services of the file layer beside the copy engine ----

// A hidden name that nobody else uses, for an entry under construction in a destination
// folder: what is built there stands under its real name only once it is complete.
std::string PartName();

// What lstat says of an item: its kind and permission bits, owner and group. `Error` is
// the errno value when it could not be had (0 otherwise).
struct ItemFacts {
  int32_t Error = 0;
  uint32_t Mode = 0;  // st_mode: kind and permission bits
  uint32_t Uid = 0, Gid = 0;
  static ItemFacts Of(const std::string& path);
};

// The accounts of the machine, through the name service (getpwuid_r, getgrgid_r,
// getpwent_r, getgrent_r, getgrouplist). An unknown ID gives an empty name.
struct Accounts {
  static std::string UserName(uint32_t uid);
  static std::string GroupName(uint32_t gid);
  static uint32_t CurrentUserID();
  static uint32_t CurrentGroupID();
  static std::vector<std::pair<uint32_t, std::string>> Users();
  static std::vector<std::string> Groups();
  // The names of the groups `user` (whose primary group is `gid`) belongs to.
  static std::vector<std::string> GroupsOf(const std::string& user, uint32_t gid);
};

// Reads at most `maxBytes` of the file `name` inside `folder`, where `name` must be one
// path component and neither it nor the folder may be a symbolic link. False when the
// file cannot be had that way or is larger than `maxBytes`.
bool ReadFileInFolder(const std::string& folder, const std::string& name, size_t maxBytes, std::string& out);

// Makes the symbolic link `folder`/`name` leading to `target`: built under a temporary
// name and renamed into place without replacing anything. The errno value, 0 on success
// (EEXIST when the name is taken).
int MakeSymbolicLink(const std::string& target, const std::string& folder, const std::string& name);

// Why an item's copy or move failed, as one sentence for the user, from the errno value
// the engine gave ("" for 0).
std::string FailureReason(int32_t code);

}  // namespace platform
