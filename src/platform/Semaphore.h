#pragma once
// A counting semaphore shared by the GUI thread and workers. Signal takes a permit,
// waiting while none is free; Release gives one back. A wait on the GUI thread runs
// posted work, OnMain calls of workers and timers meanwhile (clicks and keys wait until
// it ends), so a worker that holds the permit and calls OnMain cannot deadlock it. A wait
// on a worker blocks that worker; a worker that is killed while waiting leaves the wait
// with ThreadEndException.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

class Semaphore {
 public:
  explicit Semaphore(int32_t permits = 1);
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  void Signal();
  void Release();
  // Takes a permit when one is free, without waiting.
  bool TrySignal();

 private:
  bool TakeLocked();
  void WaitOnWorker();

  std::mutex mutex_;
  std::condition_variable freed_;
  int32_t permits_;
};

}  // namespace platform
