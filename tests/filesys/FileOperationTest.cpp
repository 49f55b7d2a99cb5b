// The worker's copy and move of one item, run on the test's own thread: what is kept,
// what is never replaced, and what happens on a small file system that fills up (a
// tmpfs in a mount namespace of the test's own).
#include <gtest/gtest.h>

#include <QProcess>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/Files.h"
#include "platform/FileOperation.h"
#include "support/MountNamespace.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;
using platform::FileOperation;

namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends, and a
// later stat or copy sees all of the text. An existing file is cut to nothing first. A failed open
// passes in silence and shows up in the checks that follow.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Read(const std::string& path) { return testsupport::ReadBytes(path); }

// Packs its arguments into a job and runs it to the end on the calling thread, so the returned
// status is final and the disk can be checked at once. The cancel flag is local and stays false; a
// test that wants to cancel has to call RunJob itself.
FileOperation::Status RunOne(const std::string& source, const std::string& folder, const std::string& name, bool move,
                          bool replace = false, const std::function<void(const FileOperation::Status&)>& progress = {}) {
  std::atomic<bool> cancel{false};
  FileOperation::Job job;
  job.Source = source;
  job.DestFolder = folder;
  job.Name = name;
  job.Move = move;
  job.Replace = replace;
  return FileOperation::RunJob(job, cancel, progress, 0);
}

// Counts the direct entries of the folder and does not descend. Names that begin with a dot count
// too, so a hidden temporary entry left beside the target would raise the number.
int Entries(const std::string& dir) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

}  // namespace

TEST(FileOperation, CopyKeepsModeTimesLinksAndAttributes) {
  const std::string src = testsupport::MakeTempDir("keep"), dst = testsupport::MakeTempDir("keepdst");
  fs::create_directories(src + "/Tree/sub");
  // This is the one file with content, so the byte total of the job must be exactly 300000.
  Write(src + "/Tree/sub/data", std::string(300000, 'd'));
  Write(src + "/Tree/empty", "");
  fs::create_symlink("sub/data", src + "/Tree/link");
  // The target does not exist, so a copy that followed links would fail here; the link itself has
  // to be made again.
  fs::create_symlink("/nowhere/at/all", src + "/Tree/dangling");
  ::mkfifo((src + "/Tree/fifo").c_str(), 0640);
  ::chmod((src + "/Tree/sub/data").c_str(), 0751);
  // Not each file system takes user attributes. The result is kept, and the attribute checks below
  // are passed over when the source never got one.
  const bool xattrs = ::setxattr((src + "/Tree/sub/data").c_str(), "user.tag", "blue", 4, 0) == 0;
  // The first entry is the access time and the second the modification time. All four numbers
  // differ, so swapped times or nanoseconds cut to zero would show. They are set after the
  // contents are written, since writing would move them again.
  const struct timespec times[2] = {{1000000000, 123456789}, {1200000000, 987654321}};
  ::utimensat(AT_FDCWD, (src + "/Tree/sub/data").c_str(), times, 0);
  ::utimensat(AT_FDCWD, (src + "/Tree/sub").c_str(), times, 0);

  std::vector<FileOperation::Status> reports;
  auto done = RunOne(src + "/Tree", dst, "Tree", false, false, [&](const FileOperation::Status& s) { reports.push_back(s); });
  ASSERT_EQ(done.Error, 0);
  EXPECT_EQ(done.Stage, platform::FileOperationStatus::StageFinished);
  EXPECT_EQ(done.TotalBytes, 300000);
  // Seven objects: Tree, sub, data, empty, link, dangling and fifo. The top folder counts, and so
  // do links that lead nowhere.
  EXPECT_EQ(done.TotalObjects, 7);
  EXPECT_EQ(done.BytesComplete, 300000);
  EXPECT_EQ(done.BytesRemaining, 0);
  // Must hold before front() is called, which is undefined on an empty vector.
  ASSERT_GE(reports.size(), 3u);
  EXPECT_EQ(reports.front().Stage, platform::FileOperationStatus::StageSizing);

  struct stat st;
  ASSERT_EQ(::stat((dst + "/Tree/sub/data").c_str(), &st), 0);
  // The mask drops the file type bits from st_mode and keeps the permission bits with setuid,
  // setgid and sticky.
  EXPECT_EQ(st.st_mode & 07777, 0751u);
  EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 987654321);
  // The access time is compared before the contents are read below, because reading the copy may
  // itself change it.
  EXPECT_EQ(st.st_atim.tv_nsec, 123456789);
  ASSERT_EQ(::stat((dst + "/Tree/sub").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_nsec, 987654321) << "a folder's time is set after its entries";
  EXPECT_EQ(Read(dst + "/Tree/sub/data"), std::string(300000, 'd'));
  EXPECT_EQ(fs::read_symlink(dst + "/Tree/link"), "sub/data");
  EXPECT_EQ(fs::read_symlink(dst + "/Tree/dangling"), "/nowhere/at/all");
  EXPECT_TRUE(fs::is_fifo(dst + "/Tree/fifo"));
  if (xattrs) {
    char value[8] = {};
    // The call returns the length of the value, 4, and adds no terminating zero. The zeroed array
    // of 8 supplies it for the string comparison.
    EXPECT_EQ(::getxattr((dst + "/Tree/sub/data").c_str(), "user.tag", value, sizeof value), 4);
    EXPECT_STREQ(value, "blue");
  }
  EXPECT_EQ(Entries(dst), 1) << "no temporary entry left";
}

