#pragma once
// The one boundary between Qt and the program's code. Every event, timer action,
// notification and thread body runs through Dispatch, which catches whatever escapes it
// and hands it to the application's unhandled-exception event, so that no exception ever
// crosses into Qt.
#include <functional>

namespace platform {

void Dispatch(const std::function<void()>& body) noexcept;

}  // namespace platform
