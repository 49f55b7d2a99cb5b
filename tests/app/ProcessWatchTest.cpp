// The process list is watched only while a launcher window is open: the program hidden in
// the background reads nothing from /proc.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <QWidget>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "LifecycleTestSupport.h"
#include "launcher/window/CAEvents.h"
#include "launcher/window/Launcher.h"
#include "platform/ProcessList.h"
#include "support/Programs.h"
#include "support/Timing.h"

namespace {

TEST(ProcessWatch, RunsOnlyWhileALauncherWindowIsOpen) {
  class App& app = lifecycle_test::MakeAppForWindows();
  (void)app;
  Globals::CarbonAppEvents = platform::New<CAEvents>(50);
  Globals::CarbonAppEvents->Listen();
  EXPECT_FALSE(Globals::CarbonAppEvents->Watching()) << "no launcher, nothing to show running markers in";

  class Launcher* launcher = Launcher();
  launcher->Show();
  EXPECT_TRUE(Globals::CarbonAppEvents->Watching());
  launcher->Hide();
  launcher->Show();
  EXPECT_TRUE(Globals::CarbonAppEvents->Watching());
  launcher->Close();
  EXPECT_FALSE(Globals::CarbonAppEvents->Watching());

  // A launcher that was open before the listener started is found by it.
  class Launcher* again = Launcher();
  again->Show();
  Globals::CarbonAppEvents = platform::New<CAEvents>(50);
  Globals::CarbonAppEvents->Listen();
  EXPECT_TRUE(Globals::CarbonAppEvents->Watching());
  again->Close();
  EXPECT_FALSE(Globals::CarbonAppEvents->Watching());
  App::_Destroy();
}

// However the launcher leaves the screen, the watch stops with it, and it starts again
// when the launcher comes back.
TEST(ProcessWatch, StopsHoweverTheLauncherLeavesTheScreen) {
  class App& app = lifecycle_test::MakeAppForWindows();
  Globals::CarbonAppEvents = platform::New<CAEvents>(50);
  Globals::CarbonAppEvents->Listen();
  auto watching = [] { return Globals::CarbonAppEvents->Watching(); };
  auto showActive = [] {
    class Launcher* w = Launcher();
    w->Show();
    w->Activate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w->Widget()));
    return w;
  };
  struct Case {
    const char* how;
    std::function<void(class Launcher*)> leave;
  };
  const Case cases[] = {
      {"Ctrl+W", [](class Launcher* w) { QTest::keyClick(w->Widget(), Qt::Key_W, Qt::ControlModifier); }},
      // What the window manager's close box asks of the window.
      {"close box", [](class Launcher* w) { w->Widget()->close(); }},
      {"hidden with the application", [&app](class Launcher*) { app.HideMe(); }},
      {"minimized", [](class Launcher* w) { w->Widget()->showMinimized(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    class Launcher* w = showActive();
    ASSERT_TRUE(watching());
    c.leave(w);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !watching(); }, 2000));
    // The hot key brings it back, and the watch with it. Its action is called here because
    // this test runs offscreen, where no key can be grabbed; the real key press is driven
    // on an X server by the hot-key and journey tests.
    app.HandleLauncherKeys();
    EXPECT_TRUE(testsupport::WaitUntil(watching, 2000));
    if (app.Hidden()) app.ShowAgain();
  }
  if (class Launcher* w = Launcher::OpenLauncher()) w->Close();
  EXPECT_FALSE(watching());
  App::_Destroy();
}

// Paused, the watcher reports nothing of what comes and goes; resumed, its first look
// only takes stock, and changes after it are reported again.
TEST(ProcessWatch, APausedWatcherReportsNothingAndResumesAfresh) {
  platform::ProcessWatcher watch(50, false);
  EXPECT_FALSE(watch.Running());
  int64_t pid = 0;
  int launched = 0, ended = 0;
  watch.Launched = [&](const platform::ProcessInfo& p) { launched += p.Pid == pid; };
  watch.Terminated = [&](const platform::ProcessInfo& p) { ended += p.Pid == pid; };

  QProcess quiet;
  quiet.start("/bin/sleep", {"30"});
  ASSERT_TRUE(quiet.waitForStarted());
  pid = quiet.processId();
  QTest::qWait(300);
  quiet.kill();
  quiet.waitForFinished();
  QTest::qWait(300);
  EXPECT_EQ(launched + ended, 0) << "a paused watcher looked";

  watch.Resume();
  EXPECT_TRUE(watch.Running());
  // The first look after resuming takes stock of what runs; a program started before it
  // is part of that stock. Programs are started one after another until one is reported.
  std::vector<std::unique_ptr<QProcess>> started;
  for (int attempt = 0; attempt < 40 && launched == 0; ++attempt) {
    started.push_back(std::make_unique<QProcess>());
    started.back()->start("/bin/sleep", {"30"});
    ASSERT_TRUE(started.back()->waitForStarted());
    pid = started.back()->processId();
    (void)QTest::qWaitFor([&] { return launched == 1; }, 500);
  }
  EXPECT_EQ(launched, 1);
  watch.Pause();
  for (auto& p : started) {
    p->kill();
    p->waitForFinished();
  }
  QTest::qWait(300);
  EXPECT_EQ(ended, 0) << "an end after the pause goes unreported";
}

