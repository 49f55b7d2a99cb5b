/*
 * Checks the volume and path queries against the real file system: which items are shown, which
 * mount an item belongs to, whether a volume is writable or present, and how paths are spelled
 * with colons. Most tests build small trees in a temporary folder made afresh by the fixture and
 * compare the answers with the live mount table or volume name. Expectations about paths such as
 * /usr, /proc and /home therefore depend on the machine running them. The helpers at the top make
 * the items and turn a raised ErrorException into a comparable string.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "core/ErrorException.h"
#include "core/FolderItemExtns.h"
#include "core/Globals_Volumes.h"
#include "core/Utilities_Volumes.h"
#include "platform/AliasRecord.h"
#include "platform/FolderItem.h"
#include "platform/MountTable.h"
#include "platform/SpecialFolder.h"
#include "platform/VolumeInfo.h"
#include "support/TestEnvironment.h"

namespace {

using platform::FolderItem;

// Makes one level only, so parents must be created first. The result of mkdir is not looked at;
// the path is returned so that calls can be nested.
std::string MakeDir(const std::string& path) {
  ::mkdir(path.c_str(), 0755);
  return path;
}

std::string MakeFile(const std::string& path, const std::string& text = "x") {
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // path is returned. An existing file is overwritten.
  std::ofstream(path) << text;
  return path;
}

// The history of the ErrorException `body` raises; empty when it raises none.
std::string RaisedTags(const std::function<void()>& body) {
  // Other exception types are not caught here and pass through to the calling test.
  try {
    body();
  } catch (const ErrorException& e) {
    return e.Where;
  }
  return {};
}

class VolumeQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    // The array is global and outlives a single test, so it is filled only when found empty.
    if (Globals::UnixFolderArray.Empty()) Globals::LoadUnixFolderArray();
    root_ = testsupport::MakeTempDir("volumes");
  }
  std::string root_;
};

}  // namespace

TEST_F(VolumeQueries, ShowItemHidesSystemFoldersOnlyWhereTheySit) {
  const std::string home = MakeDir(root_ + "/home");
  MakeDir(home + "/usr");
  MakeDir(home + "/srv");
  MakeDir(home + "/lost+found");
  const std::string priv = MakeDir(root_ + "/private");
  MakeDir(priv + "/tmp");
  MakeDir(priv + "/var");
  MakeDir(priv + "/var/log");
  struct Case {
    std::string path;
    bool hiddenAsSystem;
  } cases[] = {
      {"/usr", true},                   // a system name at the volume's root
      {"/proc", true},                  // Linux's own folders at "/" as well
      {home + "/usr", false},           // the same name elsewhere is the user's
      {home + "/srv", false},           // Linux-only names count at "/" alone
      {home + "/lost+found", false},    // not a volume's root here
      {priv + "/tmp", true},            // directly inside a "private" folder
      {priv + "/var/log", false},       // deeper inside one
      {"/home", false},                 // where the users' folders are
  };
  for (const auto& c : cases) {
    const FolderItem item(c.path);
    ASSERT_TRUE(item.Exists()) << c.path;
    // The second argument lets invisible items through and the third lets system folders through.
    // With the second on, only the system-folder rule can hide the item.
    EXPECT_EQ(Globals::ShowItem(item, true, false), !c.hiddenAsSystem) << c.path;
    EXPECT_TRUE(Globals::ShowItem(item, true, true)) << c.path;
  }
}

TEST_F(VolumeQueries, ShowItemHidesInvisibleItemsUnlessAsked) {
  MakeFile(root_ + "/.profile");
  MakeFile(root_ + "/listed-hidden");
  MakeFile(root_ + "/plain");
  // Names listed in a folder's .hidden file count as invisible, so "listed-hidden" is hidden
  // although it has no leading dot.
  MakeFile(root_ + "/.hidden", "listed-hidden\n");
  struct Case {
    const char* name;
    bool visible;
  } cases[] = {{".profile", false}, {"listed-hidden", false}, {"plain", true}};
  for (const auto& c : cases) {
    const FolderItem item(root_ + "/" + c.name);
    EXPECT_EQ(Globals::ShowItem(item, false, true), c.visible) << c.name;
    EXPECT_TRUE(Globals::ShowItem(item, true, true)) << c.name;
  }
  // A nil item is not shown even with both switches on.
  EXPECT_FALSE(Globals::ShowItem(FolderItem(), true, true));
}

// Case is ignored and the rest of the word does not count: "Documents" starts with D and so gives
// the Desktop, while the Documents folder answers to T. An unknown letter or an empty code gives a
// nil item.
TEST(VolumeShortcuts, FirstLetterChoosesTheFolder) {
  using platform::SpecialFolder;
  struct Case {
    const char* code;
    FolderItem expected;
  } cases[] = {
      {"S", SpecialFolder::StartupVolume()},       {"h", SpecialFolder::Home()},
      {"A", SpecialFolder::SystemApplications()},  {"t", SpecialFolder::Documents()},
      {"Documents", SpecialFolder::Desktop()},     {"d", SpecialFolder::Desktop()},
      {"x", FolderItem()},                         {"", FolderItem()},
  };
  // Nil gets a text of its own, so two nil items compare equal and a failure message stays
  // readable.
  auto pathOf = [](const FolderItem& item) { return item.IsNil() ? std::string("(nil)") : item.Path(); };
  for (const auto& c : cases) EXPECT_EQ(pathOf(Globals::GetSpecialFolder(c.code)), pathOf(c.expected)) << c.code;
}

TEST_F(VolumeQueries, SameVolumeAndSameItem) {
  const FolderItem a(MakeFile(root_ + "/a"));
  const FolderItem notes(MakeFile(root_ + "/Notes"));
  const FolderItem lowerNotes(MakeFile(root_ + "/notes"));
  const FolderItem missing(root_ + "/missing"), otherMissing("/no/such/place/missing");
  EXPECT_TRUE(Globals::IsSameVolume(a, notes));
  EXPECT_FALSE(Globals::IsSameVolume(a, FolderItem("/proc/self")));
  EXPECT_FALSE(Globals::IsSameVolume(a, FolderItem()));
  // Two missing items are not taken to share a volume.
  EXPECT_FALSE(Globals::IsSameVolume(missing, otherMissing));

  // The extra "/./" makes the path texts differ, so a plain comparison of the strings would fail
  // here.
  EXPECT_TRUE(Globals::IsSameFolderItem(notes, FolderItem(root_ + "/./Notes")));
  EXPECT_FALSE(Globals::IsSameFolderItem(notes, a));
  // Two files whose names differ only in case are two files on Linux.
  EXPECT_FALSE(Globals::IsSameFolderItem(notes, lowerNotes));
  EXPECT_FALSE(Globals::IsSameFolderItem(FolderItem(), notes));
}

TEST_F(VolumeQueries, ItemVolumeIsTheEnclosingMountRoot) {
  const FolderItem file(MakeFile(root_ + "/f"));
  const FolderItem volume = Globals::GetItemVolume(file);
  EXPECT_TRUE(volume.IsVolumeRoot());
  EXPECT_EQ(volume.Path(), platform::MountOf(file.Path(), platform::ReadMountTable()).MountPoint);
  // A volume's root is its own volume, so asking again changes nothing.
  EXPECT_EQ(Globals::GetItemVolume(volume).Path(), volume.Path());
  EXPECT_EQ(Globals::GetItemVolume(FolderItem("/")).Path(), "/");
  // Neither the item nor its parent exists, yet the nearest enclosing mount is still found.
  EXPECT_EQ(Globals::GetItemVolume(FolderItem(root_ + "/missing/deeper")).Path(), volume.Path());
  EXPECT_EQ(RaisedTags([] { Globals::GetItemVolume(FolderItem()); }), "Globals.GetItemVolume\r");
}

TEST_F(VolumeQueries, DiskLockTestFollowsTheMountsWritability) {
  // "/" belongs to root, but the disk under our writable folder is writable.
  EXPECT_TRUE(Globals::DiskLockTest(FolderItem(MakeFile(root_ + "/f"))));
  // Only the first read-only mount that exists is tried. On a machine without one, this part
  // checks nothing.
  for (const auto& mount : platform::ReadMountTable())
    if (mount.ReadOnly && FolderItem(mount.MountPoint).Exists()) {
      EXPECT_FALSE(Globals::DiskLockTest(FolderItem(mount.MountPoint))) << mount.MountPoint;
      break;
    }
}

TEST_F(VolumeQueries, RealVolumeNeedsAnItemOtherThanLinks) {
  const std::string folder = MakeDir(root_ + "/vol");
  EXPECT_FALSE(Globals::CheckForRealVolume(FolderItem(folder)));
  // Both links must really be made; otherwise the folder would still be empty and the next check
  // would only repeat the one above.
  ASSERT_EQ(::symlink("/", (folder + "/to-root").c_str()), 0);
  ASSERT_EQ(::symlink("/nowhere", (folder + "/dangling").c_str()), 0);
  EXPECT_FALSE(Globals::CheckForRealVolume(FolderItem(folder)));
  MakeFile(folder + "/zz");
  EXPECT_TRUE(Globals::CheckForRealVolume(FolderItem(folder)));
  EXPECT_EQ(RaisedTags([] { Globals::CheckForRealVolume(FolderItem()); }), "Globals.CheckForRealVolume\r");
}

namespace {

// A saved reference in the platform's record format naming `path` on a file system
// mounted at `mountPoint`.
std::string RecordOnMount(const std::string& path, const std::string& mountPoint, const std::string& identity) {
  // The record is a five-byte header followed by fields, each a tag byte, a four-byte length and
  // the value.
  std::string bytes = std::string("TFAR") + '\x01';
  auto field = [&](char tag, const std::string& value) {
    bytes += tag;
    const uint32_t n = static_cast<uint32_t>(value.size());
    // The length goes out lowest byte first: a path of 24 characters gives the bytes 18 00 00 00
    // in hex.
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((n >> (8 * i)) & 0xff);
    bytes += value;
  };
  field(1, path);
  field(4, identity);
  field(5, mountPoint);
  return bytes;
}

}  // namespace

TEST_F(VolumeQueries, FolderItemAvailableAsksWhetherTheVolumeIsMounted) {
  EXPECT_FALSE(Utilities::FolderItemAvailable(""));
  // Text that is not a record counts as available; only the empty string above is refused.
  EXPECT_TRUE(Utilities::FolderItemAvailable("no saved reference"));
  EXPECT_TRUE(Utilities::FolderItemAvailable(FolderItem(MakeFile(root_ + "/f")).GetSaveInfo()));
  // The file was never made, but its volume is mounted, and that is what decides.
  EXPECT_TRUE(Utilities::FolderItemAvailable(FolderItem(root_ + "/gone").GetSaveInfo()));
  EXPECT_FALSE(Utilities::FolderItemAvailable(
      RecordOnMount("/media/absent/stick/file", "/media/absent/stick", "fsid:00000000deadbeef")));
}

TEST_F(VolumeQueries, FullPathEndsInAColonForPlainFoldersOnly) {
  const std::string dir = MakeDir(root_ + "/Disk");
  MakeFile(dir + "/notes.txt");
  MakeDir(dir + "/sub");
  MakeDir(dir + "/Tool.app");
  const std::string base = FolderItemExtns::FullPath(FolderItem(dir));
  ASSERT_EQ(base.back(), ':');
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(base.rfind(platform::VolumeInfo::Of(dir).Name + ":", 0), 0u) << base;
  EXPECT_NE(base.find(":Disk:"), std::string::npos) << base;
  EXPECT_EQ(FolderItemExtns::FullPath(FolderItem(dir + "/notes.txt")), base + "notes.txt");
  EXPECT_EQ(FolderItemExtns::FullPath(FolderItem(dir + "/sub")), base + "sub:");
  // Tool.app is a folder on disk but is spelled like a file, without the closing colon.
  EXPECT_EQ(FolderItemExtns::FullPath(FolderItem(dir + "/Tool.app")), base + "Tool.app");
  EXPECT_EQ(FolderItemExtns::FullPath(FolderItem("/")), platform::VolumeInfo::Of("/").Name + ":");
  EXPECT_EQ(FolderItemExtns::FullPath(FolderItem()), "");
}

// The separator here is the colon, so a colon inside a name has to become a slash: the folder
// "a:b" ends the path as ":a/b". Unlike FullPath, a plain folder gets no closing colon, which is
// why the child's path below adds ":c" itself.
TEST_F(VolumeQueries, HFSPathNamesTheVolumeAndSwapsColons) {
  const std::string dir = MakeDir(root_ + "/a:b");
  MakeFile(dir + "/c");
  const std::string folder = FolderItemExtns::HFSPath(FolderItem(dir));
  EXPECT_EQ(folder.rfind(platform::VolumeInfo::Of(dir).Name + ":", 0), 0u) << folder;
  EXPECT_NE(folder.back(), ':');
  EXPECT_EQ(folder.substr(folder.size() - 4), ":a/b");
  EXPECT_EQ(FolderItemExtns::HFSPath(FolderItem(dir + "/c")), folder + ":c");
  // The volume's root is the exception and keeps its closing colon.
  EXPECT_EQ(FolderItemExtns::HFSPath(FolderItem("/")), platform::VolumeInfo::Of("/").Name + ":");
  EXPECT_EQ(FolderItemExtns::HFSPath(FolderItem()), "");
}
