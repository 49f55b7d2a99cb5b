#pragma once
// The operation of one item of a copy or move batch: it runs on the batch's worker
// (platform::FileOperation) and reports its status back on the GUI thread, where it
// drives the progress window and keeps the browser from reacting to its own changes.
#include <memory>
#include <optional>
#include <string>

#include "platform/FileOperation.h"
#include "platform/FolderItem.h"

class FileCopyTimer;

class FileCopier {
 public:
  using Status = platform::FileOperation::Status;

  // `action` is the verb the progress window shows: "Copying" or "Moving".
  FileCopier(const platform::FolderItem& item, const std::string& action);

  // Start the operation on `operation`'s worker: `item` into `dest` under `name`. False
  // when the worker is still busy with another item.
  bool CopyObject(platform::FileOperation& operation, const platform::FolderItem& item,
                  const platform::FolderItem& dest, const std::string& name, bool replace);
  bool MoveObject(platform::FileOperation& operation, const platform::FolderItem& item,
                  const platform::FolderItem& dest, const std::string& name, bool replace);

  // The last status that arrived; none before the first.
  const std::optional<Status>& GetStatus() const { return status_; }

  // Each status change, on the GUI thread.
  virtual void Event_StatusChanged(const Status& status);
  virtual ~FileCopier() = default;

  // The operation has ended.
  bool done = false;
  // The source item.
  platform::FolderItem file;
  // The name the item gets in the destination.
  std::string TargetName;
  // The engine's failure for this item has been dealt with.
  bool ErrorPassed = false;
  // Reports from a stopped engine change nothing.
  bool Ignored = false;

 private:
  bool Begin(platform::FileOperation& operation, const platform::FolderItem& item, const platform::FolderItem& dest,
             const std::string& name, bool replace, bool move);
  std::string Action;
  std::optional<Status> status_;
};
