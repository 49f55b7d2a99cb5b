#include "browser/BrowserWin.h"

#include "core/App.h"
#include "core/BMenu.h"
#include "core/Guard.h"
#include "core/SingleWindow.h"

BrowserWin::BrowserWin() : platform::Window(Frame::Document) {
  SetTitle("Browser");
  SetBounds(80, 80, 600, 420);
  // The program's menu bar sits on each main window.
  BMenu()->InstallOn(*this);
}

void BrowserWin::Event_Open() {
  isFront = true;
  App()->BrowserRef = static_cast<int32_t>(Handle());
}

bool BrowserWin::Event_Close() {
  App()->BrowserRef = 0;
  return false;
}

void BrowserWin::HandleVolumeChange() {
  Guarded("BrowserWin.HandleVolumeChange", [] {
    if (App()->AppClosing) return;
    // The folder chain and the volume pop-up are rebuilt here once the browser lists
    // folders.
  });
}

class BrowserWin* BrowserWin() { return OpenOrMakeWindow<class BrowserWin>(); }
