#pragma once
// What a file's mode bits (FileEntry::Mode, st_mode) say, for code that may not include
// the system's headers.
#include <cstdint>

namespace platform {

bool ModeIsFile(uint32_t mode);    // a regular file
bool ModeIsFolder(uint32_t mode);  // a directory
bool ModeIsLink(uint32_t mode);    // a symbolic link
// Any of the three execute bits set.
bool ModeIsExecutable(uint32_t mode);

}  // namespace platform
