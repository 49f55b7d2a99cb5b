#pragma once
// The application-wide watch on the cancel keys (Ctrl+. and Escape) behind UserCancelled.
namespace platform::detail {

// Installs the watch on the Qt application; the application object does this once.
void WatchCancelKeys();
void StopWatchingCancelKeys();

// Reads the cancel request, forgetting it when it has been seen and its key released.
bool ReadUserCancelled();

}  // namespace platform::detail
