// Timers, worker threads, OnMain and the semaphore, all meeting on the GUI thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/Timing.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/Semaphore.h"
#include "platform/Thread.h"
#include "platform/Timer.h"

using namespace platform;

namespace {

int g_argc = 1;
char g_arg0[] = "tests";
char* g_argv[] = {g_arg0, nullptr};

bool OnGui() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// Records what reaches the unhandled-exception event, and on which thread.
class RecordingApp : public Application {
 public:
  RecordingApp() : Application(g_argc, g_argv) {}
  struct Seen {
    std::string className, message;
    bool onGui;
  };
  std::vector<Seen> seen;

 protected:
  bool Event_UnhandledException(RuntimeException& error) override {
    seen.push_back({error.ClassName(), error.Message, OnGui()});
    return true;
  }
};

// A thread whose body is a function, so each test writes only what it needs.
class FnThread : public Thread {
 public:
  explicit FnThread(std::function<void(FnThread&)> body) : body_(std::move(body)) {}

 protected:
  void Event_Run() override { body_(*this); }

 private:
  std::function<void(FnThread&)> body_;
};

Ref<FnThread> Start(std::function<void(FnThread&)> body) {
  auto t = New<FnThread>(std::move(body));
  t->Run();
  return t;
}

bool WaitFor(const std::function<bool()>& done, int ms = 5000) { return testsupport::WaitUntil(done, ms); }

// Fails the test (instead of hanging it) when the GUI thread stays stuck.
class Watchdog {
 public:
  explicit Watchdog(int seconds) : thread_([this, seconds] {
    std::unique_lock lock(mutex_);
    if (!cv_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
      fprintf(stderr, "deadlock: the GUI thread did not come back\n");
      std::abort();
    }
  }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace

TEST(Timer, SingleFiresOnceAndTurnsItselfOff) {
  Timer t;
  int fired = 0;
  int modeSeen = -1;
  t.Action = [&] {
    ++fired;
    modeSeen = t.Mode;
  };
  t.Period = 10;
  t.Mode = Timer::ModeSingle;
  ASSERT_TRUE(testsupport::WaitUntil([&] { return fired > 0; }));
  testsupport::LetTimePass(100);  // ten periods more: no second firing
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(modeSeen, Timer::ModeOff);
  EXPECT_EQ(t.Mode, Timer::ModeOff);
  EXPECT_EQ(t.Period, 10);
}

TEST(Timer, MultipleRepeatsUntilTurnedOffFromItsAction) {
  Timer t;
  int fired = 0;
  t.Period = 5;
  t.Action = [&] {
    if (++fired == 3) t.Mode = Timer::ModeOff;
  };
  t.Mode = Timer::ModeMultiple;
  ASSERT_TRUE(testsupport::WaitUntil([&] { return fired >= 3; }));
  testsupport::LetTimePass(50);
  EXPECT_EQ(fired, 3);
}

TEST(Timer, ResetAndNewPeriodStartTheCountdownAgain) {
  for (bool byPeriod : {false, true}) {
    Timer t;
    QElapsedTimer clock;
    qint64 restartedAt = -1, firedAt = -1;
    t.Action = [&] { firedAt = clock.elapsed(); };
    clock.start();
    // A period long against the wait before the restart, so that a slow machine does not
    // see the first countdown end before it is restarted.
    const int period = testsupport::Scaled(1000);
    t.Period = period;
    t.Mode = Timer::ModeSingle;
    testsupport::LetTimePass(100);
    ASSERT_LT(firedAt, 0) << "the machine is too slow for this test; raise TALLOWFEN_TEST_TIME_FACTOR";
    restartedAt = clock.elapsed();
    if (byPeriod) t.Period = period;
    else t.Reset();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return firedAt >= 0; }, 10000));
    EXPECT_GE(firedAt - restartedAt, period * 9 / 10) << (byPeriod ? "Period" : "Reset");
  }
}

TEST(Timer, SubclassActionAndTicksThatNeverOverlap) {
  // The action runs a nested event loop longer than the period, as a modal dialog would.
  class Slow : public Timer {
   public:
    int depth = 0, maxDepth = 0, fired = 0;

   protected:
    void Event_Action() override {
      ++fired;
      maxDepth = std::max(maxDepth, ++depth);
      QEventLoop loop;
      QTimer::singleShot(40, &loop, &QEventLoop::quit);
      loop.exec();
      --depth;
    }
  } t;
  t.Period = 5;
  t.Mode = Timer::ModeMultiple;
  ASSERT_TRUE(testsupport::WaitUntil([&] { return t.fired >= 2; }));
  t.Mode = Timer::ModeOff;
  EXPECT_GE(t.fired, 2);
  EXPECT_EQ(t.maxDepth, 1);
}

