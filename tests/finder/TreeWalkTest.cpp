// The folder walk: order, kinds, links never followed, unreadable folders, facts read only
// where asked for, and the same order with or without read-ahead.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "finder/FinderFixture.h"
#include "platform/TreeWalk.h"
#include "support/TestEnvironment.h"

using namespace platform;
using finderfixture::MakeTree;

namespace {

// Holds copies of an entry's strings and values, so the tests can look at them after the walk is
// over.
struct Seen {
  std::string path;  // relative to the start
  WalkKind kind;
  bool package;
  bool readable;
  // Counts direct entries only: Alpha has 2, Inner and readme.txt, and deep.TXT is not among them.
  int64_t count;
  WalkFacts facts;
};

// Answers Enter for every entry, files and links included. What is still not entered is then the
// walk's own decision, which is what the tests check.
std::vector<Seen> WalkAll(const std::string& root, WalkOptions options = {}) {
  std::vector<Seen> seen;
  WalkTree(root, options, [&](const WalkItem& e) {
    std::string rel = e.RelativeFolder.empty() ? std::string(e.Name)
                                               : std::string(e.RelativeFolder) + "/" + std::string(e.Name);
    seen.push_back({rel, e.Kind, e.Package, e.Readable, e.EntryCount, e.Facts});
    return WalkStep::Enter;
  });
  return seen;
}

std::vector<std::string> Paths(const std::vector<Seen>& seen) {
  std::vector<std::string> out;
  for (const Seen& s : seen) out.push_back(s.path);
  return out;
}

}  // namespace

TEST(TreeWalk, ListsDepthFirstInNameOrderAndNeverFollowsLinks) {
  const std::string root = MakeTree("walk");
  for (int threads : {0, 3}) {
    WalkOptions options;
    options.ReadAheadThreads = threads;
    std::vector<Seen> seen = WalkAll(root, options);
    // Byte order within each folder, with a folder's contents right after it: README comes before
    // ReadMe because E sorts before e, and all capitals come before "loop".
    std::vector<std::string> expected = {
        "Alpha", "Alpha/Inner", "Alpha/Inner/deep.TXT", "Alpha/readme.txt", "Locked", "README", "ReadMe",
        "Report.txt", "Tool.app", "Tool.app/Contents", "Tool.app/Contents/Info.plist", "loop", "loop2",
        "new\nline.txt", "notes.txt", "readme.txt", "up"};
    // Index 5 is the place right after Locked, the fifth entry.
    if (::geteuid() == 0) expected.insert(expected.begin() + 5, "Locked/secret.txt");  // root reads it
    EXPECT_EQ(Paths(seen), expected) << "read-ahead threads " << threads;
    std::map<std::string, Seen> by;
    for (const Seen& s : seen) by[s.path] = s;
    EXPECT_EQ(by["up"].kind, WalkKind::Link);
    EXPECT_EQ(by["loop"].kind, WalkKind::Link);
    EXPECT_EQ(by["Alpha"].kind, WalkKind::Folder);
    EXPECT_EQ(by["Alpha"].count, 2);
    EXPECT_TRUE(by["Tool.app"].package);
    EXPECT_FALSE(by["Alpha"].package);
    EXPECT_EQ(by["README"].kind, WalkKind::File);
    EXPECT_FALSE(by["README"].facts.HasSize) << "no facts unless asked for";
  }
}

TEST(TreeWalk, ReadsOnlyTheFactsAskedForAndOnlyForThePickedEntries) {
  const std::string root = MakeTree("facts");
  WalkOptions options;
  options.Facts = kWalkSize | kWalkModTime;
  // Facts are read for an entry only when this returns true. The name is compared exactly, so
  // readme.txt and deep.TXT must come back without any.
  options.NeedsFacts = [](std::string_view name, WalkKind) { return name == "README" || name == "notes.txt"; };
  std::map<std::string, Seen> by;
  for (const Seen& s : WalkAll(root, options)) by[s.path] = s;
  EXPECT_TRUE(by["README"].facts.HasSize);
  EXPECT_EQ(by["README"].facts.Size, 5);
  // Birth time was not among the requested facts, so even a picked entry must not have it.
  EXPECT_FALSE(by["README"].facts.HasBirthTime);
  EXPECT_TRUE(by["notes.txt"].facts.HasModTime);
  struct stat st {};
  ::stat((root + "/notes.txt").c_str(), &st);
  // st_mtime has whole seconds only. The comparison holds because the fixture gives notes.txt a
  // set time instead of the moment of its creation.
  EXPECT_DOUBLE_EQ(by["notes.txt"].facts.ModTime, static_cast<double>(st.st_mtime));
  EXPECT_FALSE(by["readme.txt"].facts.HasSize);
  EXPECT_FALSE(by["Alpha/Inner/deep.TXT"].facts.HasModTime);
}

