#pragma once
// The file browser: one folder at a time in a list.
// Not built yet: the list and its commands; this is the window's frame.
#include "platform/FolderItem.h"
#include "platform/Ref.h"
#include "platform/Timer.h"
#include "platform/Window.h"

class BrowserWin : public platform::Window {
 public:
  BrowserWin();

  // True from opening and each activation until the next deactivation.
  bool isFront = false;

  // Brings the browser up to date after a volume was mounted or unmounted; nothing once
  // the application is closing.
  virtual void HandleVolumeChange();

  // While set, the browser's own control events and folder-change notices do nothing;
  // file operations hold it while they run.
  bool BrowserIgnore = false;
  // The folder shown; nil before the first one and in the Computer view.
  platform::FolderItem CurrDirectory;
  // Shows `folder` 200 ms from now, if it still exists then. Only the latest request is
  // kept, so a burst of them ends in one display.
  void ShowDelayedFolder(const platform::FolderItem& folder);

 protected:
  void Event_Open() override;
  bool Event_Close() override;
  void Event_Activate() override { isFront = true; }
  void Event_Deactivate() override { isFront = false; }

 private:
  platform::Ref<platform::Timer> ShowDirTimer;
};

// The single browser window: the open one, or a new one.
class BrowserWin* BrowserWin();
