#include "settings_online/prefsWin.h"

#include "core/SingleWindow.h"

prefsWin::prefsWin() : platform::Window(Frame::Document, true) {
  SetTitle("Tallowfen Preferences");
  SetBounds(160, 100, 520, 400);
  tp = Add<platform::TabPanel>(std::vector<std::string>{"General", "Launcher", "Browser"}, 12, 12, 496, 376);
  tp->Name = "tp";
}

void prefsWin::init(int32_t page) { tp->SetValue(page); }

class prefsWin* prefsWin() { return OpenOrMakeWindow<class prefsWin>(); }
