#pragma once
// The progress window of file operations with the step that ends a file operation's busy
// state, and the starters of the open panel, whose answer arrives later by notification.
// (The window presence tests, Globals::HasBrowserWin and its kind, are in the header of
// each window.)
#include <string>

#include "platform/Array.h"
#include "platform/FileOperationStatus.h"
#include "platform/FolderItem.h"

namespace platform {
class Window;
}

namespace Globals {

// Operations at least this large show the progress window.
constexpr int64_t kWaitWinMinBytes = 1000000;
constexpr int64_t kWaitWinMinObjects = 100;

// Shows (or updates) the one progress window for a large operation; small ones show
// nothing. A null status raises.
void ShowWaitWin(const std::string& name, const std::string& operation, const platform::FileOperationStatus* status);

// Ends a file operation's busy state: the arrow cursor back, the progress window closed,
// App.working cleared, and an open browser allowed to show its folder again.
void KillWaitShower();

// Start an open panel for files, or for folders, and return at once. The choice goes to
// `window` as a notification carrying `callingMethod`, when the window is a Receiver.
void OpenFile(const std::string& prompt, const platform::Array<std::string>& types,
              const platform::Array<std::string>& extensions, const std::string& callingMethod,
              const platform::FolderItem& startFolder, platform::Window* window, bool invisibleFilesBox,
              bool multipleSelection);
void SelectOpenFolder(const std::string& prompt, const std::string& callingMethod,
                      const platform::FolderItem& startFolder, platform::Window* window, bool invisibleFilesBox,
                      bool multipleSelection);

}  // namespace Globals
