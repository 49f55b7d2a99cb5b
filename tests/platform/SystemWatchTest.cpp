// The mount table and process list readers and their watches, on the real /proc.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/Programs.h"
#include "support/Timing.h"
#include "platform/MountTable.h"
#include "platform/ProcessList.h"
#include "support/TestEnvironment.h"

using namespace platform;

TEST(MountTable, ParsesEscapesOptionalFieldsAndSkipsJunk) {
  const std::string text =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "35 22 0:31 / /media/My\\040Disk ro,nosuid master:2 shared:7 - vfat /dev/sdb1 ro\n"
      "40 22 0:40 / /mnt/share rw - cifs //server/share\\134x rw\n"
      "41 22 0:5 / /proc rw - proc proc rw\n"
      "garbage line\n"
      "42 22 x:y / /bad rw - ext4 /dev/x rw\n";
  auto table = ParseMountInfo(text);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[1].MountPoint, "/media/My Disk");
  EXPECT_TRUE(table[1].ReadOnly);
  EXPECT_EQ(table[1].Major, 0u);
  EXPECT_EQ(table[1].Minor, 31u);
  EXPECT_EQ(table[2].Source, "//server/share\\x");
  EXPECT_TRUE(table[2].IsNetwork());
  EXPECT_TRUE(table[3].IsSystem());
  EXPECT_FALSE(table[0].IsSystem());
  EXPECT_EQ(MountOf("/media/My Disk/a/b", table).Source, "/dev/sdb1");
  EXPECT_EQ(MountOf("/media/My Diskette", table).Source, "/dev/sda1");
  EXPECT_EQ(MountOf("/etc", table).Source, "/dev/sda1");
}

// With the file's own device given, the mount of that file system wins over a longer
// mount point that lies over it (a folder mounted over, a bind mount); a device that no
// mount has falls back to the longest mount point.
TEST(MountTable, MountOfPrefersTheMountOfTheFilesOwnDevice) {
  const auto table = ParseMountInfo(
      "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "30 22 8:17 / /data rw - ext4 /dev/sdb1 rw\n"
      "31 30 0:50 / /data/cache rw - tmpfs tmpfs rw\n"
      "32 30 8:17 /sub /data/cache/bound rw - ext4 /dev/sdb1 rw\n");
  const uint64_t sdb1 = makedev(8, 17), sda1 = makedev(8, 1), tmpfs = makedev(0, 50);
  struct Case {
    std::string path;
    uint64_t device;
    std::string mountPoint;
  };
  for (const Case& c : {Case{"/data/cache/x", sdb1, "/data"},            // hidden under the tmpfs
                        Case{"/data/cache/x", tmpfs, "/data/cache"},
                        Case{"/data/cache/bound/y", sdb1, "/data/cache/bound"},
                        Case{"/data/cache/x", makedev(9, 9), "/data/cache"},  // no such device
                        Case{"/etc/hosts", sda1, "/"}}) {
    EXPECT_EQ(MountOf(c.path, table, c.device).MountPoint, c.mountPoint) << c.path;
  }
  EXPECT_EQ(MountOf("/data/cache/x", table).MountPoint, "/data/cache");
  EXPECT_TRUE(MountOf("/x", {}, sda1).MountPoint.empty());
}

TEST(MountTable, WatchReportsMountAndUnmount) {
  // A private mount namespace keeps the test's mount away from the rest of the machine.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << "no private mount namespace here (needs CAP_SYS_ADMIN)";
  std::string dir = testsupport::MakeTempDir("mnt");
  MountWatcher watch;
  std::string mounted, unmounted;
  watch.Mounted = [&](const MountEntry& e) { mounted = e.MountPoint; };
  watch.Unmounted = [&](const MountEntry& e) { unmounted = e.MountPoint; };
  ASSERT_EQ(::mount("tallowfen-test", dir.c_str(), "tmpfs", 0, "size=1m"), 0);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return !mounted.empty(); }, 5000));
  EXPECT_EQ(mounted, dir);
  ASSERT_EQ(::umount(dir.c_str()), 0);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return !unmounted.empty(); }, 5000));
  EXPECT_EQ(unmounted, dir);
}

