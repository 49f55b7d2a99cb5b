#include "finder/FindFilesWin.h"

#include "core/SingleWindow.h"

FindFilesWin::FindFilesWin() : platform::Window(Frame::Document) {
  SetTitle("Find Files");
  SetBounds(160, 160, 480, 360);
}

class FindFilesWin* FindFilesWin() { return OpenOrMakeWindow<class FindFilesWin>(); }