TEST(TreeWalk, SkipsAnUnreadableFolderAndGoesOn) {
  const std::string root = MakeTree("unreadable");
  finderfixture::OpenUpToTestRoot(root);
  // Needs the unprivileged child, since root would list the mode-000 folder. The result travels
  // through the pipe, as a forked child shares no memory with the test afterwards.
  const auto child = finderfixture::RunInChild(
      [&](int fd) {
        std::string out;
        WalkTree(root, {}, [&](const WalkItem& e) {
          std::string rel = e.RelativeFolder.empty() ? std::string(e.Name)
                                                     : std::string(e.RelativeFolder) + "/" + std::string(e.Name);
          // The folder's state is added to its name, and a NUL ends each entry because a fixture
          // name contains a newline.
          out += rel + (e.Kind == WalkKind::Folder && !e.Readable ? " (unreadable)" : "") + '\0';
          return WalkStep::Enter;
        });
        return ::write(fd, out.data(), out.size()) == static_cast<ssize_t>(out.size()) ? 0 : 1;
      },
      true);
  ASSERT_EQ(child.exitCode, 0);
  // Including the NUL in the text searched for makes the match reach to the end of the entry.
  EXPECT_NE(child.output.find(std::string("Locked (unreadable)") + '\0'), std::string::npos);
  EXPECT_EQ(child.output.find("secret.txt"), std::string::npos);
  // `up` is last in name order, so finding it shows that the walk went on to the end after Locked.
  EXPECT_NE(child.output.find(std::string("up") + '\0'), std::string::npos) << "the walk went on after it";
}

TEST(TreeWalk, AStartThatCannotBeListedIsReportedAndStopEndsTheWalk) {
  EXPECT_EQ(WalkTree(testsupport::TestRoot() + "/no such folder", {}, [](const WalkItem&) { return WalkStep::Next; }),
            WalkResult::StartUnreadable);
  const std::string root = MakeTree("stop");
  int visits = 0;
  // The first three visits are Alpha, Alpha/Inner and Alpha/Inner/deep.TXT. Stop at the third must
  // end the walk from two folders down, without a visit to the remaining entries of the folders
  // above.
  EXPECT_EQ(WalkTree(root, {}, [&](const WalkItem&) { return ++visits == 3 ? WalkStep::Stop : WalkStep::Enter; }),
            WalkResult::Stopped);
  EXPECT_EQ(visits, 3);
  // The flag is set before the walk begins, so there must be no visit at all, and the result is
  // still Stopped, not a normal end.
  std::atomic<bool> stop{true};
  WalkOptions options;
  options.Stop = &stop;
  visits = 0;
  EXPECT_EQ(WalkTree(root, options, [&](const WalkItem&) { ++visits; return WalkStep::Enter; }), WalkResult::Stopped);
  EXPECT_EQ(visits, 0);
}

TEST(TreeWalk, KeepsToItsOrderOnAWideDeepTreeWithReadAhead) {
  const std::string root = testsupport::MakeTempDir("wide");
  // 40 folders of 5 folders of 3 files each.
  std::vector<std::string> expected;
  for (int a = 0; a < 40; ++a) {
    char an[8];
    // Two digits keep byte order equal to number order; without the zero, d10 would sort before
    // d2.
    std::snprintf(an, sizeof an, "d%02d", a);
    ::mkdir((root + "/" + an).c_str(), 0755);
    // Each path is added as it is created, parent first, so the list is already in the walk's
    // order: 40 + 200 + 600 = 840 entries.
    expected.push_back(an);
    for (int b = 0; b < 5; ++b) {
      std::string bn = std::string(an) + "/s" + std::to_string(b);
      ::mkdir((root + "/" + bn).c_str(), 0755);
      expected.push_back(bn);
      for (int c = 0; c < 3; ++c) {
        std::string cn = bn + "/f" + std::to_string(c);
        finderfixture::WriteFile(root + "/" + cn, "");
        expected.push_back(cn);
      }
    }
  }
  // The windows lie below, at and above the number of threads. Whichever folder is read first, the
  // visits must come in the same order.
  for (int window : {1, 4, 16}) {
    WalkOptions options;
    options.ReadAheadThreads = 4;
    options.ReadAheadWindow = window;
    EXPECT_EQ(Paths(WalkAll(root, options)), expected) << "window " << window;
  }
}