TEST(ProcessList, FindsAChildByExecutableAndWatchSeesItComeAndGo) {
  ProcessWatcher watch(100);
  int launched = 0, ended = 0;
  int64_t childPid = 0;
  std::set<int64_t> seen;
  // A look that catches the child between fork and exec, or inside exec, reports it as
  // it was then and, at the next look, as ended and started again as what it became: only
  // the reports of the child running sleep count.
  const std::vector<std::string> sleeping = {"/bin/sleep", "30"};
  auto isChild = [&](const ProcessInfo& p) { return p.Pid == childPid && p.CommandLine == sleeping; };
  watch.Launched = [&](const ProcessInfo& p) {
    seen.insert(p.Pid);
    launched += isChild(p);
  };
  watch.Terminated = [&](const ProcessInfo& p) { ended += isChild(p); };
  // Past the first look, which only records what already runs.
  ASSERT_TRUE(testsupport::WaitUntilWatcherReportsStarts(testsupport::UniqueProgramCopy("sleep", "napper"),
                                                         [&](int64_t pid) { return seen.count(pid) > 0; }));

  QProcess child;
  child.start("/bin/sleep", {"30"});
  ASSERT_TRUE(child.waitForStarted());
  childPid = child.processId();
  // The parent hears of the exec a moment before the kernel has put the new arguments
  // in place: a read in that moment finds none, so wait for them.
  ProcessInfo info;
  testsupport::WaitUntil([&] {
    info = ProcessList::Read(static_cast<int32_t>(childPid));
    return !info.CommandLine.empty();
  });
  EXPECT_EQ(std::filesystem::canonical(info.Executable), std::filesystem::canonical("/bin/sleep"));
  EXPECT_EQ(info.CommandLine, sleeping);
  bool listed = false;
  for (const auto& p : ProcessList::Snapshot()) listed = listed || p.Pid == childPid;
  EXPECT_TRUE(listed);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return launched > 0; }, 5000));
  EXPECT_EQ(launched, 1);

  child.kill();
  child.waitForFinished();
  EXPECT_TRUE(testsupport::WaitUntil([&] { return ended > 0; }, 5000));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(ProcessList::Read(static_cast<int32_t>(childPid)).Pid, 0);
  EXPECT_EQ(ProcessList::Self().Pid, static_cast<int32_t>(::getpid()));
}

// A process that runs the wanted program only some looks after it began (here a shell that
// waits a moment, then becomes it; on a loaded machine a child can take as long from fork
// to exec) is seen once it does, though the first looks found it running something else.
TEST(ProcessList, AProcessThatBecomesTheWantedProgramSomeLooksLaterIsSeen) {
  const std::string program = std::filesystem::canonical(testsupport::UniqueProgramCopy("sleep", "late")).string();
  // The filter from the first look on: no look after it is the first under a new filter.
  ProcessWatcher watch(100, false);
  watch.Want([program](int32_t, const std::string& exe) { return exe == program; });
  std::set<int64_t> started;
  watch.Launched = [&](const ProcessInfo& p) { started.insert(p.Pid); };
  watch.Resume();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return watch.HasLooked(); }));
  QProcess child;
  child.start("/bin/sh", {"-c", QString::fromStdString("sleep 0.35; exec '" + program + "' 30")});
  ASSERT_TRUE(child.waitForStarted());
  EXPECT_TRUE(testsupport::WaitUntil([&] { return started.count(child.processId()) > 0; }, 5000))
      << "the program the shell became was never seen";
  child.kill();
  child.waitForFinished();
}

// A listing of the ids handed out after one id up to another starts past the first, stops
// at the second, and counts round past the highest id to the lowest. Children of the test,
// made one after another, fall in or out of each range as their ids say, and no id of
// another process read past the end of the range comes with it.
TEST(ProcessList, ListsTheIdsHandedOutAfterOneUpToAnother) {
  std::vector<pid_t> children;
  for (int i = 0; i < 40; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::pause();
      ::_exit(0);
    }
    ASSERT_GT(pid, 0);
    children.push_back(pid);
  }
  struct Ends {
    ~Ends() {
      for (pid_t pid : *pids) ::kill(pid, SIGKILL);
      for (pid_t pid : *pids) ::waitpid(pid, nullptr, 0);
    }
    std::vector<pid_t>* pids;
  } ends{&children};
  // Ids come round past the highest to the lowest: sorted, they are in order all the same.
  std::vector<int32_t> c(children.begin(), children.end());
  std::sort(c.begin(), c.end());
  const struct {
    const char* what;
    int32_t after, upTo;
    bool (*takes)(int32_t after, int32_t upTo, int32_t pid);
  } cases[] = {
      {"a range", c[9], c[29], [](int32_t a, int32_t u, int32_t pid) { return a < pid && pid <= u; }},
      {"a range round the highest id", c[29], c[9], [](int32_t a, int32_t u, int32_t pid) { return pid > a || pid <= u; }},
      {"every id", 0, INT32_MAX, [](int32_t, int32_t, int32_t) { return true; }},
      {"no id", c[5], c[5], [](int32_t, int32_t, int32_t) { return false; }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const std::vector<int32_t> listed = ProcessList::PidsAfter(k.after, k.upTo);
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
    for (int32_t pid : listed) EXPECT_TRUE(k.takes(k.after, k.upTo, pid)) << pid << " listed";
    for (int32_t pid : c)
      EXPECT_EQ(std::binary_search(listed.begin(), listed.end(), pid), k.takes(k.after, k.upTo, pid))
          << "child " << pid << " after " << k.after << " up to " << k.upTo;
  }
}
