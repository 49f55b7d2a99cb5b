/*
 * Counts permits under one mutex but waits in two ways. A worker sleeps on the condition variable,
 * while the GUI thread retries TrySignal inside WaitOnGui, so Release has to wake both kinds of
 * waiter.
 */
#include "platform/Semaphore.h"

#include <chrono>

#include "platform/Exceptions.h"
#include "platform/Thread.h"
#include "platform/detail/GuiWait.h"
#include "platform/detail/ThreadStateScope.h"

namespace platform {

Semaphore::Semaphore(int32_t permits) : permits_(permits) {}

// The caller must hold mutex_, so that the test and the decrement are one step.
bool Semaphore::TakeLocked() {
  if (permits_ <= 0) return false;
  --permits_;
  return true;
}

bool Semaphore::TrySignal() {
  std::lock_guard lock(mutex_);
  return TakeLocked();
}

void Semaphore::Signal() {
  if (TrySignal()) return;
  if (detail::HaveApplication() && detail::OnGuiThread()) {
    detail::WaitOnGui([this] { return TrySignal(); });
    return;
  }
  WaitOnWorker();
}

void Semaphore::WaitOnWorker() {
  detail::ThreadStateScope waiting(Thread::Waiting);
  Thread* self = Thread::Current();
  std::unique_lock lock(mutex_);
  // Kill has no handle on this wait, so look at the stop flag now and then.
  while (!TakeLocked()) {
    if (self && self->ShouldStop()) throw ThreadEndException("the thread was asked to stop");
    freed_.wait_for(lock, std::chrono::milliseconds(50));
  }
}

void Semaphore::Release() {
  {
    std::lock_guard lock(mutex_);
    ++permits_;
  }
  freed_.notify_one();
  // A waiter on the GUI thread is not on freed_, so notify_one cannot reach it.
  detail::WakeGui();
}

}  // namespace platform