// A watcher with a filter reads and reports only what the filter wants; given a new filter,
// it reports at its next look a process that was turned away before and is wanted now.
TEST(ProcessWatch, AFilteredWatcherReportsOnlyWhatItWants) {
  const std::string wanted = std::filesystem::canonical(testsupport::UniqueProgramCopy("sleep", "wanted")).string();
  const std::string other = std::filesystem::canonical(testsupport::UniqueProgramCopy("sleep", "other")).string();
  platform::ProcessWatcher watch(50, false);
  std::set<int64_t> launched;
  watch.Launched = [&](const platform::ProcessInfo& p) { launched.insert(p.Pid); };
  watch.Want([wanted](int32_t, const std::string& exe) { return exe == wanted; });
  watch.Resume();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return watch.HasLooked(); }, 5000));

  QProcess otherRun, wantedRun;
  otherRun.start(QString::fromStdString(other), {"30"});
  ASSERT_TRUE(otherRun.waitForStarted());
  wantedRun.start(QString::fromStdString(wanted), {"30"});
  ASSERT_TRUE(wantedRun.waitForStarted());
  const int64_t otherPid = otherRun.processId(), wantedPid = wantedRun.processId();
  // The look that found the wanted program had the other one, started before it, in view.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return launched.count(wantedPid) != 0; }, 5000));
  EXPECT_EQ(launched.count(otherPid), 0u) << "a process the filter turned away was reported";

  watch.Want([wanted, other](int32_t, const std::string& exe) { return exe == wanted || exe == other; });
  EXPECT_TRUE(testsupport::WaitUntil([&] { return launched.count(otherPid) != 0; }, 5000))
      << "a running process the new filter wants was never reported";
  const auto known = watch.Processes();
  EXPECT_EQ(known.size(), 2u) << "the watch keeps what its filter wants, and nothing else";
  otherRun.kill();
  wantedRun.kill();
  otherRun.waitForFinished();
  wantedRun.waitForFinished();
}

// A program the watch keeps is reported ended as soon as it has ended: before its parent
// has waited for it, while its id still stands in /proc, and whatever else started since.
TEST(ProcessWatch, AKeptProgramsEndIsSeenBeforeItsParentWaitsForIt) {
  const std::string wanted = std::filesystem::canonical(testsupport::UniqueProgramCopy("sleep", "ending")).string();
  platform::ProcessWatcher watch(50, false);
  std::set<int64_t> launched, ended;
  watch.Launched = [&](const platform::ProcessInfo& p) { launched.insert(p.Pid); };
  watch.Terminated = [&](const platform::ProcessInfo& p) { ended.insert(p.Pid); };
  watch.Want([wanted](int32_t, const std::string& exe) { return exe == wanted; });
  watch.Resume();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return watch.HasLooked(); }, 5000));

  // Started by hand, so that nothing waits for them behind the test's back.
  struct Children {
    std::vector<pid_t> pids;
    ~Children() {
      for (pid_t pid : pids) ::kill(pid, SIGKILL);
      for (pid_t pid : pids) ::waitpid(pid, nullptr, 0);
    }
  } children;
  auto start = [&] {
    pid_t pid = 0;
    std::string arg0 = wanted, arg1 = "30";
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    if (::posix_spawn(&pid, wanted.c_str(), nullptr, nullptr, argv, environ) != 0) return pid_t{0};
    children.pids.push_back(pid);
    return pid;
  };
  const pid_t ending = start();
  ASSERT_GT(ending, 0);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return launched.count(ending) != 0; }, 5000)) << "never seen to start";
  // A second one, reported by a later look than the first: by then the watch has had its
  // second look at the first, as at every new process, and keeps it as it is.
  const pid_t later = start();
  ASSERT_GT(later, 0);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return launched.count(later) != 0; }, 5000)) << "never seen to start";
  ASSERT_EQ(::kill(ending, SIGKILL), 0);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return ended.count(ending) != 0; }, 5000))
      << "the end of a program that nobody has waited for yet was never reported";
  const pid_t reaped = ::waitpid(ending, nullptr, WNOHANG);
  EXPECT_EQ(reaped, ending) << "the ended program was waited for by someone else";
  // Its id may be another process's from now on.
  if (reaped == ending) std::erase(children.pids, ending);
  EXPECT_EQ(ended.count(later), 0u);
}

}  // namespace