// Without leave to replace, a taken name ends in EEXIST with both files as they were. A folder put
// inside itself, or a name that is no single path component, ends in EINVAL.
TEST(FileOperation, NeverReplacesWithoutLeaveAndNeverIntoItself) {
  const std::string src = testsupport::MakeTempDir("norep"), dst = testsupport::MakeTempDir("norepdst");
  Write(src + "/a", "new");
  Write(dst + "/a", "old");
  // The refused copy must leave the source whole, as the refused move in the second pass starts
  // from the same file.
  for (bool move : {false, true}) {
    auto st = RunOne(src + "/a", dst, "a", move);
    EXPECT_EQ(st.Error, EEXIST);
    EXPECT_EQ(Read(dst + "/a"), "old");
    EXPECT_EQ(Read(src + "/a"), "new");
  }
  fs::create_directories(src + "/T/inner");
  // The first job copies T into a folder below it, the second moves T directly into itself under
  // another name. Both the deep and the direct case must be caught before anything is made.
  EXPECT_EQ(RunOne(src + "/T", src + "/T/inner", "T", false).Error, EINVAL);
  EXPECT_EQ(RunOne(src + "/T", src + "/T", "T copy", true).Error, EINVAL);
  // T still holds just "inner", so neither job left a started target behind.
  EXPECT_EQ(Entries(src + "/T"), 1);
  EXPECT_EQ(Entries(src + "/T/inner"), 0);
  for (const char* bad : {"", ".", "..", "x/y"}) EXPECT_EQ(RunOne(src + "/a", dst, bad, false).Error, EINVAL) << bad;

  // A move on one file system is one rename: the same inode arrives.
  fs::create_directories(dst + "/in");
  // The inode number is taken before the move. A copy would get a new inode while the source still
  // held the old one, so equal numbers prove a rename.
  struct stat before, after;
  ::lstat((src + "/a").c_str(), &before);
  ASSERT_EQ(RunOne(src + "/a", dst + "/in", "a", true).Error, 0);
  ::lstat((dst + "/in/a").c_str(), &after);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_FALSE(fs::exists(src + "/a"));
}

TEST(FileOperation, WithoutRenameFlagsNothingIsReplacedUnasked) {
  // The switch acts beyond this test's own objects, so the last line turns it off again. The
  // checks between use EXPECT, which carries on after a failure, so that a failed check still
  // reaches that line.
  platform::FileOperation::SetRenameFlagsRefusedForTesting(true);
  const std::string src = testsupport::MakeTempDir("flags"), dst = testsupport::MakeTempDir("flagsdst");
  Write(src + "/file", "new");
  fs::create_directories(src + "/Folder");
  Write(src + "/Folder/in", "i");
  Write(dst + "/file", "old");
  EXPECT_EQ(RunOne(src + "/file", dst, "file", true).Error, EEXIST);
  EXPECT_EQ(Read(dst + "/file"), "old");
  EXPECT_EQ(Read(src + "/file"), "new");
  // Moves by link and unlink (a file) and by a checked rename (a folder).
  EXPECT_EQ(RunOne(src + "/file", dst, "file2", true).Error, 0);
  EXPECT_EQ(Read(dst + "/file2"), "new");
  EXPECT_FALSE(fs::exists(src + "/file"));
  EXPECT_EQ(RunOne(src + "/Folder", dst, "Folder", true).Error, 0);
  EXPECT_EQ(Read(dst + "/Folder/in"), "i");
  fs::create_directories(src + "/Other");
  // The folder moved just before holds the name now, so this move must be refused although both
  // sides are folders.
  EXPECT_EQ(RunOne(src + "/Other", dst, "Folder", true).Error, EEXIST);
  // Replacing puts the old entry aside first, then into the Trash.
  Write(src + "/file", "newer");
  EXPECT_EQ(RunOne(src + "/file", dst, "file", false, true).Error, 0);
  EXPECT_EQ(Read(dst + "/file"), "newer");
  // XDG_DATA_HOME has to be set, since a string cannot be built from a null pointer. The replaced
  // text must be found in the Trash under its old name.
  EXPECT_EQ(Read(std::string(std::getenv("XDG_DATA_HOME")) + "/Trash/files/file"), "old");
  // file, file2 and Folder: the name under which the old entry was put aside is gone as well.
  EXPECT_EQ(Entries(dst), 3);
  platform::FileOperation::SetRenameFlagsRefusedForTesting(false);
}

