#pragma once
// The application-wide watch on the cancel keys (Ctrl+. and Escape) behind CancelScope.
#include <cstdint>

namespace platform::detail {

// Installs the watch on the Qt application; the application object does this once.
void WatchCancelKeys();
void StopWatchingCancelKeys();

// How many presses of a cancel key the watch has seen so far. Any thread.
uint64_t CancelPresses();

}  // namespace platform::detail
