#pragma once
// The worker of one file-list export: it gathers the items (FileListExport::Gather) and
// then writes them (FileListExport::Write) in one run, telling its owner on the GUI thread
// when the writing begins, how far it has come now and then, and once how it ended. The
// GUI thread never waits for it. Kill (the window's Cancel, or Ctrl+. and Escape pressed
// since the thread was made) stops it at its next item, and the old file stays as it was;
// a stop by those keys ends the run with ExportEnded(Cancelled, kCancelledMessage).
//
// A failure of the walk or of the file (a full disk) ends the run with ExportEnded(Failed,
// text); an unexpected error is handed to Globals::HandleError on the GUI thread and the
// run still ends with ExportEnded.
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "finder/FileListExport.h"
#include "platform/FolderItem.h"
#include "platform/Thread.h"

class ExportOwner {
 public:
  enum class End { Done, Cancelled, Failed };
  virtual ~ExportOwner() = default;
  virtual void ExportWriting(size_t itemCount) = 0;
  virtual void ExportProgress(size_t done, size_t total) = 0;
  virtual void ExportEnded(End how, const std::string& message) = 0;
};

class ExportThread : public platform::Thread {
 public:
  // Stores the export's settings; Run starts it.
  void init(const platform::FolderItem& src, const platform::FolderItem& target, bool nested,
            const ExportColumns& columns, ExportOwner* owner);
  // GUI thread only: no more calls to the owner.
  void Disown() { owner_ = nullptr; }

  std::atomic<bool> Kill{false};

  static inline constexpr const char* kCancelledMessage =
      "The export was cancelled. No file list was written.";

 protected:
  void Event_Run() override;

 private:
  void Export(ExportOwner::End& how, std::string& message);
  bool Cancelled();
  void EndCancelled(ExportOwner::End& how, std::string& message) const;
  void Tell(const std::function<void(ExportOwner&)>& call);
  void Progress(size_t done, size_t total);

  platform::FolderItem src_;
  platform::FolderItem target_;
  bool nested_ = false;
  ExportColumns columns_;
  ExportOwner* owner_ = nullptr;  // read and cleared on the GUI thread only
  int64_t lastProgressNs_ = 0;
  const platform::CancelScope cancel_;  // made with the thread, as the export starts
  bool userCancelled_ = false;          // worker only
};
