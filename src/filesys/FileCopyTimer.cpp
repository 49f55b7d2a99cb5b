#include "filesys/FileCopyTimer.h"

#include <algorithm>
#include <cerrno>

#include "core/AppServices.h"
#include "core/Globals_CopyNames.h"
#include "core/Guard.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "filesys/FileCommands.h"
#include "filesys/Globals_Windows.h"

using platform::FolderItem;

namespace {
// Clears a flag when the scope ends, however it ends.
struct BusyScope {
  bool& flag;
  explicit BusyScope(bool& f) : flag(f) { flag = true; }
  ~BusyScope() { flag = false; }
};
// The system tools can do what the engine cannot: a kind of entry or a call that it
// does not know. They cannot make room, grant rights or write to a read-only volume, and
// a second try there would only leave part of the item behind, so nothing else goes to
// them.
bool ShellMayDo(int32_t code) { return code == EOPNOTSUPP || code == ENOSYS || code == EXDEV || code == EINVAL; }

}  // namespace

FileCopyTimer::FileCopyTimer(const platform::Array<FolderItem>& items, const FolderItem& destination, bool move,
                             bool trashing) {
  Guarded("FileCopyTimer.Constructor", [&] {
    if (items.Empty()) return;
    BusyScope busy(busy_);
    Period = 500;
    // Our own copy: the caller's list may change while the batch runs.
    for (int32_t i = 0; i <= items.Ubound(); ++i) file.push_back(items(i));
    dest = destination;
    MoveItems = move;
    Trashing = trashing;
    operation_ = std::make_unique<platform::FileOperation>();
    operation_->StatusChanged = [this](const platform::FileOperation::Status& status) {
      if (!copier) return;
      copier->Event_StatusChanged(status);
      // An item that has ended is followed up at once, not at the next poll: the batch
      // goes on with its next item, or ends and takes a Copy or Move pressed right after.
      if (copier->done && !dead) Event_Action();
    };
    Mode = ModeMultiple;
    FolderItem first = file.back();
    file.pop_back();
    if (!first.IsNil()) HandleMoveOrCopy(first);
  });
}

FileCopyTimer::~FileCopyTimer() = default;

// By value: the item may belong to the copier that this replaces.
int32_t FileCopyTimer::StartItem(FolderItem item, const std::string& name, bool replace) {
  copier = platform::New<FileCopier>(item, MoveItems ? "Moving" : "Copying");
  const bool started = MoveItems ? copier->MoveObject(*operation_, item, dest, name, replace)
                                 : copier->CopyObject(*operation_, item, dest, name, replace);
  if (!started) {
    // The worker is still busy; the item goes back on the list for the next tick.
    file.push_back(item);
    copier = nullptr;
  }
  return 0;
}

int32_t FileCopyTimer::HandleMoveOrCopy(const FolderItem& item) {
  return Guarded("FileCopyTimer.HandleMoveOrCopy", [&]() -> int32_t {
    // A clash gets the copy name; only when that is taken too is the user asked, and
    // then about the entry of the copy name.
    std::string name = item.Name();
    if (dest.TrueChild(name).Exists()) name = Globals::MakeCopyName(item);
    const FolderItem target = dest.TrueChild(name);
    bool replace = false;
    if (target.Exists()) {
      if (!Trashing && !Globals::GetOverwritePermission(target)) return -1;
      replace = true;
    }
    if (dead) return -1;
    return StartItem(item, name, replace);
  });
}

void FileCopyTimer::Event_Action() {
  Reported("FileCopyTimer.Action", [&] {
    if (busy_) return;
    BusyScope busy(busy_);
    Tick();
  });
}

