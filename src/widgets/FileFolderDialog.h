#pragma once
// Starts an open panel for a window that asks for files or a folder, and keeps the panel
// until the next request lets this front-end go. Both requests return at once; the answer
// reaches the window later, as an OpenPanelResults record in its HandleNotification.
#include <string>

#include "platform/Array.h"
#include "platform/FolderItem.h"
#include "platform/Ref.h"
#include "widgets/FileOpenPanel.h"

namespace platform {
class Window;
}

class FileFolderDialog {
 public:
  // A folder request: plain folders only, with a "Select" button. `folder` nil lets the
  // panel choose where it opens.
  void SelectOpenFolder(const std::string& message, const std::string& callingMethod,
                        const platform::FolderItem& folder, platform::Window* window,
                        bool showInvisiblesBox, bool multipleSelection);
  // A file request filtered by type codes and extensions (see FileOpenPanel).
  void OpenFile(const std::string& message, const platform::Array<std::string>& types,
                const platform::Array<std::string>& extensions, const std::string& callingMethod,
                const platform::FolderItem& folder, platform::Window* window, bool showInvisiblesBox,
                bool multipleSelection);

  // The panel of this request; nil before one was started.
  const platform::Ref<FileOpenPanel>& Panel() const { return OpenDialog; }

 private:
  platform::Ref<FileOpenPanel> OpenDialog;
};

namespace Globals {
// The latest open-panel starter, kept until its panel has answered.
extern platform::Ref<FileFolderDialog> FileDialog;
}  // namespace Globals
