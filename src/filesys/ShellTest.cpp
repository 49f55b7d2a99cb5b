#include "filesys/ShellTest.h"

#include "filesys/OSXFileInfo.h"

namespace ShellTest {

bool ShellTest(OSXFileInfo& info) {
  try {
    info.Execute("whoami");
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace ShellTest
