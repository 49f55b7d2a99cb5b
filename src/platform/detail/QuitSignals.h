#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a call on the GUI thread's event loop, through a
// pipe written by an async-signal-safe handler. One watch at a time; it puts the previous
// handlers back when it goes.
#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform::detail {

class QuitSignals {
 public:
  explicit QuitSignals(std::function<void()> onSignal);
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // Whether a quit signal has come to this process, handled yet or not; async-signal-safe.
  static bool Arrived();

 private:
  void Drain();

  std::function<void()> onSignal_;
  int readFd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform::detail
