#include "finder/FileExportWin.h"

FileExportWin::FileExportWin() : platform::Window(Frame::Document) {
  SetTitle("Export File List");
  SetBounds(140, 140, 460, 300);
}
