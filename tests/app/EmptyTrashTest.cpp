// Empty Trash with an item that will not go: everything else goes, the item that stays
// keeps its restore record, and the user is told its name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LifecycleTestSupport.h"
#include "app/App.h"
#include "core/BMenu.h"
#include "platform/Trash.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// Makes a file that its owner cannot delete: immutable for root, which permissions do
// not stop, else a file in a folder without write permission.
class StuckFile {
 public:
  // The folder must already exist. Made() stays false when root cannot set the flag, for instance
  // on a file system without such flags, and the tests then skip.
  explicit StuckFile(const fs::path& folder) : folder_(folder), file_(folder / "stuck") {
    std::ofstream(file_) << "keep";
    if (::geteuid() == 0) {
      const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
      int flags = 0;
      // The flags are read first and written back with one bit added, so the others survive. The
      // chain stops at the first failure: without a descriptor no ioctl is tried.
      immutable_ = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                   (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
      if (fd >= 0) ::close(fd);
      made_ = immutable_;
    } else {
      // Deleting a file takes write permission on its folder, not on the file, so the folder is
      // what gets locked.
      fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
      made_ = true;
    }
  }
  // Undoes the lock, so that the file and folder can be deleted after the test.
  ~StuckFile() {
    if (immutable_) {
      const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
      int flags = 0;
      if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
      }
      if (fd >= 0) ::close(fd);
    } else {
      // The error_code form reports a failure without throwing, which a destructor must not do.
      std::error_code ec;
      fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
  }
  bool Made() const { return made_; }

 private:
  fs::path folder_, file_;
  bool immutable_ = false;
  bool made_ = false;
};

// Maps a trashed item to its restore record in the `info` folder beside the trash's own: an item
// ending in "Kept folder" gives "info/Kept folder.trashinfo".
fs::path Info(const std::string& trashed) {
  return fs::path(platform::Trash::HomeFolder()).parent_path() / "info" /
         (fs::path(trashed).filename().string() + ".trashinfo");
}

TEST(EmptyTrash, AnItemThatWillNotGoKeepsItsRecordTheRestGoesAndTheUserIsTold) {
  const std::string dir = testsupport::MakeTempDir("trash-src");
  std::ofstream(dir + "/loose.txt") << "gone";
  fs::create_directories(dir + "/Kept folder");
  std::string loose, kept, error;
  ASSERT_TRUE(platform::Trash::MoveToTrash(dir + "/loose.txt", &error, &loose)) << error;
  ASSERT_TRUE(platform::Trash::MoveToTrash(dir + "/Kept folder", &error, &kept)) << error;
  // Made only after the move, inside the folder at its place in the Trash. The file keeps the
  // folder from being emptied, and so the folder from being removed.
  StuckFile stuck{fs::path(kept)};
  if (!stuck.Made()) GTEST_SKIP() << "this file system cannot make a file its owner cannot delete";

  class App& app = lifecycle_test::MakeApp();
  app.MenuBar = BMenu();
  app._ApplicationAddMenuHandlers();
  {
    // Has to exist before the command is invoked, because the alert comes up during that call.
    lifecycle_test::AlertAnswerer alerts;
    EXPECT_TRUE(app.MenuHandler.Invoke("FileEmptyTrash"));
    ASSERT_EQ(alerts.texts.size(), 1u);
    // The alert names the item in the Trash, the folder, and not the stuck file inside it.
    EXPECT_EQ(alerts.texts[0], "Some items could not be removed from the Trash:\n\nKept folder");
  }
  EXPECT_FALSE(fs::exists(loose));
  EXPECT_FALSE(fs::exists(Info(loose))) << "a removed item's record goes with it";
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_TRUE(fs::exists(Info(kept))) << "what stays in the Trash can still be restored";
  App::_Destroy();
}

// Calls Empty directly, without the application, to check the list it hands back: full paths,
// where the alert shows bare names.
TEST(EmptyTrash, NamesEveryItemThatStaysByItsPath) {
  const std::string dir = testsupport::MakeTempDir("trash-two");
  fs::create_directories(dir + "/one");
  fs::create_directories(dir + "/two");
  std::string one, two, error;
  ASSERT_TRUE(platform::Trash::MoveToTrash(dir + "/one", &error, &one)) << error;
  ASSERT_TRUE(platform::Trash::MoveToTrash(dir + "/two", &error, &two)) << error;
  // Each folder gets its own stuck file, so one failure must not end the emptying before the other
  // is reported.
  StuckFile a{fs::path(one)}, b{fs::path(two)};
  if (!a.Made() || !b.Made()) GTEST_SKIP() << "this file system cannot make a file its owner cannot delete";
  std::vector<std::string> left;
  EXPECT_FALSE(platform::Trash::Empty(&error, &left));
  EXPECT_FALSE(error.empty());
  // Sorted so that the check does not depend on the order in which the Trash was read; "one" sorts
  // before "two".
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{one, two}));
  EXPECT_TRUE(fs::exists(Info(one)) && fs::exists(Info(two)));
}

}  // namespace
