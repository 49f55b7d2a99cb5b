#pragma once
// The window that exports a folder's file list to a text file. (Its choices and the
// export itself come with the export's own work; this is its frame.)
#include "platform/Window.h"

class FileExportWin : public platform::Window {
 public:
  FileExportWin();
};
