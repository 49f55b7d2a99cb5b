#pragma once
// The update-check frequency pop-up of the preferences window: "On launch", "Every 24
// hours", "Every week", "Never". It fills itself when made and stores every choice through
// the application object; a stored value outside the four is put back to "On launch".
#include "platform/PopupMenu.h"

class UpdateCheckPopupMenu : public platform::PopupMenu {
 public:
  UpdateCheckPopupMenu(platform::Window& window, int32_t left, int32_t top, int32_t width, int32_t height);

  void Event_Change() override;

 private:
  void Fill();
};
