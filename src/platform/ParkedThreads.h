#pragma once
// Bodies run on threads of the operating system that wait, parked, between one body and
// the next. On a busy machine a new thread waits for its first turn for milliseconds,
// while a parked one is woken at once; a worker that the user waits for (a folder
// listing, its helpers) starts without that delay. A thread left parked for half a
// minute ends.
#include <functional>

namespace platform {

// Runs `body` on a parked thread, or on a new one when none is free. The body must not
// let an exception escape.
void RunParked(std::function<void()> body);

}  // namespace platform
