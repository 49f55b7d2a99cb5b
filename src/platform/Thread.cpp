/*
 * Runs a thread object's body on a worker and lets that worker hand calls to the GUI thread. Run
 * registers the object; Body calls Event_Run, then clears the state, leaves the registry and posts
 * its reference to the GUI. Stop and pause requests are set under the object's mutex, and one
 * condition variable wakes its sleeps and pauses. OnMain blocks the worker on a shared MainCall
 * until the GUI thread has run it or it is abandoned. Where two locks are held, the registry's is
 * taken first.
 */
#include "platform/Thread.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <thread>
#include <vector>

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/ParkedThreads.h"
#include "platform/detail/CancelKeys.h"
#include "platform/detail/GuiWait.h"

namespace platform {
namespace {

thread_local Thread* t_current = nullptr;

// The threads whose bodies run now, so that quitting can stop and wait for them.
struct Registry {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Thread*> running;
  bool mainLoopGone = false;
};

Registry& Threads() {
  static Registry registry;
  return registry;
}

// One OnMain call handed from a worker to the GUI thread.
struct MainCall {
  std::mutex mutex;
  std::condition_variable finished;
  // Points at the caller's own function, which is sure to live only while OnMain waits, so
  // RunOnGui must not touch it once the call is abandoned.
  const std::function<void()>* work = nullptr;
  bool started = false;
  bool done = false;
  bool abandoned = false;
  std::exception_ptr error;
};

std::vector<std::weak_ptr<MainCall>>& PendingCalls() {
  static std::vector<std::weak_ptr<MainCall>> calls;  // guarded by Threads().mutex
  return calls;
}

std::atomic<uint64_t>& HandOffs() {
  static std::atomic<uint64_t> count{0};
  return count;
}

void RunOnGui(const std::shared_ptr<MainCall>& call) {
  {
    std::lock_guard lock(call->mutex);
    // This test and the setting of started share one lock with AbandonMainThreadCalls, so a call
    // is either run or abandoned, not both.
    if (call->abandoned) return;
    call->started = true;
  }
  try {
    (*call->work)();
  } catch (...) {
    // Written without the lock, since the waiter reads it only after seeing done, which is set
    // under the lock below.
    call->error = std::current_exception();
  }
  std::lock_guard lock(call->mutex);
  call->done = true;
  call->finished.notify_all();
}

void ReportOnGui(std::shared_ptr<RuntimeException> error) {
  auto deliver = [error] {
    if (auto* app = Application::Instance()) {
      app->DeliverUnhandledException(*error);
    } else {
      std::cerr << "Unhandled exception in a thread: " << error->ClassName() << ": "
                << error->Message << std::endl;
    }
  };
  if (!detail::PostToGui(deliver)) deliver();
}

}  // namespace

Thread::Thread() = default;
Thread::~Thread() = default;

void Thread::Run() {
  auto self = weak_from_this().lock();
  if (!self) throw RuntimeException("a Thread must be held by a Ref to run");
  {
    std::lock_guard lock(mutex_);
    if (running_) throw ThreadAlreadyRunningException("the thread is already running");
    running_ = true;
    state_ = Running;
    pauseRequested_ = false;
    // A Kill made before Run is forgotten here.
    stop_ = false;
  }
  {
    auto& reg = Threads();
    std::lock_guard lock(reg.mutex);
    reg.running.push_back(this);
  }
  try {
    // The closure moves its reference into Body, which passes it on to the GUI thread at the end.
    // If RunParked throws, the catch below takes back the registration and the running state.
    RunParked([self]() mutable { self->Body(std::move(self)); });
  } catch (...) {
    {
      auto& reg = Threads();
      std::lock_guard lock(reg.mutex);
      std::erase(reg.running, this);
    }
    std::lock_guard lock(mutex_);
    running_ = false;
    state_ = NotRunning;
    throw;
  }
}

void Thread::Body(std::shared_ptr<Thread> self) {
  t_current = this;
  try {
    Event_Run();
  } catch (const ThreadEndException&) {
  } catch (const EndException&) {
  } catch (...) {
    ReportOnGui(CurrentException());
  }
  // The worker may be parked and used for another Thread, so it must not go on naming this one.
  t_current = nullptr;
  {
    std::lock_guard lock(mutex_);
    running_ = false;
    state_ = NotRunning;
    changed_.notify_all();
  }
  {
    auto& reg = Threads();
    std::lock_guard lock(reg.mutex);
    std::erase(reg.running, this);
    reg.changed.notify_all();
  }
  detail::WakeGui();
  // The last reference may be ours; let the object die on the GUI thread, where the
  // program's objects expect to be destroyed.
  detail::PostToGui([last = std::move(self)] {});
}

void Thread::Suspend() {
  std::unique_lock lock(mutex_);
  if (!running_) return;
  pauseRequested_ = true;
  if (Current() == this) PauseIfAsked(lock);
}

void Thread::Resume() {
  std::lock_guard lock(mutex_);
  pauseRequested_ = false;
  changed_.notify_all();
}

void Thread::PauseIfAsked(std::unique_lock<std::mutex>& lock) {
  // A stop request outranks a pause: a killed thread does not start to wait here.
  if (!pauseRequested_ || stop_) return;
  ThreadState before = state_;
  state_ = Suspended;
  changed_.wait(lock, [this] { return !pauseRequested_ || stop_; });
  state_ = before;
}

void Thread::Sleep(int32_t milliseconds) {
  if (Current() != this || milliseconds <= 0) return;
  std::unique_lock lock(mutex_);
  ThreadState before = state_;
  state_ = Sleeping;
  // The predicate looks at stop_ alone, so a Resume, which notifies the same variable, does not
  // end the sleep early.
  changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stop_.load(); });
  state_ = before;
}

