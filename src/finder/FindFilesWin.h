#pragma once
// The Find Files window. (Its criteria and search come with the finder's own work; this
// is its frame.)
#include "platform/Window.h"

class FindFilesWin : public platform::Window {
 public:
  FindFilesWin();
};

// The single finder window: the open one, or a new one.
class FindFilesWin* FindFilesWin();
