#pragma once
// The GUI thread's stalls while a benchmark's work runs: a 1 ms timer on the GUI thread
// and the longest gap between two of its turns, less its period. That is how long the
// event loop was kept from a key press or a paint, to within a millisecond (a 10 ms
// timer's lateness can miss up to 10 ms of a stall).
//
// With TALLOWFEN_BENCH_STALL_WHY=<ms> every gap longer than that is printed with the
// events that started in it and how long each held the loop, as a first look at what to
// slice: the receiver's class, and for a timer or a queued call its kind.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMetaEnum>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace benchstall {

// Notes the start of every event the application delivers, to tell a gap's events.
class EventLog : public QObject {
 public:
  struct Entry {
    qint64 at;
    int type;
    std::string receiver;
  };
  explicit EventLog(const QElapsedTimer& clock) : clock_(clock) {}
  bool eventFilter(QObject* receiver, QEvent* e) override {
    if (entries_.size() < 200000)
      entries_.push_back({clock_.nsecsElapsed(), static_cast<int>(e->type()),
                          receiver ? receiver->metaObject()->className() : "?"});
    return false;
  }
  // The events that started between `from` and `to`, each with the time until the next.
  void Print(qint64 from, qint64 to) {
    for (size_t i = 0; i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      if (e.at < from || e.at > to) continue;
      const qint64 next = i + 1 < entries_.size() ? entries_[i + 1].at : to;
      const double ms = (next - e.at) / 1e6;
      if (ms < 1.0) continue;
      const char* name = QMetaEnum::fromType<QEvent::Type>().valueToKey(e.type);
      std::printf("      %s to %s held %.1f ms\n", name ? name : std::to_string(e.type).c_str(), e.receiver.c_str(), ms);
    }
  }
  void Forget() { entries_.clear(); }

 private:
  const QElapsedTimer& clock_;
  std::vector<Entry> entries_;
};

class Probe {
 public:
  Probe() {
    if (const char* why = std::getenv("TALLOWFEN_BENCH_STALL_WHY")) whyMs_ = std::atof(why);
    clock_.start();
    if (whyMs_ > 0) {
      log_ = std::make_unique<EventLog>(clock_);
      QCoreApplication::instance()->installEventFilter(log_.get());
    }
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
    last_ = clock_.nsecsElapsed();
  }
  ~Probe() {
    if (log_) QCoreApplication::instance()->removeEventFilter(log_.get());
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  // Ends the probe: the longest stall it saw, in milliseconds.
  double Stop() {
    Tick();
    timer_.stop();
    return worst_;
  }

 private:
  void Tick() {
    const qint64 now = clock_.nsecsElapsed();
    const double gap = std::max((now - last_) / 1e6 - 1.0, 0.0);
    worst_ = std::max(worst_, gap);
    if (log_ && gap > whyMs_) {
      std::printf("    stall of %.1f ms:\n", gap);
      log_->Print(last_, now);
    }
    if (log_) log_->Forget();
    last_ = now;
  }

  QElapsedTimer clock_;
  QTimer timer_;
  qint64 last_ = 0;
  double worst_ = 0;
  double whyMs_ = 0;
  std::unique_ptr<EventLog> log_;
};

// Runs `start` on the GUI thread, then the event loop until `done` holds and 30 ms
// more (a stall at the very end is one too); the longest stall meanwhile, in ms.
inline double WorstStall(const std::function<void()>& start, const std::function<bool()>& done) {
  Probe probe;
  start();
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  QElapsedTimer after;
  after.start();
  while (after.elapsed() < 30) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  return probe.Stop();
}

// The longest stall of an idle event loop for `ms`: what the machine itself costs (other
// processes taking the processor), the floor under every figure of the same run.
inline double IdleStall(int ms) {
  QElapsedTimer clock;
  return WorstStall([&] { clock.start(); }, [&] { return clock.elapsed() >= ms; });
}

}  // namespace benchstall