TEST(FileOperation, ReplacingSwapsAndTrashesTheOldEntry) {
  const std::string src = testsupport::MakeTempDir("swap"), dst = testsupport::MakeTempDir("swapdst");
  const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash/files/";
  for (bool move : {false, true}) {
    // Each pass has its own name, so the two trashed folders cannot collide in the Trash. The name
    // doubles as the file's text, which shows which pass wrote it.
    const std::string name = move ? "moved entry" : "copied entry";
    Write(src + "/item", name);
    fs::create_directories(dst + "/" + name);  // a folder gives way to a file
    Write(dst + "/" + name + "/inside", "old");
    ASSERT_EQ(RunOne(src + "/item", dst, name, move, true).Error, 0) << name;
    EXPECT_EQ(Read(dst + "/" + name), name);
    EXPECT_EQ(Read(trash + name + "/inside"), "old");
    EXPECT_EQ(fs::exists(src + "/item"), !move);
    // The copied entry stays while the second pass runs, so one entry is expected after the copy
    // and two after the move.
    EXPECT_EQ(Entries(dst), move ? 2 : 1);
  }
}

TEST(FileOperation, CancelRemovesThePartialTarget) {
  const std::string src = testsupport::MakeTempDir("cancel"), dst = testsupport::MakeTempDir("canceldst");
  fs::create_directories(src + "/T");
  for (int i = 0; i < 50; ++i) Write(src + "/T/f" + std::to_string(i), std::string(1000, 'x'));
  std::atomic<bool> cancel{false};
  // The fields are the source, the destination folder, the name, move and replace. The job is
  // built here because RunOne keeps its cancel flag to itself.
  FileOperation::Job job{src + "/T", dst, "T", false, false};
  auto st = FileOperation::RunJob(
      job, cancel,
      [&](const FileOperation::Status& s) {
        // The flag is set from inside a progress report once 5000 of the 50000 bytes are done, so
        // a partly filled target exists at the moment of cancelling.
        if (s.BytesComplete >= 5000) cancel = true;
      },
      0);
  EXPECT_EQ(st.Error, ECANCELED);
  EXPECT_EQ(Entries(dst), 0);
  EXPECT_EQ(Entries(src + "/T"), 50);
}

// Runs in a mount namespace of its own (started by the test below through unshare):
// a 1 MiB tmpfs is the other file system.
TEST(FileOperation, FullDestinationAndMovesAcrossFileSystems) {
  // In the parent this starts the same test again in a child and returns; the rest of the body
  // runs in the child, where mounting does not touch the parent's mounts.
  if (!testsupport::InPrivateMountNamespace()) {
    testsupport::RerunInPrivateMountNamespace();
    return;
  }
  const std::string big = testsupport::MakeTempDir("bigdisk"), small = testsupport::MakeTempDir("smalldisk");
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=1m,mode=0777") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);

  // Full: the error is reported, nothing is left on the small disk, the source is whole.
  const std::string payload(3 << 20, 'p');
  Write(big + "/large", payload);
  // The copy goes first and the move second; the move needs the source that the failed copy left
  // alone. The payload is 3 MiB against a disk of 1 MiB, so both run out of space part way.
  for (bool move : {false, true}) {
    auto st = RunOne(big + "/large", small, "large", move);
    EXPECT_EQ(st.Error, ENOSPC) << move;
    EXPECT_EQ(Entries(small), 0) << move;
    EXPECT_EQ(Read(big + "/large"), payload) << move;
  }

  // Across file systems the source stays until the whole copy is in place.
  fs::create_directories(big + "/Tree/deeper");
  Write(big + "/Tree/one", std::string(100000, '1'));
  Write(big + "/Tree/deeper/two", std::string(100000, '2'));
  // Starts true and would stay true if no report came, so the number of copying reports is checked
  // as well.
  bool sourceWhole = true;
  int copyingReports = 0;
  auto st = RunOne(big + "/Tree", small, "Tree", true, false, [&](const FileOperation::Status& s) {
    // Reports of other stages are passed over, since a move across file systems goes on to remove
    // its source after the copying.
    if (s.Stage != platform::FileOperationStatus::StageCopying) return;
    ++copyingReports;
    sourceWhole = sourceWhole && fs::exists(big + "/Tree/one") && fs::exists(big + "/Tree/deeper/two");
  });
  ASSERT_EQ(st.Error, 0);
  EXPECT_GT(copyingReports, 0);
  EXPECT_TRUE(sourceWhole);
  EXPECT_FALSE(fs::exists(big + "/Tree"));
  EXPECT_EQ(Read(small + "/Tree/deeper/two"), std::string(100000, '2'));
  EXPECT_EQ(Read(small + "/Tree/one"), std::string(100000, '1'));

  // And back, replacing: the old entry goes to the Trash of the home (on the big disk).
  Write(big + "/Tree", "old entry");
  // A folder replaces a plain file here, and the source lies on the other file system, so the job
  // has to copy, set the old file aside and then remove the source.
  st = RunOne(small + "/Tree", big, "Tree", true, true);
  EXPECT_EQ(st.Error, 0);
  EXPECT_EQ(Read(big + "/Tree/one"), std::string(100000, '1'));
  EXPECT_EQ(Entries(small), 0);
  ::umount(small.c_str());
}
