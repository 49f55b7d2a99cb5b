/*
 * Starts one item's copy or move on the batch's worker and turns the worker's reports into state
 * the batch reads. CopyObject and MoveObject differ only in the move flag they give Begin, which
 * fills in the job and starts it. Reports come back through Event_StatusChanged, which keeps the
 * latest status, sets done and feeds the progress window.
 */
#include "filesys/FileCopier.h"

#include "core/AppServices.h"
#include "core/Guard.h"
#include "filesys/Globals_Windows.h"

using platform::FolderItem;

FileCopier::FileCopier(const FolderItem& item, const std::string& action) {
  Guarded("FileCopier.Constructor", [&] {
    file = item;
    Action = action;
  });
}

bool FileCopier::Begin(platform::FileOperation& operation, const FolderItem& item, const FolderItem& dest,
                       const std::string& name, bool replace, bool move) {
  platform::FileOperation::Job job;
  job.Source = item.Path();
  job.DestFolder = dest.Path();
  job.Name = name;
  job.Move = move;
  job.Replace = replace;
  // FileCopyTimer reads this name later, for the shell fallback or for a new copy name after a
  // failed replace.
  TargetName = name;
  return operation.Start(job);
}

bool FileCopier::CopyObject(platform::FileOperation& operation, const FolderItem& item, const FolderItem& dest,
                            const std::string& name, bool replace) {
  return Begin(operation, item, dest, name, replace, false);
}

bool FileCopier::MoveObject(platform::FileOperation& operation, const FolderItem& item, const FolderItem& dest,
                            const std::string& name, bool replace) {
  return Begin(operation, item, dest, name, replace, true);
}

void FileCopier::Event_StatusChanged(const Status& status) {
  Reported("FileCopier.StatusChanged", [&] {
    // After a Kill, a late report would otherwise reset done and could bring the progress window
    // back.
    if (Ignored) return;
    status_ = status;
    done = false;
    App()->FileOperationRuns();
    switch (status.Stage) {
      case platform::FileOperationStatus::StageFinished:
        done = true;
        break;
      case platform::FileOperationStatus::StageSizing:
        Globals::ShowWaitWin("Calculating size", Action, &status);
        break;
      case platform::FileOperationStatus::StageCopying:
        Globals::ShowWaitWin(file.IsNil() ? std::string() : file.DisplayName(), Action, &status);
        break;
      default:
        break;
    }
  });
}
