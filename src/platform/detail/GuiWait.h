#pragma once
// Waiting on the GUI thread without freezing it: posted work, OnMain calls and timers go
// on while the wait lasts; clicks and keys stay queued until it ends.
#include <chrono>
#include <functional>

namespace platform::detail {

// True on the thread that runs the Qt application (or when there is no application yet,
// since nothing else could then be the GUI thread).
bool OnGuiThread();
bool HaveApplication();

// Runs events other than user input until `done()` is true, or until `timeout` has passed
// when one is given. Returns whether `done()` became true. Only on the GUI thread.
bool WaitOnGui(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(-1));

// How many WaitOnGui calls are in progress on the GUI thread now.
int GuiWaitDepth();

// Makes a WaitOnGui in progress look at its condition again; callable from any thread.
void WakeGui();

// Runs `work` on the GUI thread's event loop soon; callable from any thread. Returns false
// (and drops `work`) when there is no application to run it.
bool PostToGui(std::function<void()> work);

}  // namespace platform::detail
