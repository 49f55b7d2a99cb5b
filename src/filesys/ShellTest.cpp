#include "filesys/ShellTest.h"

#include "filesys/OSXFileInfo.h"

namespace ShellTest {

bool ShellTest(OSXFileInfo& info) {
  try {
    info.Execute("whoami");
    // A command that ran but failed says nothing good about running commands.
    return info.ErrorCode == 0;
  } catch (...) {
    return false;
  }
}

}  // namespace ShellTest
