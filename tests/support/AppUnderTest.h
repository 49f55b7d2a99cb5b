#pragma once
// The application object for a test, made as the program makes it, with a name of its own
// on its command line.
#include "app/App.h"

namespace testsupport {

inline void CreateApp() {
  static int argc = 1;
  static char name[] = "tallowfen";
  static char* argv[] = {name, nullptr};
  App::_Create(argc, argv);
}

}  // namespace testsupport
