#pragma once
// The "Export File List" window: the user picks the columns and whether to descend into
// folders, chooses the output file, and the export runs on a worker (ExportThread) while
// the window shows its progress. Export is disabled while an export runs, and a new
// export command then is refused with a message; Cancel (or Escape, Ctrl+.) stops the
// export, and the file that was at the chosen place stays as it was.
#include <array>
#include <string>

#include "core/Receiver.h"
#include "finder/ExportThread.h"
#include "platform/CheckBox.h"
#include "platform/FolderItem.h"
#include "platform/ProgressBar.h"
#include "platform/PushButton.h"
#include "platform/RectangleControl.h"
#include "platform/Ref.h"
#include "platform/StaticText.h"
#include "platform/Window.h"

class FileExportWin : public platform::Window, public Receiver, public ExportOwner {
 public:
  FileExportWin();
  // The accessor: the open export window, or a new one.
  static FileExportWin* Instance();

  // Fills the window for `folder` and brings it to the front; nothing for a nil folder.
  void init(const platform::FolderItem& folder);
  // Stops a running export and closes the window.
  void CancelExport();
  void HandleNotification(const platform::Ref<Notification>& n) override;

  // Starts the export into `target` (the save dialog's answer); the window's Export
  // button asks for it first.
  void ExportTo(const platform::FolderItem& target);
  bool Exporting() const { return exporting_; }

  static inline constexpr const char* kBusyMessage =
      "An export is already running. Please wait until it has finished before starting another.";

  platform::StaticText* StaticText1 = nullptr;
  std::array<platform::CheckBox*, 4> CB{};  // Path, Type/Creator, Size, Modified
  platform::StaticText* StaticText2 = nullptr;
  platform::RectangleControl* Rectangle1 = nullptr;
  platform::StaticText* source = nullptr;
  platform::CheckBox* Nested = nullptr;
  platform::ProgressBar* prog = nullptr;
  platform::StaticText* status = nullptr;
  std::array<platform::PushButton*, 2> pb{};  // Export, Cancel

 protected:
  bool Event_Close() override;
  void CB_Action(int index);
  void Nested_Action();
  void source_MouseEnter();
  void pb_Action(int index);

  // ExportOwner, on the GUI thread.
  void ExportWriting(size_t itemCount) override;
  void ExportProgress(size_t done, size_t total) override;
  void ExportEnded(End how, const std::string& message) override;

 private:
  void ExportFiles();
  void StopWorker();

  platform::FolderItem src;
  platform::Ref<ExportThread> worker_;
  bool exporting_ = false;
  bool filling_ = false;
};

namespace Globals {
// Whether such a window is open. It looks in the window list only, so it is safe
// where no window may be made.
bool HasExportWin();
}  // namespace Globals
