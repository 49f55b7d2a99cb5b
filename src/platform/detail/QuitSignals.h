#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a call on the GUI thread's event loop, through a
// pipe written by an async-signal-safe handler. The handler also notes who sent the first
// of them, the sending process and its command line, read while the sender most likely
// still runs; the call gets that as a line to print. One watch at a time; it puts the
// previous handlers back when it goes.
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace platform::detail {

class QuitSignals {
 public:
  // `onSignal` is given the line that says which signal came and from whom, for the first
  // signal; empty for those after it.
  explicit QuitSignals(std::function<void(const std::string& why)> onSignal);
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // Whether a quit signal has come to this process, handled yet or not; async-signal-safe.
  static bool Arrived();
  // A sender's command line as one printable line: `cmdline` (the bytes of its /proc
  // cmdline, maybe cut short) with its arguments apart by blanks, and a question mark for
  // each byte that would not print.
  static std::string CommandText(const std::string& cmdline);

 private:
  void Drain();

  std::function<void(const std::string&)> onSignal_;
  int readFd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  bool told_ = false;
};

}  // namespace platform::detail
