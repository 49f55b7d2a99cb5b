#pragma once
// The shell wrapper for one item: its permissions, owner and group, and commands run on
// its behalf.
// Not built yet: its queries; this is the wrapper.
#include "platform/Shell.h"

class OSXFileInfo : public platform::Shell {
 public:
  explicit OSXFileInfo(bool noInterface) : NoInterface(noInterface) {}

  // Run without asking the user anything.
  bool NoInterface;
};
