/*
 * Turns each request into a new FileOpenPanel, held in OpenDialog, and marks the application as
 * having a panel pending. The panel clears that mark itself when it ends; StartPanel clears it
 * only when construction throws.
 */
#include "widgets/FileFolderDialog.h"

#include "core/AppServices.h"
#include "core/Guard.h"

namespace {

// A panel that could not be made will never end, so nothing is pending after all.
template <class F>
void StartPanel(F&& make) {
  // Set before make() because the panel begins inside its constructor; setting it afterwards could
  // overwrite the false written by a panel that had already ended.
  App()->FileOpenDialog = true;
  try {
    make();
  } catch (...) {
    App()->FileOpenDialog = false;
    App()->Ignore = false;
    throw;
  }
}

}  // namespace

void FileFolderDialog::OpenFile(const std::string& message, const platform::Array<std::string>& types,
                                const platform::Array<std::string>& extensions,
                                const std::string& callingMethod, const platform::FolderItem& folder,
                                platform::Window* window, bool showInvisiblesBox, bool multipleSelection) {
  Guarded("FileFolderDialog.OpenFile", [&] {
    StartPanel([&] {
      // The old panel is let go only once the new one is built, so a failed request leaves
      // OpenDialog as it was.
      OpenDialog = platform::New<FileOpenPanel>(message, folder, "", types, extensions, callingMethod, window,
                                                showInvisiblesBox, multipleSelection, false);
    });
  });
}

void FileFolderDialog::SelectOpenFolder(const std::string& message, const std::string& callingMethod,
                                        const platform::FolderItem& folder, platform::Window* window,
                                        bool showInvisiblesBox, bool multipleSelection) {
  Guarded("FileFolderDialog.SelectOpenFolder", [&] {
    StartPanel([&] {
      OpenDialog = platform::New<FileOpenPanel>(message, folder, "", callingMethod, window, showInvisiblesBox,
                                                multipleSelection);
    });
  });
}

namespace Globals {
platform::Ref<FileFolderDialog> FileDialog;
}  // namespace Globals
