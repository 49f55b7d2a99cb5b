#include "app/App.h"
#include "core/Guard.h"

// The desktop finds a program's help through its own documentation; there is no help book
// to register, so registration cannot fail.
bool App::RegisterHelp() {
  return Guarded("App.RegisterHelp", [] { return true; });
}
