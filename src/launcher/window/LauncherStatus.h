#pragma once
// What the launcher's lists show of each entry's file, cached per entry and refreshed on
// workers: whether the file is there, the path it was found at (a moved file is found
// again through its record), the program that runs when the entry is launched, and its
// icon. The lists draw from here only, so a file on a hung network mount never stalls the
// window: its entry simply keeps the state it had (or "present" before the first look)
// until the worker gets past it. Results come back in batches.
//
// The same object walks the running processes on a worker, at most one walk at a time.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "launcher/actions/RunningPrograms.h"
#include "launcher/model/FileDict.h"
#include "platform/IconSource.h"
#include "platform/Ref.h"

struct EntryFacts {
  bool Known = false;
  bool Missing = false;
  std::string Path;     // where the file is now ("" when missing or none)
  std::string Program;  // the executable that runs it, resolved ("" when none)
  RunningPrograms::EntryCommand Command;  // what launching it runs, to know its processes by
  platform::IconKey Icon;
  bool HasIcon = false;
};

class LauncherStatus : public std::enable_shared_from_this<LauncherStatus> {
 public:
  // Entries handed over per batch.
  static constexpr size_t kBatch = 48;

  // What the GUI learns: a batch of entries' facts, and the running programs.
  std::function<void()> FactsChanged;
  std::function<void(std::set<std::string> running, std::vector<RunningPrograms::ProcessTraits> processes,
                     std::string fileManager)>
      Walked;

  // The cached facts of `entry`; Known false before the first look.
  EntryFacts Facts(const FileDict* entry) const;
  // Looks at the files of these entries again on a worker; asked while a look runs, the
  // new one follows it (an entry already waiting for it is not asked for twice).
  void Refresh(const std::vector<platform::Ref<FileDict>>& entries);
  // The file of `entry` was found gone where the user acted on it: the lists draw it
  // missing from now on, until a look finds it again.
  void MarkMissing(const platform::Ref<FileDict>& entry);
  // Walks the processes on a worker; false (and nothing) while a walk is under way, which
  // then runs once more when it ends. `known`, when given, is the list of processes the
  // watch keeps: only those not seen by an earlier walk are looked into. Without it the
  // process list is read whole.
  // Only the processes that Interest() names as the walk starts are looked into, and the
  // environment of one only where nothing else tells which entry it belongs to; so a walk
  // asked for before the first look at the files has ended waits for it.
  void Walk(std::optional<std::vector<platform::ProcessInfo>> known = std::nullopt);
  // The processes the entries looked at so far can be known by, with the file manager as
  // the last walk found it named.
  RunningPrograms::Interest Interest() const;
  bool Busy() const;
  int32_t HandOffs() const { return handOffs_; }

  // Works out the facts of one stored file; plain file-system work for any thread.
  static EntryFacts Look(const std::string& path, const std::string& record, int32_t kind);
  // The executable that a file runs: a desktop entry's program, an AppDir's AppRun, or the
  // file itself, resolved; "" when none.
  static std::string ProgramOf(const std::string& path);

 private:
  struct Job {
    std::weak_ptr<FileDict> Entry;
    std::string Path;
    std::string Record;
    int32_t Kind = 0;
  };
  void StartLook();
  // The walk asked for while one ran, or before the first look ended.
  void WalkAgain();
  void Apply(std::vector<std::pair<std::weak_ptr<FileDict>, EntryFacts>> batch);

  std::map<const FileDict*, std::pair<std::weak_ptr<FileDict>, EntryFacts>> facts_;
  std::vector<Job> pending_;
  bool looking_ = false;
  bool looked_ = false;
  bool walking_ = false;
  bool walkAgain_ = false;
  std::optional<std::vector<platform::ProcessInfo>> walkAgainWith_;
  std::string fileManagerName_;
  // What the last walk learnt of each process, by id, with the program it ran then; read
  // by the next walk's worker, so never changed, only replaced.
  // Keyed by id, with the program and arguments as read then: a process read in the middle
  // of starting (its arguments not there yet) is read again once they are.
  using SeenProcesses =
      std::map<int32_t, std::pair<std::pair<std::string, std::vector<std::string>>, RunningPrograms::ProcessTraits>>;
  std::shared_ptr<const SeenProcesses> seen_ = std::make_shared<const SeenProcesses>();
  int32_t handOffs_ = 0;
};
