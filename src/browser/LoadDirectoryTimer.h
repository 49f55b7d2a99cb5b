#pragma once
// The browser's deferred display: shows its folder once, 200 ms after it was made, if the
// folder still exists and a browser window is open. The browser keeps only the latest
// one, so a burst of requests ends in one display of the folder asked for last.
#include "platform/FolderItem.h"
#include "platform/Timer.h"

class LoadDirectoryTimer : public platform::Timer {
 public:
  explicit LoadDirectoryTimer(const platform::FolderItem& folder);
  void Event_Action() override;

 private:
  void init(const platform::FolderItem& folder);
  platform::FolderItem item;
};
