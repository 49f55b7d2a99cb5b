#pragma once
// The window that exports a folder's file list to a text file.
// Not built yet: its choices and the export itself; this is the window's frame.
#include "platform/Window.h"

class FileExportWin : public platform::Window {
 public:
  FileExportWin();
};