void Thread::Kill() {
  std::lock_guard lock(mutex_);
  stop_ = true;
  changed_.notify_all();
}

Thread::ThreadState Thread::State() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void Thread::SetState(ThreadState state) {
  std::lock_guard lock(mutex_);
  if (running_) state_ = state;
}

bool Thread::ShouldStop() const { return stop_; }

void Thread::CheckStop() {
  {
    std::unique_lock lock(mutex_);
    // The pause comes before the stop test, so a Kill that ends the pause raises the exception in
    // this same call.
    if (Current() == this) PauseIfAsked(lock);
  }
  if (stop_) throw ThreadEndException("the thread was asked to stop");
}

Thread* Thread::Current() { return t_current; }

void Thread::OnMain(const std::function<void()>& work) {
  if (detail::OnGuiThread()) {
    work();
    return;
  }
  HandOffs().fetch_add(1, std::memory_order_relaxed);
  auto call = std::make_shared<MainCall>();
  call->work = &work;
  {
    auto& reg = Threads();
    std::lock_guard lock(reg.mutex);
    // The flag is read and the call listed under one lock, so AbandonMainThreadCalls either finds
    // the call in the list or has already set the flag. Otherwise a worker could wait for a loop
    // that has ended.
    if (reg.mainLoopGone) throw ThreadEndException("the application has ended");
    auto& pending = PendingCalls();
    std::erase_if(pending, [](const auto& w) { return w.expired(); });
    pending.push_back(call);
  }
  if (!detail::PostToGui([call] { RunOnGui(call); })) {
    throw ThreadEndException("there is no application to run the call");
  }
  Thread* self = Current();
  ThreadState before = Running;
  if (self) {
    before = self->State();
    self->SetState(Waiting);
  }
  std::unique_lock lock(call->mutex);
  // Kill does not end this wait, because the GUI thread may still be using work, which belongs to
  // the caller.
  call->finished.wait(lock, [&] { return call->done || call->abandoned; });
  if (self) self->SetState(before);
  if (call->abandoned) throw ThreadEndException("the application has ended");
  if (call->error) std::rethrow_exception(call->error);
}

uint64_t Thread::HandOffCount() { return HandOffs().load(std::memory_order_relaxed); }

void Thread::KillAll() {
  auto& reg = Threads();
  std::lock_guard lock(reg.mutex);
  // The raw pointers are valid under this lock, because Body removes its own before it gives up
  // its reference.
  for (Thread* t : reg.running) t->Kill();
}

bool Thread::StopAll(std::chrono::milliseconds timeout) {
  auto& reg = Threads();
  KillAll();
  auto none = [&reg] {
    std::lock_guard lock(reg.mutex);
    return reg.running.empty();
  };
  // No lock is held here, because none takes the registry's mutex itself and the bodies need it to
  // leave. The second none() catches a body that ended just as the time ran out.
  if (detail::HaveApplication() && detail::OnGuiThread()) return detail::WaitOnGui(none, timeout) || none();
  std::unique_lock lock(reg.mutex);
  return reg.changed.wait_for(lock, timeout, [&reg] { return reg.running.empty(); });
}

void Thread::AbandonMainThreadCalls() {
  auto& reg = Threads();
  std::lock_guard lock(reg.mutex);
  reg.mainLoopGone = true;
  for (auto& weak : PendingCalls()) {
    auto call = weak.lock();
    if (!call) continue;
    std::lock_guard callLock(call->mutex);
    // A call already running on the GUI thread is finished there; only the waiting ones go.
    if (call->started) continue;
    call->abandoned = true;
    call->finished.notify_all();
  }
  PendingCalls().clear();
}

void Thread::AcceptMainThreadCalls() {
  auto& reg = Threads();
  std::lock_guard lock(reg.mutex);
  reg.mainLoopGone = false;
}

int Thread::RunningCount() {
  auto& reg = Threads();
  std::lock_guard lock(reg.mutex);
  return static_cast<int>(reg.running.size());
}

CancelScope::CancelScope() : start_(detail::CancelPresses()) {
  // The keys are watched from the first operation that waits for them on, also where no
  // application object has started the watch.
  if (detail::OnGuiThread()) detail::WatchCancelKeys();
}

// With 3 presses counted at construction, a fourth makes 4 > 3 true.
bool CancelScope::UserCancelled() const { return detail::CancelPresses() > start_; }

}  // namespace platform
