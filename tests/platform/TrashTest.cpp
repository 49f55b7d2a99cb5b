/*
 * Moves real files to the trash, reads back the stored items and their .trashinfo records, and
 * empties the trash again. The first test works in the home trash and the last on a small tmpfs
 * volume, whose two trash folders are laid out by hand with Put, so that they look like the work
 * of other programs. Where trash-cli is installed, its listing before and after emptying serves as
 * a second opinion.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/Trash.h"
#include "support/MountNamespace.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"

namespace fs = std::filesystem;
using platform::Trash;

namespace {
// A file that cannot be opened reads as empty text, so a missing item shows up as a failed
// comparison.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(Trash, MoveRecordsInfoKeepsBothOfOneNameAndEmpties) {
  // The test main points XDG_DATA_HOME into the test's own folder.
  std::string dir = testsupport::MakeTempDir("trash");
  // The space, $ and newline must be percent-encoded in the record; a raw newline would break the
  // Path line in two.
  std::string name = dir + "/odd name $x\n.txt";
  std::ofstream(name) << "one";
  std::string first, second, error;
  ASSERT_TRUE(Trash::MoveToTrash(name, &error, &first)) << error;
  EXPECT_FALSE(fs::exists(name));
  // The same path is filled again, so the second move meets a name already taken in the trash.
  std::ofstream(name) << "two";
  ASSERT_TRUE(Trash::MoveToTrash(name, &error, &second)) << error;
  EXPECT_NE(first, second);
  EXPECT_EQ(ReadText(first), "one");
  EXPECT_EQ(ReadText(second), "two");

  // HomeFolder is the folder of the items, and info lies beside it. The record is named after the
  // item as stored, which may differ from the original name.
  fs::path info = fs::path(Trash::HomeFolder()).parent_path() / "info" /
                  (fs::path(first).filename().string() + ".trashinfo");
  std::string text = ReadText(info);
  EXPECT_EQ(text.rfind("[Trash Info]\nPath=", 0), 0u);
  EXPECT_NE(text.find("odd%20name%20%24x%0A.txt\n"), std::string::npos);
  EXPECT_NE(text.find("\nDeletionDate="), std::string::npos);
  EXPECT_TRUE(Trash::HasItems());

  ASSERT_TRUE(Trash::Empty(&error)) << error;
  EXPECT_FALSE(Trash::HasItems());
  // Emptying must clear the records too but leave their folder, since is_empty throws when the
  // folder is missing.
  EXPECT_TRUE(fs::is_empty(info.parent_path()));
}

TEST(Trash, MissingItemIsReported) {
  std::string error;
  EXPECT_FALSE(Trash::MoveToTrash(testsupport::MakeTempDir("t") + "/nothing", &error));
  EXPECT_NE(error.find("No such file"), std::string::npos);
}

namespace {
// What trash-cli lists below `top`: the original paths, sorted; nullopt without trash-cli.
std::optional<std::vector<std::string>> TrashCliList(const std::string& top) {
  // Without a value the listing could not be had, which differs from an empty list, where
  // trash-cli ran and found nothing.
  if (QStandardPaths::findExecutable("trash-list").isEmpty()) return std::nullopt;
  QProcess list;
  list.start("trash-list", {});
  if (!list.waitForFinished(testsupport::Scaled(20000))) return std::nullopt;
  std::vector<std::string> out;
  for (const QString& line : QString::fromUtf8(list.readAllStandardOutput()).split('\n')) {
    // Keeps the line from the path onward, dropping what is printed before it and items of other
    // trashes.
    const qsizetype at = line.indexOf(QString::fromStdString(top + "/"));
    if (at >= 0) out.push_back(line.mid(at).toStdString());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Path is written relative, as in a volume's trash, so the record a stands for top/a. Without the
// item only the record is made.
void Put(const std::string& trash, const std::string& name, bool withItem) {
  fs::create_directories(trash + "/files");
  fs::create_directories(trash + "/info");
  if (withItem) std::ofstream(trash + "/files/" + name) << name;
  std::ofstream(trash + "/info/" + name + ".trashinfo")
      << "[Trash Info]\nPath=" << name << "\nDeletionDate=2024-01-01T00:00:00\n";
}
}  // namespace

// A volume where one program made $top/.Trash/$uid and another $top/.Trash-$uid: both
// are listed and emptied, and a record whose item is gone goes with them. trash-cli, which
// reads both, agrees where it is installed. Runs in a mount namespace of its own, with a
// tmpfs as the volume.
TEST(Trash, AVolumeWithBothKindsOfTrashIsListedAndEmptiedWhole) {
  // The first pass only starts the rerun; the mount and the checks happen in the pass that finds
  // itself inside the namespace.
  if (!testsupport::InPrivateMountNamespace()) {
    testsupport::RerunInPrivateMountNamespace();
    return;
  }
  const std::string top = testsupport::MakeTempDir("volume");
  if (::mount("tallowfen-trash", top.c_str(), "tmpfs", 0, "size=1m,mode=0755") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  const std::string uid = std::to_string(::getuid());
  fs::create_directory(top + "/.Trash");
  // The freedesktop trash specification wants the sticky bit on a shared .Trash. The mode is set
  // separately because create_directory is subject to the umask.
  fs::permissions(top + "/.Trash", fs::perms::all | fs::perms::sticky_bit);
  const std::string shared = top + "/.Trash/" + uid, own = top + "/.Trash-" + uid;
  Put(shared, "a", true);
  Put(own, "b", true);
  Put(own, "gone", false);  // its item was removed by some other program

  const auto folders = Trash::Folders();
  EXPECT_NE(std::find(folders.begin(), folders.end(), shared + "/files"), folders.end());
  EXPECT_NE(std::find(folders.begin(), folders.end(), own + "/files"), folders.end());
  EXPECT_TRUE(Trash::HasItems());
  const auto before = TrashCliList(top);
  if (before) {
    // The orphaned record is listed as well, so emptying has three records to remove but only two
    // items.
    EXPECT_EQ(*before, (std::vector<std::string>{top + "/a", top + "/b", top + "/gone"}));
  }

  std::string error;
  ASSERT_TRUE(Trash::Empty(&error)) << error;
  for (const std::string& trash : {shared, own}) {
    EXPECT_TRUE(fs::is_empty(trash + "/files")) << trash;
    EXPECT_TRUE(fs::is_empty(trash + "/info")) << trash;
  }
  EXPECT_FALSE(Trash::HasItems());
  if (before) {
    EXPECT_EQ(TrashCliList(top), std::vector<std::string>{});
  }
  ::umount(top.c_str());
}
