/*
 * Works out on worker threads what the launcher knows of its entries' files and of the running
 * processes, and hands the results back through Thread::OnMain. Refresh queues jobs, StartLook
 * gives the whole queue to one worker, and Apply stores the batches in facts_, from which Facts
 * and Interest answer. Walk takes its filter from Interest, so a walk asked for during the first
 * look is parked until that look's last hand-off. Workers hold copies and a weak pointer, so
 * results for an object destroyed meanwhile are dropped. The object must be owned by a shared_ptr,
 * since StartLook and Walk call shared_from_this.
 */
#include "launcher/window/LauncherStatus.h"

#include "launcher/actions/RunningPrograms.h"


#include "core/Globals_Processes.h"
#include "launcher/model/LauncherReferences.h"
#include "platform/DesktopEntry.h"
#include "platform/ProcessList.h"
#include "platform/Text.h"
#include "platform/Thread.h"

namespace {

// A worker running one function.
class Work : public platform::Thread {
 public:
  explicit Work(std::function<void()> body) : body_(std::move(body)) {}

 protected:
  void Event_Run() override { body_(); }

 private:
  std::function<void()> body_;
};

void RunOnWorker(std::function<void()> body) { platform::New<Work>(std::move(body))->Run(); }

}  // namespace

std::string LauncherStatus::ProgramOf(const std::string& path) { return RunningPrograms::ProgramOfFile(path); }

EntryFacts LauncherStatus::Look(const std::string& path, const std::string& record, int32_t kind) {
  EntryFacts f;
  f.Known = true;
  if (kind == 6 || kind == 5) return f;  // the file manager and web links have no file
  std::string found = path;
  if (found.empty() || !LauncherReferences::StillValid(platform::FolderItem(found), record)) {
    found.clear();
    if (!record.empty()) {
      platform::FolderItem item = Prefs::AliasStringToFolderItem(record);
      if (item && item.Exists()) found = item.Path();
    }
  }
  if (found.empty()) {
    // With neither a path nor a record there was nothing to find, so the entry is known but not
    // missing; a stored path or record that leads nowhere makes it missing.
    f.Missing = !path.empty() || !record.empty();
    return f;
  }
  f.Path = found;
  f.Command = RunningPrograms::CommandOf(found);
  f.Program = f.Command.Program;
  f.Icon = platform::IconSource::IconFor(found);
  f.HasIcon = true;
  return f;
}

EntryFacts LauncherStatus::Facts(const FileDict* entry) const {
  auto it = facts_.find(entry);
  // The map is keyed by raw address, which a new entry may reuse after an old one dies; the
  // expired pointer keeps the dead entry's facts from being given to it.
  if (it == facts_.end() || it->second.first.expired()) return {};
  return it->second.second;
}

bool LauncherStatus::Busy() const { return looking_ || walking_; }

void LauncherStatus::Refresh(const std::vector<platform::Ref<FileDict>>& entries) {
  std::set<const FileDict*> waiting;
  for (const Job& job : pending_)
    if (auto e = job.Entry.lock()) waiting.insert(e.get());
  for (const auto& e : entries) {
    // The insert fails both for an entry still queued and for one listed twice in this call. An
    // entry the running look has already taken is no longer in pending_, so it can be queued
    // again.
    if (!e || !waiting.insert(e.Get()).second) continue;
    const platform::FolderItem& f = e->StoredFile();
    pending_.push_back(Job{e.Shared(), f.IsNil() ? std::string() : f.Path(), e->Record(), e->LauncherType()});
  }
  if (!looking_) StartLook();
}

void LauncherStatus::StartLook() {
  if (pending_.empty()) return;
  looking_ = true;
  std::vector<Job> jobs;
  // Emptying pending_ here lets Refresh gather the next round while this worker runs.
  jobs.swap(pending_);
  std::weak_ptr<LauncherStatus> self = shared_from_this();
  RunOnWorker([self, jobs = std::move(jobs)] {
    std::vector<std::pair<std::weak_ptr<FileDict>, EntryFacts>> batch;
    auto handOff = [&](bool last) {
      auto out = std::move(batch);
      batch.clear();
      platform::Thread::OnMain([self, out = std::move(out), last]() mutable {
        if (auto s = self.lock()) {
          ++s->handOffs_;
          s->Apply(std::move(out));
          if (last) {
            // looking_ is cleared before StartLook, which sets it again if more jobs wait. looked_
            // must be true before WalkAgain, or Walk would park once more behind that next look.
            s->looking_ = false;
            s->looked_ = true;
            s->StartLook();
            // A walk that waited for the entries' programs to be known.
            if (!s->walking_) s->WalkAgain();
          }
        }
      });
    };
    for (const Job& job : jobs) {
      EntryFacts f;
      try {
        f = Look(job.Path, job.Record, job.Kind);
      } catch (const std::exception&) {
        continue;  // the file stays as the lists last saw it
      }
      batch.emplace_back(job.Entry, std::move(f));
      // With kBatch at 48, 100 readable files go over as 48, 48 and a last batch of 4.
      if (batch.size() >= kBatch) handOff(false);
    }
    // Sent even when the batch is empty, because this hand-off is what clears looking_; without it
    // no further look would start.
    handOff(true);
  });
}

