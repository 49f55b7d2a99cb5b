// The process list is watched only while a launcher window is open: the program hidden in
// the background reads nothing from /proc.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>

#include <memory>
#include <vector>

#include "LifecycleTestSupport.h"
#include "core/CAEvents.h"
#include "core/Globals_State.h"
#include "launcher/window/Launcher.h"
#include "platform/ProcessList.h"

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

}  // namespace