void FileCopyTimer::Tick() {
  if (dead) {
    Globals::KillWaitShower();
    return;
  }
  if (!copier || copier->done) {
    if (copier && copier->GetStatus() && copier->GetStatus()->Error != 0 && !copier->ErrorPassed) {
      copier->ErrorPassed = true;
      const auto& status = *copier->GetStatus();
      if (status.ReplaceFailed) {
        // The old entry stays; the item goes under the next copy name that is free.
        std::string name = copier->TargetName;
        for (int guard = 0; guard < 10000 && dest.TrueChild(name).Exists(); ++guard)
          name = Globals::MakeCopyName(name);
        StartItem(copier->file, name, false);
        return;
      }
      AddError(copier->file, status.Error);
      if (dead) return;
    }
    if (file.empty()) {
      KillMe();
      ShowErrors({});
      return;
    }
    FolderItem next = file.back();
    file.pop_back();
    if (!next.IsNil() && next.Exists()) HandleMoveOrCopy(next);
    return;
  }
  // The item runs. It has ended only when its operation says so: zero bytes remaining
  // is also what sizing and an empty file report.
  if (copier->GetStatus() && copier->GetStatus()->Stage == platform::FileOperationStatus::StageFinished)
    copier->done = true;
}

void FileCopyTimer::AddError(const FolderItem& item, int32_t code) {
  Guarded("FileCopyTimer.AddError", [&] {
    // The shell fallback aims at the name the engine chose, never at an entry the user
    // was not asked about.
    const std::string name = copier ? copier->TargetName : std::string();
    if (ShellMayDo(code) && FileCommands()->ShellCopyMove(item, dest, MoveItems ? "Move" : "Copy", name)) return;
    if (item.IsNil()) return;
    for (auto& f : ErrorDict) {
      if (f.path == item.Path()) {
        f.code = code;
        return;
      }
    }
    ErrorDict.push_back({item.Path(), item.DisplayName(), code});
  });
}

// What the system gave as the reason of the failures: one sentence when they share it,
// else a line for each item.
std::string FileCopyTimer::Reasons() const {
  std::vector<std::string> distinct;
  for (const auto& f : ErrorDict) {
    const std::string r = platform::FailureReason(f.code);
    if (!r.empty() && std::find(distinct.begin(), distinct.end(), r) == distinct.end()) distinct.push_back(r);
  }
  if (distinct.empty()) return "";
  if (distinct.size() == 1) return "\n\n" + distinct.front();
  std::string text = "\n";
  for (const auto& f : ErrorDict) {
    const std::string r = platform::FailureReason(f.code);
    if (!r.empty()) text += "\n" + f.displayName + ": " + r;
  }
  return text;
}

void FileCopyTimer::ShowErrors(const std::vector<std::string>& stopped) {
  Guarded("FileCopyTimer.ShowErrors", [&] {
    std::string text;
    if (!ErrorDict.empty()) {
      text = "There was a problem copying the following item(s):\n";
      for (const auto& f : ErrorDict) text += "\n" + f.displayName;
      text += Reasons();
    }
    if (!stopped.empty()) {
      if (!text.empty()) text += "\n\n";
      text += MoveItems ? "These items were not moved because the move was stopped:"
                        : "These items were not copied because the copy was stopped:";
      for (const auto& name : stopped) text += "\n" + name;
    }
    if (!text.empty()) TLFAlertAskConfirmMethods::myAlert(text, false);
  });
}

void FileCopyTimer::KillMe() {
  Guarded("FileCopyTimer.KillMe", [&] {
    if (copier) copier->done = true;
    Mode = ModeOff;
    dead = true;
    Globals::KillWaitShower();
  });
}

void FileCopyTimer::Kill() {
  Guarded("FileCopyTimer.Kill", [&] {
    if (dead) {
      Globals::KillWaitShower();
      return;
    }
    std::vector<std::string> stopped;
    if (copier && !copier->done) {
      // The item under way is cancelled; its worker removes what it had made, and its
      // late reports change nothing.
      stopped.push_back(copier->file.DisplayName());
      copier->Ignored = true;
      operation_->Cancel();
    }
    for (auto it = file.rbegin(); it != file.rend(); ++it)
      if (!it->IsNil()) stopped.push_back(it->DisplayName());
    file.clear();
    KillMe();
    ShowErrors(stopped);
  });
}