TEST(Timer, MayBeDestroyedFromItsOwnAction) {
  auto holder = std::make_shared<Ref<Timer>>(New<Timer>());
  int fired = 0;
  (*holder)->Action = [&fired, holder] {
    ++fired;
    *holder = nullptr;  // the last reference goes while the action runs
  };
  (*holder)->Period = 5;
  (*holder)->Mode = Timer::ModeMultiple;
  holder.reset();  // only the action's copy of the holder is left
  EXPECT_TRUE(WaitFor([&] { return fired > 0; }));
  testsupport::LetTimePass(50);
  EXPECT_EQ(fired, 1);
}

TEST(Semaphore, GuiWaitKeepsTimersAndOnMainGoingWhileAThreadHoldsThePermit) {
  RecordingApp app;
  Watchdog watchdog(20);
  Semaphore sem(1);
  std::atomic<int> ticks{0};
  Timer timer;
  timer.Period = 10;
  timer.Action = [&] { ++ticks; };
  timer.Mode = Timer::ModeMultiple;

  std::atomic<bool> holding{false};
  int mainCalls = 0;
  bool allOnGui = true;
  auto worker = Start([&](FnThread&) {
    sem.Signal();
    holding = true;
    for (int i = 0; i < 5; ++i) {
      Thread::OnMain([&] {
        ++mainCalls;
        allOnGui = allOnGui && OnGui();
      });
    }
    // Give the permit back only once timers have been seen firing during the GUI's wait.
    while (ticks < 5) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    sem.Release();
  });
  ASSERT_TRUE(WaitFor([&] { return holding.load(); }));
  int ticksBefore = ticks;
  sem.Signal();  // waits on the GUI thread until the worker releases
  EXPECT_EQ(mainCalls, 5);
  EXPECT_TRUE(allOnGui);
  EXPECT_GE(ticks - ticksBefore, 1);
  EXPECT_FALSE(sem.TrySignal());
  sem.Release();
  EXPECT_TRUE(sem.TrySignal());
  EXPECT_TRUE(WaitFor([&] { return worker->State() == Thread::NotRunning; }));
  EXPECT_TRUE(app.seen.empty());
}

TEST(Semaphore, BlocksAWorkerUntilReleasedAndLetsAKilledWorkerGo) {
  RecordingApp app;
  Semaphore sem(0);
  std::atomic<int> got{0};
  auto waiter = Start([&](FnThread&) {
    sem.Signal();
    ++got;
    sem.Signal();  // never released: only Kill ends this wait
    ++got;
  });
  ASSERT_TRUE(WaitFor([&] { return waiter->State() == Thread::Waiting; }));
  sem.Release();
  ASSERT_TRUE(WaitFor([&] { return got == 1 && waiter->State() == Thread::Waiting; }));
  waiter->Kill();
  ASSERT_TRUE(WaitFor([&] { return waiter->State() == Thread::NotRunning; }));
  EXPECT_EQ(got, 1);
  EXPECT_TRUE(app.seen.empty()) << "ThreadEndException must end a body quietly";
}

TEST(Thread, ExceptionsFromTimerThreadBodyAndOnMainReachTheApplicationOnTheGuiThread) {
  struct Case {
    const char* name;
    std::function<void()> provoke;
    std::string className, message;
  };
  Timer timer;
  std::atomic<bool> rethrownInWorker{false};
  std::vector<Ref<FnThread>> threads;
  std::vector<Case> cases = {
      {"timer action",
       [&] {
         timer.Action = [] { throw OutOfBoundsException("from a timer"); };
         timer.Period = 1;
         timer.Mode = Timer::ModeSingle;
       },
       "OutOfBoundsException", "from a timer"},
      {"thread body",
       [&] { threads.push_back(Start([](FnThread&) { throw std::runtime_error("from a body"); })); },
       "RuntimeException", "from a body"},
      {"OnMain function",
       [&] {
         threads.push_back(Start([&](FnThread&) {
           try {
             Thread::OnMain([] { throw KeyNotFoundException("from OnMain"); });
           } catch (const KeyNotFoundException&) {
             rethrownInWorker = true;
             throw;
           }
         }));
       },
       "KeyNotFoundException", "from OnMain"},
  };
  for (auto& c : cases) {
    RecordingApp app;
    c.provoke();
    ASSERT_TRUE(WaitFor([&] { return !app.seen.empty(); })) << c.name;
    testsupport::LetTimePass(20);
    ASSERT_EQ(app.seen.size(), 1u) << c.name;
    EXPECT_EQ(app.seen[0].className, c.className) << c.name;
    EXPECT_EQ(app.seen[0].message, c.message) << c.name;
    EXPECT_TRUE(app.seen[0].onGui) << c.name;
    for (auto& t : threads) EXPECT_TRUE(WaitFor([&] { return t->State() == Thread::NotRunning; }));
  }
  EXPECT_TRUE(rethrownInWorker);
}

