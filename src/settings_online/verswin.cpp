#include "settings_online/verswin.h"

#include "core/Guard.h"
#include "core/SingleWindow.h"

verswin::verswin() : platform::Window(Frame::MovableModal) {
  SetTitle("Checking for a New Version");
  SetBounds(200, 200, 360, 110);
}

void verswin::CheckVersion() {
  Guarded("verswin.CheckVersion", [&] { Show(); });
}

class verswin* verswin() { return OpenOrMakeWindow<class verswin>(); }
