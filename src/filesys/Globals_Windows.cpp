#include "filesys/Globals_Windows.h"

#include "core/AppServices.h"
#include "core/Guard.h"
#include "filesys/wait.h"
#include "platform/Exceptions.h"
#include "platform/MouseCursor.h"
#include "platform/Window.h"
#include "widgets/FileFolderDialog.h"

namespace Globals {
namespace {

bool IsLargeOperation(const platform::FileOperationStatus& status) {
  return status.TotalBytes >= kWaitWinMinBytes || status.TotalObjects >= kWaitWinMinObjects;
}

// Each start replaces the dialog held before; the one held keeps its panel alive until
// the panel has answered. The dialog marks the application as waiting for the answer
// and takes the mark back itself when the panel cannot be started.
template <class F>
void StartPanel(const char* tag, F&& start) {
  Guarded(tag, [&] {
    FileDialog = platform::New<FileFolderDialog>();
    start(*FileDialog);
  });
}

}  // namespace

void ShowWaitWin(const std::string& name, const std::string& operation, const platform::FileOperationStatus* status) {
  Guarded("Globals.ShowWaitWin(String,Double)", [&] {
    if (!status) throw platform::NilObjectException("no file operation status");
    if (!IsLargeOperation(*status)) return;
    class wait* win = waitWin.Get();
    if (!win) {
      win = platform::Window::Launch<class wait>();
      waitWin = win;
    }
    win->init(name, operation, status);
  });
}

void KillWaitShower() {
  platform::SetMouseCursor(platform::MouseCursor::Arrow);
  // Closing runs the window's own Close through the event dispatch, which keeps its
  // failures to itself, so the busy state below is always cleared.
  if (class wait* win = waitWin.Get()) win->Close();
  waitWin = nullptr;
  App()->working = false;
  App()->FileOperationEnded();
}

void OpenFile(const std::string& prompt, const platform::Array<std::string>& types,
              const platform::Array<std::string>& extensions, const std::string& callingMethod,
              const platform::FolderItem& startFolder, platform::Window* window, bool invisibleFilesBox,
              bool multipleSelection) {
  StartPanel("Globals.OpenFile", [&](FileFolderDialog& dialog) {
    dialog.OpenFile(prompt, types, extensions, callingMethod, startFolder, window, invisibleFilesBox,
                    multipleSelection);
  });
}

void SelectOpenFolder(const std::string& prompt, const std::string& callingMethod,
                      const platform::FolderItem& startFolder, platform::Window* window, bool invisibleFilesBox,
                      bool multipleSelection) {
  StartPanel("Globals.SelectOpenFolder", [&](FileFolderDialog& dialog) {
    dialog.SelectOpenFolder(prompt, callingMethod, startFolder, window, invisibleFilesBox, multipleSelection);
  });
}

}  // namespace Globals
