// The browser's deferred folder display.
#include "browser/BrowserWin.h"

void BrowserWin::ShowDelayedFolder(const platform::FolderItem& folder) {
  auto timer = platform::New<platform::Timer>();
  timer->Action = [this, folder] {
    // Not built yet: the listing itself. Until then showing a folder means making it the
    // current one.
    if (!folder.IsNil() && folder.Exists() && !Closed()) CurrDirectory = folder;
  };
  timer->Period = 200;
  timer->Mode = platform::Timer::ModeSingle;
  ShowDirTimer = timer;  // drops the request made before
}
