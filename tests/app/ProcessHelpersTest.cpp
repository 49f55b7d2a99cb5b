// Finding other running applications and following them start and end.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "LifecycleTestSupport.h"
#include "app/App.h"
#include "core/Globals_Processes.h"
#include "launcher/window/CAEvents.h"
#include "launcher/StoredEntries.h"
#include "launcher/window/Launcher.h"
#include "platform/ProcessList.h"
#include "settings_online/BugReportWin.h"
#include "support/Programs.h"
#include "support/Timing.h"
#include "support/WindowTestSupport.h"

namespace {

void WriteText(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

QString Env(const char* name) { return QString::fromLocal8Bit(std::getenv(name)); }

// A desktop entry in the private data folder, so the desktop knows the program as an
// application (or, hidden from menus, as a helper).
void InstallEntry(const char* id, const char* exec, bool shown) {
  WriteText(Env("XDG_DATA_HOME") + "/applications/" + id,
            QByteArray("[Desktop Entry]\nType=Application\nName=") + id + "\nExec=" + exec + "\n" +
                (shown ? "" : "NoDisplay=true\n"));
}

std::unique_ptr<QProcess> Start(const QString& program, const QStringList& args) {
  auto p = std::make_unique<QProcess>();
  p->start(program, args);
  EXPECT_TRUE(p->waitForStarted(5000));
  return p;
}

void Stop(QProcess& p) {
  p.kill();
  p.waitForFinished(5000);
}

class ProcessHelpersApp : public ::testing::Test {
 protected:
  void SetUp() override { lifecycle_test::MakeAppForWindows(); }
  void TearDown() override { App::_Destroy(); }
};

// Records what the watcher reports and passes it on to the launcher refresh.
class RecordingEvents : public CAEvents {
 public:
  RecordingEvents() : CAEvents(100) {}
  std::vector<int32_t> launched, terminated;
  void Event_ApplicationLaunched(const platform::ProcessInfo& p) override {
    launched.push_back(p.Pid);
    CAEvents::Event_ApplicationLaunched(p);
  }
  void Event_ApplicationTerminated(const platform::ProcessInfo& p) override {
    terminated.push_back(p.Pid);
    CAEvents::Event_ApplicationTerminated(p);
  }
  bool Launched(int64_t pid) const { return std::count(launched.begin(), launched.end(), pid) > 0; }
  bool Terminated(int64_t pid) const { return std::count(terminated.begin(), terminated.end(), pid) > 0; }
};

class CountingLauncher : public Launcher {
 public:
  int refreshes = 0;
  bool fail = false;
  void UpdateProcessLists() override {
    ++refreshes;
    if (fail) throw platform::OutOfBoundsException("array index out of bounds");
  }
};

}  // namespace

// Each test runs a copy of a system program under a name of its own, so that a lookup by
// name finds the test's process and no other one on the machine.
TEST(ProcessHelpers, FindsARunningProgramByItsCode) {
  const std::string sleepPath = testsupport::UniqueProgramCopy("sleep", "napper");
  ASSERT_FALSE(sleepPath.empty());
  const std::string sleepName = QFileInfo(QString::fromStdString(sleepPath)).fileName().toStdString();
  auto child = Start(QString::fromStdString(sleepPath), {"30"});
  const auto pid = static_cast<int32_t>(child->processId());
  std::string otherCase = sleepPath;
  otherCase[otherCase.size() - sleepName.size()] = 'N';

  struct Row {
    std::string creator;
    bool found;
  } rows[] = {
      {sleepPath, true},                                                   // the executable's path
      {QString::fromStdString(sleepName).toUpper().toStdString(), true},   // a program name, letter case aside
      {otherCase, false},                                                  // paths keep their case
      {"no-such-program-here", false},
  };
  for (const auto& r : rows) {
    const auto p = Globals::GetProcessByCreatorMBS(r.creator);
    EXPECT_EQ(p.has_value(), r.found) << r.creator;
    if (p && r.found) {
      EXPECT_EQ(p->Pid, pid) << r.creator;
    }
  }
  // Our own code is always this process.
  const auto self = Globals::GetProcessByCreatorMBS("ctlf");
  ASSERT_TRUE(self);
  EXPECT_EQ(self->Pid, platform::ProcessList::Self().Pid);

  // The file manager's code finds whatever the desktop opens folders with.
  InstallEntry("sleeper.desktop", (sleepPath + " %U").c_str(), true);
  WriteText(Env("XDG_CONFIG_HOME") + "/mimeapps.list", "[Default Applications]\ninode/directory=sleeper.desktop\n");
  const auto finder = Globals::GetProcessByCreatorMBS("macs");
  ASSERT_TRUE(finder);
  EXPECT_EQ(finder->Pid, pid);
  Stop(*child);
  EXPECT_FALSE(Globals::GetProcessByCreatorMBS(sleepPath));
}

TEST(ProcessHelpers, OnlyProgramsShownInMenusAreApplications) {
  const std::string sleepPath = testsupport::UniqueProgramCopy("sleep", "napper");
  const std::string tailPath = testsupport::UniqueProgramCopy("tail", "follower");
  ASSERT_FALSE(sleepPath.empty() || tailPath.empty());
  InstallEntry("sleeper.desktop", ("env LANG=C " + sleepPath + " 30").c_str(), true);
  InstallEntry("tailer.desktop", (tailPath + " -f %f").c_str(), false);
  auto app = Start(QString::fromStdString(sleepPath), {"30"});
  auto helper = Start(QString::fromStdString(tailPath), {"-f", "/dev/null"});
  const auto appInfo = platform::ProcessList::Read(static_cast<int32_t>(app->processId()));
  const auto helperInfo = platform::ProcessList::Read(static_cast<int32_t>(helper->processId()));
  ASSERT_NE(appInfo.Pid, 0);
  ASSERT_NE(helperInfo.Pid, 0);
  EXPECT_TRUE(Globals::IsDesirableProcess(appInfo));
  EXPECT_FALSE(Globals::IsDesirableProcess(helperInfo));       // NoDisplay: a helper
  EXPECT_FALSE(Globals::IsDesirableProcess(platform::ProcessList::Self()));  // no entry at all
  EXPECT_FALSE(Globals::IsDesirableProcess(platform::ProcessInfo{}));        // nothing to match
  Stop(*app);
  Stop(*helper);
}

TEST_F(ProcessHelpersApp, ShowingOrHidingAProgramThatDoesNotRunDoesNothing) {
  EXPECT_NO_THROW(Globals::ShowProcess(false, "no-such-program-here"));
  EXPECT_NO_THROW(Globals::ShowProcess(true, "no-such-program-here"));
  EXPECT_FALSE(App()->Hidden());
  // Hiding our own code hides the application; showing it brings it back.
  Globals::ShowProcess(false, "Ctlf");
  EXPECT_TRUE(App()->Hidden());
  Globals::ShowProcess(true, "Ctlf");
  EXPECT_FALSE(App()->Hidden());
}

TEST_F(ProcessHelpersApp, WatcherReportsStartAndEndAndRefreshesAShownLauncher) {
  // The watch looks for the programs of the launcher's entries: here a copy of sleep.
  const std::string copy = testsupport::UniqueProgramCopy("sleep", "napper");
  ASSERT_FALSE(copy.empty());
  const QString sleepPath = QString::fromStdString(copy);
  launcher_test::StoreApp("Napper", copy);
  // Processes are watched only while a launcher window is on the screen.
  auto* launcher = platform::Window::Launch<CountingLauncher>();
  // Its Open event fills the lists once, running programs included.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return launcher->refreshes > 0; }));
  // The application's listener, which the launcher tells when it comes and goes.
  auto listener = platform::New<RecordingEvents>();
  Globals::CarbonAppEvents = listener;
  RecordingEvents& events = *listener;
  events.Listen();
  EXPECT_FALSE(events.Watching()) << "a launcher not shown has no markers to keep";

  // Shown, it rebuilds its running lists on each notice.
  launcher->Show();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return launcher->Visible(); }));
  // Past the watcher's first look, which only learns what runs already.
  ASSERT_TRUE(testsupport::WaitUntilWatcherReportsStarts(copy, [&](int64_t pid) { return events.Launched(pid); }));
  testsupport::LetTimePass(50);  // notices of the probes ended above come in first
  const int before = launcher->refreshes;
  auto second = Start(sleepPath, {"30"});
  const auto secondPid = second->processId();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return events.Launched(secondPid); }, 5000));
  EXPECT_GT(launcher->refreshes, before);
  const int afterStart = launcher->refreshes;
  Stop(*second);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return events.Terminated(secondPid); }, 5000));
  EXPECT_GT(launcher->refreshes, afterStart);
  launcher->Close();
  EXPECT_FALSE(events.Watching());
  Globals::CarbonAppEvents = nullptr;
}

TEST_F(ProcessHelpersApp, AFailedRefreshIsReportedAndTheNextNoticeStillHandled) {
  auto* launcher = platform::Window::Launch<CountingLauncher>();
  launcher->Show();
  QTest::qWait(20);
  CAEvents events;
  std::string report;
  testsupport::WhenModal<BugReportWin>([&](BugReportWin& w) {
    report = w.errInfo;
    w.CancelBtn->Push();
  });
  const int opened = launcher->refreshes;  // the first fill at opening
  launcher->fail = true;
  events.Event_ApplicationLaunched(platform::ProcessList::Self());
  EXPECT_NE(report.find("CAEvents.ApplicationLaunched"), std::string::npos) << report;
  launcher->fail = false;
  events.Event_ApplicationTerminated(platform::ProcessList::Self());
  EXPECT_EQ(launcher->refreshes, opened + 2);
  launcher->Close();
}