TEST(Thread, KillEndsSleepAndCheckStopQuietly) {
  RecordingApp app;
  std::atomic<bool> afterSleep{false};
  QElapsedTimer clock;
  auto t = Start([&](FnThread& self) {
    self.Sleep(30000);
    afterSleep = true;
    self.CheckStop();
    ADD_FAILURE() << "CheckStop let a killed thread go on";
  });
  ASSERT_TRUE(WaitFor([&] { return t->State() == Thread::Sleeping; }));
  clock.start();
  t->Kill();
  ASSERT_TRUE(WaitFor([&] { return t->State() == Thread::NotRunning; }));
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_TRUE(afterSleep);
  EXPECT_TRUE(t->ShouldStop());
  EXPECT_TRUE(app.seen.empty());
}

TEST(Thread, SuspendPausesAtTheNextCheckUntilResumed) {
  RecordingApp app;
  std::atomic<int> rounds{0};
  auto t = Start([&](FnThread& self) {
    while (true) {
      self.CheckStop();
      ++rounds;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  ASSERT_TRUE(WaitFor([&] { return rounds > 0; }));
  t->Suspend();
  ASSERT_TRUE(WaitFor([&] { return t->State() == Thread::Suspended; }));
  int paused = rounds;
  testsupport::LetTimePass(50);
  EXPECT_LE(rounds - paused, 1);
  t->Resume();
  EXPECT_TRUE(WaitFor([&] { return rounds > paused + 5; }));
  t->Kill();
  EXPECT_TRUE(WaitFor([&] { return t->State() == Thread::NotRunning; }));
  EXPECT_TRUE(app.seen.empty());
}

TEST(Thread, RunRulesAndAThreadOutlivingItsLastRef) {
  RecordingApp app;
  FnThread onStack([](FnThread&) {});
  EXPECT_THROW(onStack.Run(), RuntimeException);

  std::atomic<bool> release{false}, finished{false};
  auto t = Start([&](FnThread& self) {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    self.Priority = 1;  // the object must still be there
    finished = true;
  });
  EXPECT_THROW(t->Run(), ThreadAlreadyRunningException);
  t = nullptr;
  release = true;
  EXPECT_TRUE(WaitFor([&] { return finished && Thread::RunningCount() == 0; }));
  testsupport::LetTimePass(20);
  EXPECT_TRUE(app.seen.empty());
}

// A cancel key cancels the operations that run when it is pressed, and none that begins
// later: a press nobody was waiting for (to close a completion list) is no cancel.
TEST(Thread, ACancelKeyCancelsOnlyTheOperationsRunningAtItsPress) {
  RecordingApp app;
  QWidget w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(&w, Qt::Key_Escape);
  const CancelScope later;
  EXPECT_FALSE(later.UserCancelled()) << "a press before the operation began";
  // A plain period is no cancel key.
  QTest::keyClick(&w, Qt::Key_Period);
  EXPECT_FALSE(later.UserCancelled());
  // A tap is seen by every poll from then on, from any thread, and by every operation
  // running at the time.
  const CancelScope other;
  QTest::keyClick(&w, Qt::Key_Period, Qt::ControlModifier);
  EXPECT_TRUE(later.UserCancelled());
  EXPECT_TRUE(later.UserCancelled());
  EXPECT_TRUE(other.UserCancelled());
  bool onWorker = false;
  std::thread([&] { onWorker = later.UserCancelled(); }).join();
  EXPECT_TRUE(onWorker);
  EXPECT_FALSE(CancelScope().UserCancelled());
  QTest::keyPress(&w, Qt::Key_Escape);
  const CancelScope whileHeld;
  QTest::keyRelease(&w, Qt::Key_Escape);
  EXPECT_FALSE(whileHeld.UserCancelled()) << "the key held when the operation began";
}

// Threads run on parked threads of the system between bodies: bodies that wait for each
// other each get a thread of their own, and a body on a thread used before sees itself as
// the current thread, never the body before it.
TEST(Thread, BodiesThatWaitForEachOtherRunAtOnceAndEachSeesItself) {
  RecordingApp app;
  // First a few, so that the second round finds fewer parked threads than it has bodies.
  for (const int kBodies : {2, 8}) {
    SCOPED_TRACE(kBodies);
    std::mutex mutex;
    std::condition_variable all;
    int arrived = 0;
    std::atomic<int> itself{0};
    std::vector<Ref<FnThread>> threads;
    for (int i = 0; i < kBodies; ++i)
      threads.push_back(Start([&](FnThread& self) {
        if (Thread::Current() == &self) ++itself;
        std::unique_lock lock(mutex);
        ++arrived;
        all.notify_all();
        // Every body waits here until all have come: one left waiting for a thread fails.
        all.wait_for(lock, std::chrono::milliseconds(testsupport::Scaled(10000)), [&] { return arrived == kBodies; });
      }));
    ASSERT_TRUE(WaitFor([&] {
      for (auto& t : threads)
        if (t->State() != Thread::NotRunning) return false;
      return true;
    }, 20000));
    std::lock_guard lock(mutex);
    EXPECT_EQ(arrived, kBodies);
    EXPECT_EQ(itself.load(), kBodies);
  }
  EXPECT_TRUE(app.seen.empty());
}
