#pragma once
// While alive, marks the calling platform thread (if it is one) as being in `state`, then
// puts back the state it had. The layer's blocking waits use it so that State() tells a
// waiting thread from a running one.
#include "platform/Thread.h"

namespace platform::detail {

class ThreadStateScope {
 public:
  explicit ThreadStateScope(Thread::ThreadState state) : thread_(Thread::Current()) {
    if (!thread_) return;
    previous_ = thread_->State();
    thread_->SetState(state);
  }
  ~ThreadStateScope() {
    if (thread_) thread_->SetState(previous_);
  }
  ThreadStateScope(const ThreadStateScope&) = delete;
  ThreadStateScope& operator=(const ThreadStateScope&) = delete;

 private:
  Thread* thread_;
  Thread::ThreadState previous_ = Thread::Running;
};

}  // namespace platform::detail
