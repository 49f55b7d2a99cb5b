/*
 * Looks the path up afresh on each call, links followed; one that cannot be examined, such as a
 * dangling link, gives false.
 */
#include "platform/ProgramTrust.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool OwnedByUser(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && st.st_uid == ::geteuid();
}

bool ExecutableByUser(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace platform
