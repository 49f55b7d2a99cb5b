#pragma once
// The About window: the program's picture, the version at the top right and two lines
// of credits near the bottom. One shared window; File > Close or its close box ends it,
// and the next About command makes a new one.
#include "platform/StaticText.h"
#include "widgets/WinCheckWin.h"

class About : public WinCheckWin {
 public:
  About();
  ~About() override;

  // Fills in the version line and shows the window.
  void Init();

  platform::StaticText* vst;
  platform::StaticText* st;

  void Event_EnableMenuItems() override;

 protected:
  void Event_Paint(platform::Graphics& g) override;

 private:
  void AddMenuHandlers();
  bool _FileClose_Action();
};

// The About window that is open, or a new one.
class About* About();