void LauncherStatus::MarkMissing(const platform::Ref<FileDict>& entry) {
  if (!entry) return;
  EntryFacts f;
  f.Known = true;
  f.Missing = true;
  // Going through Apply keeps the old icon and calls FactsChanged only if the entry was not
  // already known as missing.
  Apply({{entry.Shared(), std::move(f)}});
}

void LauncherStatus::Apply(std::vector<std::pair<std::weak_ptr<FileDict>, EntryFacts>> batch) {
  bool changed = false;
  for (auto& [weak, f] : batch) {
    auto entry = weak.lock();
    if (!entry) continue;
    // A file found again at another place: the entry points there from now on.
    if (!f.Path.empty() && (entry->StoredFile().IsNil() || f.Path != entry->StoredFile().Path()))
      entry->File(platform::FolderItem(f.Path));
    auto& slot = facts_[entry.get()];
    const EntryFacts& old = slot.second;
    // A new slot holds an empty weak pointer, which counts as expired, so first facts are always a
    // change. Icons are not compared: a different icon alone does not call FactsChanged.
    if (slot.first.expired() || !old.Known || old.Missing != f.Missing || old.Path != f.Path ||
        old.Program != f.Program)
      changed = true;
    if (!f.HasIcon && old.HasIcon) {
      f.Icon = old.Icon;
      f.HasIcon = true;
    }
    // This comes last because old refers into the slot and would otherwise read the new facts.
    slot = {weak, std::move(f)};
  }
  if (changed && FactsChanged) FactsChanged();
}

RunningPrograms::Interest LauncherStatus::Interest() const {
  RunningPrograms::Interest interest;
  for (const auto& [key, slot] : facts_) {
    if (slot.first.expired() || slot.second.Command.Program.empty()) continue;
    interest.Programs.insert(slot.second.Command.Program);
    interest.Scripts = interest.Scripts || slot.second.Command.Script;
  }
  interest.FileManager = fileManagerName_;
  return interest;
}

void LauncherStatus::Walk(std::optional<std::vector<platform::ProcessInfo>> known) {
  if (walking_ || (looking_ && !looked_)) {
    walkAgain_ = true;
    // Several requests made meanwhile become one walk, run with the list given by the last of
    // them.
    walkAgainWith_ = std::move(known);
    return;
  }
  walking_ = true;
  std::weak_ptr<LauncherStatus> self = shared_from_this();
  RunOnWorker([self, known = std::move(known), interest = Interest(), seen = seen_]() mutable {
    std::vector<platform::ProcessInfo> all;
    std::vector<RunningPrograms::ProcessTraits> processes;
    // Built afresh from the processes found now, so those that have ended drop out of seen_.
    auto next = std::make_shared<SeenProcesses>();
    std::set<std::string> running;
    std::string fileManager;
    std::string fileManagerName;
    try {
      fileManagerName = Globals::FileManagerProgram();
      interest.FileManager = platform::Lowercase(fileManagerName);
      all = known ? std::move(*known) : platform::ProcessList::Snapshot([&](int32_t pid, const std::string& exe) {
        return RunningPrograms::Wants(interest, pid, exe);
      });
      // A process seen by an earlier walk, still running the same program, is not looked
      // into again.
      for (const auto& p : all) {
        auto it = seen->find(p.Pid);
        // The id alone is not enough, since the system reuses ids: if 4000 now runs another
        // executable, its traits are read anew.
        const bool same = it != seen->end() && it->second.first.first == p.Executable &&
                          it->second.first.second == p.CommandLine;
        processes.push_back(same ? it->second.second : RunningPrograms::TraitsOf(p, &interest.Programs));
        (*next)[p.Pid] = {{p.Executable, p.CommandLine}, processes.back()};
        for (const auto& program : processes.back().Programs) running.insert(program);
      }
      if (!fileManagerName.empty())
        if (auto fm = Globals::GetProcessByCreatorMBS(fileManagerName, all))
          fileManager = RunningPrograms::Canonical(fm->Executable);
    } catch (const std::exception&) {
      // A walk that cannot read the process list reports what it has.
    }
    platform::Thread::OnMain([self, processes = std::move(processes), next = std::move(next),
                              running = std::move(running), fileManager,
                              fileManagerName = platform::Lowercase(fileManagerName)]() mutable {
      auto s = self.lock();
      if (!s) return;
      s->walking_ = false;
      s->seen_ = std::move(next);
      // Stored before Walked is called, so that Interest() asked from there already carries the
      // new name.
      s->fileManagerName_ = std::move(fileManagerName);
      if (s->Walked) s->Walked(std::move(running), std::move(processes), fileManager);
      s->WalkAgain();
    });
  });
}

void LauncherStatus::WalkAgain() {
  if (!walkAgain_) return;
  // Cleared before the call, because Walk sets the flag again if it has to park.
  walkAgain_ = false;
  auto with = std::move(walkAgainWith_);
  walkAgainWith_.reset();
  Walk(std::move(with));
}
