#include "platform/ParkedThreads.h"

#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {

namespace {

struct Parking {
  std::mutex mutex;
  std::condition_variable work;
  std::deque<std::pair<uint64_t, std::function<void()>>> bodies;  // each with its number
  uint64_t numbered = 0;
  int parked = 0;  // threads waiting for a body
};

// Never destroyed: parked threads wait on it while the program ends.
Parking& TheParking() {
  static Parking* parking = new Parking;
  return *parking;
}

constexpr auto kParkedFor = std::chrono::seconds(30);

void Park() {
  Parking& p = TheParking();
  std::unique_lock lock(p.mutex);
  for (;;) {
    ++p.parked;
    const bool got = p.work.wait_for(lock, kParkedFor, [&] { return !p.bodies.empty(); });
    --p.parked;
    if (!got) return;
    std::function<void()> body = std::move(p.bodies.front().second);
    p.bodies.pop_front();
    lock.unlock();
    body();
    body = nullptr;  // what it holds goes before the thread parks again
    lock.lock();
  }
}

}  // namespace

void RunParked(std::function<void()> body) {
  Parking& p = TheParking();
  bool start = false;
  uint64_t number = 0;
  {
    std::lock_guard lock(p.mutex);
    number = ++p.numbered;
    p.bodies.emplace_back(number, std::move(body));
    // A body already waiting has a parked thread on its way to it.
    start = p.parked < static_cast<int>(p.bodies.size());
  }
  if (!start) {
    p.work.notify_one();
    return;
  }
  try {
    std::thread(Park).detach();
  } catch (...) {
    // No thread could be had: the body is taken back, unless a thread took it meanwhile.
    std::lock_guard lock(p.mutex);
    for (auto it = p.bodies.begin(); it != p.bodies.end(); ++it)
      if (it->first == number) {
        p.bodies.erase(it);
        throw;
      }
  }
}

}  // namespace platform
