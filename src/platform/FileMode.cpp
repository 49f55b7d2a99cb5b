/*
 * Plain bit tests on a mode value; a folder with a search bit set also counts as executable.
 */
#include "platform/FileMode.h"

#include <sys/stat.h>

namespace platform {

bool ModeIsFile(uint32_t mode) { return S_ISREG(mode); }
bool ModeIsFolder(uint32_t mode) { return S_ISDIR(mode); }
bool ModeIsLink(uint32_t mode) { return S_ISLNK(mode); }
bool ModeIsExecutable(uint32_t mode) { return (mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0; }

}  // namespace platform