TEST(TreeWalk, FromTheRootItListsButNeverEntersTheKernelFolders) {
  std::map<std::string, bool> excluded;
  bool enteredKernelFolder = false;
  WalkOptions options;
  options.ReadAheadThreads = 0;
  WalkTree("/", options, [&](const WalkItem& e) {
    if (e.Depth > 1) {
      // Takes the first part of the path: "/proc/1" has its next slash at 5 and gives "/proc",
      // while "/proc" has none and is used whole.
      const std::string_view top = e.FolderPath.substr(0, e.FolderPath.find('/', 1));
      if (top == "/proc" || top == "/sys" || top == "/dev") enteredKernelFolder = true;
      return WalkStep::Next;
    }
    if (e.Name == "proc" || e.Name == "sys" || e.Name == "dev") {
      excluded[std::string(e.Name)] = e.Excluded;
      // Asks to enter on purpose: the walk itself has to refuse. Were it to give in, an entry of
      // depth 2 would set the flag above.
      return WalkStep::Enter;
    }
    // Other top-level folders are passed over, so the test does not walk the whole machine.
    return WalkStep::Next;
  });
  EXPECT_FALSE(enteredKernelFolder);
  // A system may lack one of the three, so only those that were listed are checked; /proc alone is
  // required below.
  for (const char* name : {"proc", "sys", "dev"})
    if (excluded.count(name)) {
      EXPECT_TRUE(excluded[name]) << name;
    }
  EXPECT_TRUE(excluded.count("proc")) << "/proc is listed";
}

TEST(TreeWalk, EntersAnotherLocalFileSystem) {
  const std::string root = testsupport::MakeTempDir("mounts");
  ::mkdir((root + "/mnt").c_str(), 0755);
  // The child keeps its privileges, because mounting needs them. Exit code 77 means that the mount
  // could not be set up, and the test is then skipped instead of failing.
  const auto child = finderfixture::RunInChild(
      [&](int fd) {
        // A private mount namespace, so that the mount goes with the child.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", (root + "/mnt").c_str(), "tmpfs", 0, "size=1m") != 0)
          return 77;
        finderfixture::WriteFile(root + "/mnt/inside.txt", "x");
        std::string out;
        WalkTree(root, {}, [&](const WalkItem& e) {
          out += e.FullPath() + '\n';
          return WalkStep::Enter;
        });
        return ::write(fd, out.data(), out.size()) == static_cast<ssize_t>(out.size()) ? 0 : 1;
      },
      false);
  if (child.exitCode == 77) GTEST_SKIP() << "no private mount namespace here";
  ASSERT_EQ(child.exitCode, 0);
  // The mount point is listed as an ordinary folder and the file on the mounted file system
  // follows it, so the walk crossed over.
  EXPECT_EQ(child.output, root + "/mnt\n" + root + "/mnt/inside.txt\n");
}

TEST(TreeWalk, KeepsOutOfNetworkAndFuseMountsUnlessItStartsOnOne) {
  const std::vector<MountEntry> table = ParseMountInfo(
      "21 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "22 21 8:2 / /home rw - xfs /dev/sda2 rw\n"
      "23 21 0:5 / /media/usb rw - vfat /dev/sdb1 rw\n"
      "24 21 0:40 / /net/share rw - nfs4 server:/export rw\n"
      "25 21 0:41 / /home/me/remote rw - fuse.sshfs me@host: rw\n"
      "26 21 0:42 / /home/me/box rw - fuse.rclone box: rw\n"
      "27 21 0:4 / /proc rw - proc proc rw\n"
      "28 21 0:43 / /net/smb rw - cifs //host/share rw\n");
  // The checks below use fixed positions in the table, so all eight lines must have been parsed.
  ASSERT_EQ(table.size(), 8u);
  const MountEntry& local = table[0];
  const MountEntry& nfs = table[3];
  const std::vector<bool> fromLocal = {true, true, true, false, false, false, false, false};
  // Starting on the NFS mount opens the local, network and FUSE mounts alike; /proc alone stays
  // closed. From the local start, the network and FUSE mounts are closed as well, while the vfat
  // stick counts as local.
  const std::vector<bool> fromNetwork = {true, true, true, true, true, true, false, true};
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(WalkEntersMount(table[i], local), fromLocal[i]) << table[i].MountPoint;
    EXPECT_EQ(WalkEntersMount(table[i], nfs), fromNetwork[i]) << table[i].MountPoint;
  }
}
