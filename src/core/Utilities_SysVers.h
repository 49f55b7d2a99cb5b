#pragma once
// The system we run on as a number and the time-zone offset as text. The number is the
// kernel's version, major times 100 plus minor (601 for Linux 6.1), 0 until the
// start-up checks fill it; the error log and the shell wrapper read it.
#include <cstdint>
#include <string>

namespace platform {
class Date;
}

namespace Utilities {

inline int32_t SysVers = 0;

// Fills SysVers from the running kernel; leaves it as it was when the kernel's version
// cannot be read.
void GetSystemVersion();

// The offset from GMT of `date` as " +1:00", " -3:30", " +5:45"; "" for no date.
std::string GMTOffsetWithFormat(const platform::Date* date);
// The same for an offset in hours east of GMT.
std::string GMTOffsetText(double hours);

}  // namespace Utilities
