#pragma once
// The system version as a whole number (1049 for 10.4.9), 0 until the start-up checks
// fill it. Read by the error log and the shell wrapper.
#include <cstdint>

namespace Utilities {

inline int32_t SysVers = 0;

}  // namespace Utilities
