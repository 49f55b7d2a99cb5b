#pragma once
// A worker thread of the program: Run starts Event_Run on a thread of its own. Stopping is
// cooperative: Kill asks, and the body looks at ShouldStop or calls CheckStop (which ends
// the body with ThreadEndException). Whatever a body needs done to a window it hands to the
// GUI thread with OnMain. An exception escaping the body reaches the application's
// unhandled-exception event on the GUI thread; ThreadEndException and EndException end the
// body quietly.
//
// Ownership: a thread is held by a Ref (New<MyThread>()); Run raises RuntimeException
// otherwise. While it runs the thread keeps itself alive, so dropping the last Ref of a
// running thread is safe; the thread object is released on the GUI thread once its body
// has ended.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

namespace detail {
class ThreadStateScope;
}

class Thread : public std::enable_shared_from_this<Thread> {
 public:
  // The thread's states, with the framework's values.
  enum ThreadState : int32_t { Running = 0, Waiting = 1, Suspended = 2, Sleeping = 3, NotRunning = 4 };

  Thread();
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts the body on a worker thread (a parked one when there is one, see
  // ParkedThreads.h). Raises ThreadAlreadyRunningException while the
  // body of an earlier Run is still going.
  void Run();
  // Pauses the thread: called by the thread itself it returns after Resume (or Kill); called
  // from elsewhere the thread pauses at its next CheckStop or Sleep.
  void Suspend();
  void Resume();
  // Sleeps the calling thread, when that is this thread, for `milliseconds`; Kill cuts the
  // sleep short. Called from any other thread it does nothing.
  void Sleep(int32_t milliseconds);
  // Asks the body to end: ShouldStop reports true from now on and CheckStop raises
  // ThreadEndException. A pause or sleep of the thread ends at once.
  void Kill();

  ThreadState State() const;
  // Accepted for the framework's sake; the operating system schedules our threads.
  int32_t Priority = 5;

  bool ShouldStop() const;
  // Raises ThreadEndException once Kill was called; waits here while the thread is paused.
  void CheckStop();

  // Runs `work` on the GUI thread and returns when it has run. An exception inside `work`
  // is raised again in the caller. Called on the GUI thread it simply runs `work`. Once the
  // application's event loop has ended, a worker's call raises ThreadEndException instead.
  static void OnMain(const std::function<void()>& work);
  // How many OnMain calls of workers have been handed to the GUI thread so far in this
  // process (calls made on the GUI thread itself are not hand-offs). For the tests and
  // benchmarks that check that work crosses over in batches.
  static uint64_t HandOffCount();

  // The platform Thread whose body the calling thread runs, or nullptr.
  static Thread* Current();

  // Kill for every running thread.
  static void KillAll();
  // For the application at quit: Kill every running thread and wait at most `timeout`
  // for their bodies to end. Returns whether all ended. On the GUI thread the wait lets
  // posted work (OnMain calls) go on.
  static bool StopAll(std::chrono::milliseconds timeout);
  // For the application once its event loop has ended: OnMain calls that cannot run any
  // more raise ThreadEndException in their workers.
  static void AbandonMainThreadCalls();
  // For a new application object: OnMain calls run again.
  static void AcceptMainThreadCalls();
  // Number of platform threads whose body is running now.
  static int RunningCount();

 protected:
  // The thread's body.
  virtual void Event_Run() {}

 private:
  friend class detail::ThreadStateScope;
  void Body(std::shared_ptr<Thread> self);
  void PauseIfAsked(std::unique_lock<std::mutex>& lock);
  void SetState(ThreadState state);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<bool> stop_{false};
  bool running_ = false;
  bool pauseRequested_ = false;
  ThreadState state_ = NotRunning;
};

// The user's cancel request for one operation: true once Ctrl+. or Escape has been
// pressed in any window of the application since the scope was made. A press made before
// (to close a completion list, long ago) cancels nothing; once cancelled, the scope stays
// so, and every level of a nested walk sees the one press. Make it when the operation
// starts (on the GUI thread, before any press the user means for it can come); ask it
// from any thread.
class CancelScope {
 public:
  CancelScope();
  bool UserCancelled() const;

 private:
  uint64_t start_;
};

}  // namespace platform
