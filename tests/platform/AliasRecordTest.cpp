// Stored references that find a file again after it was renamed or moved.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string>

#include "platform/AliasRecord.h"
#include "platform/Exceptions.h"
#include "platform/FolderItem.h"
#include "support/TestEnvironment.h"

using platform::AliasRecord;
using platform::FolderItem;

namespace {

void WriteFile(const FolderItem& item, const std::string& bytes) {
  std::ofstream(item.Path(), std::ios::binary) << bytes;
}

// One field of the record format, for records put together by hand.
std::string Field(uint8_t tag, const std::string& value) {
  std::string out(1, static_cast<char>(tag));
  uint32_t n = static_cast<uint32_t>(value.size());
  for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
  return out + value;
}

const std::string kHeader = std::string("TFAR") + '\x01';

class AliasRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = FolderItem(testsupport::MakeTempDir("alias"));
    folder = root.Child("folder");
    ASSERT_TRUE(folder.CreateAsFolder());
    file = folder.Child("report.txt");
    WriteFile(file, "report");
  }

  std::string RecordOf(const FolderItem& item, const FolderItem& base = {}) {
    auto record = AliasRecord::Make(item, base);
    EXPECT_TRUE(record.has_value());
    return record ? record->Serialize() : std::string();
  }

  FolderItem Resolve(const std::string& bytes, const FolderItem& base = {}) {
    return AliasRecord::Parse(bytes).Resolve(base);
  }

  FolderItem root, folder, file;
};

TEST_F(AliasRecordTest, RecordRoundTripsAndResolvesToItsItem) {
  std::string bytes = RecordOf(file);
  AliasRecord parsed = AliasRecord::Parse(bytes);
  EXPECT_EQ(parsed.Path(), file.Path());
  EXPECT_EQ(parsed.Inode(), file.InodeNumber());
  EXPECT_EQ(parsed.Size(), 6);
  EXPECT_EQ(parsed.ItemKind(), AliasRecord::Kind::File);
  EXPECT_FALSE(parsed.MountPoint().empty());
  EXPECT_EQ(parsed.Serialize(), bytes);
  EXPECT_EQ(Resolve(bytes), file);
  EXPECT_FALSE(AliasRecord::Make(folder.Child("missing")).has_value());
}

TEST_F(AliasRecordTest, FindsTheFileAfterItWasRenamedOrMoved) {
  std::string bytes = RecordOf(file);
  FolderItem moved = file;

  ASSERT_TRUE(moved.Rename("renamed \xff.txt"));
  EXPECT_EQ(Resolve(bytes), moved);

  FolderItem deeper = folder.Child("a");
  ASSERT_TRUE(deeper.CreateAsFolder());
  ASSERT_TRUE(deeper.Child("b").CreateAsFolder());
  ASSERT_TRUE(moved.MoveFileTo(deeper.Child("b")));
  EXPECT_EQ(Resolve(bytes), moved);

  // Out of its old folder into a sibling of it: found by widening the search.
  FolderItem sibling = root.Child("sibling");
  ASSERT_TRUE(sibling.CreateAsFolder());
  ASSERT_TRUE(moved.MoveFileTo(sibling));
  EXPECT_EQ(Resolve(bytes), moved);

  // A folder moved with its old place gone altogether.
  std::string folderBytes = RecordOf(deeper);
  FolderItem movedFolder = deeper;
  ASSERT_TRUE(movedFolder.MoveFileTo(sibling));
  ASSERT_TRUE(folder.Delete());
  EXPECT_EQ(Resolve(folderBytes), movedFolder);
}

// A list of references resolved together shares one time limit: once it has passed, a
// moved item is no longer searched for, while one still at its path is found as before.
TEST_F(AliasRecordTest, SearchEndsAtTheCallersDeadline) {
  std::string movedBytes = RecordOf(file);
  FolderItem moved = file;
  ASSERT_TRUE(moved.Rename("renamed.txt"));
  FolderItem staying = folder.Child("staying.txt");
  WriteFile(staying, "x");
  std::string stayingBytes = RecordOf(staying);

  const auto passed = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  AliasRecord record = AliasRecord::Parse(movedBytes);
  EXPECT_TRUE(record.Resolve({}, passed).IsNil());
  EXPECT_EQ(platform::GetFolderItemFromSaveInfo(movedBytes, passed).Path(), file.Path())
      << "unresolved, the stored path stands";
  EXPECT_EQ(AliasRecord::Parse(stayingBytes).Resolve({}, passed), staying);

  const auto later = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  EXPECT_EQ(record.Resolve({}, later), moved);
  EXPECT_EQ(platform::GetFolderItemFromSaveInfo(movedBytes, later), moved);
}

// A record read from elsewhere is written back as it was read, whichever fields it has.
TEST_F(AliasRecordTest, RecordWithoutInodeKeepsItsOtherFields) {
  const std::string eight(8, '\x05');
  const std::string bytes = kHeader + Field(1, "/x") + Field(2, eight) + Field(3, std::string(8, '\0')) +
                            Field(10, std::string(1, '\x02'));
  AliasRecord parsed = AliasRecord::Parse(bytes);
  AliasRecord again = AliasRecord::Parse(parsed.Serialize());
  EXPECT_EQ(again.Device(), parsed.Device());
  EXPECT_EQ(again.ItemKind(), AliasRecord::Kind::Folder);
  EXPECT_EQ(again.Serialize(), parsed.Serialize());
}

// The least a record holds is its path: then the item there is the one it names, on
// whichever file system; a stored device still tells against an item elsewhere.
TEST_F(AliasRecordTest, ARecordOfItsPathAloneNamesTheItemThere) {
  const AliasRecord bare = AliasRecord::Parse(kHeader + Field(1, file.Path()));
  EXPECT_TRUE(bare.OnItsFileSystem(file));
  EXPECT_EQ(bare.ResolveOnItsVolume(), file);
  const AliasRecord elsewhere = AliasRecord::Parse(kHeader + Field(1, file.Path()) + Field(2, std::string(8, '\x7f')));
  EXPECT_FALSE(elsewhere.OnItsFileSystem(file));
}

TEST_F(AliasRecordTest, DeletedFileIsMissing) {
  std::string bytes = RecordOf(file);
  ASSERT_TRUE(file.Delete());
  EXPECT_TRUE(Resolve(bytes).IsNil());
  // A save-info string still names the place it was.
  std::string info = file.GetSaveInfo();
  EXPECT_EQ(platform::GetFolderItemFromSaveInfo(info), file);
}

TEST_F(AliasRecordTest, FileReplacedAtItsPathIsTheOneMeant) {
  std::string bytes = RecordOf(file);
  // Saving by writing a new file and renaming it over the old one changes the inode.
  FolderItem fresh = folder.Child("report.txt.new");
  WriteFile(fresh, "new report");
  ASSERT_EQ(::rename(fresh.Path().c_str(), file.Path().c_str()), 0);
  EXPECT_EQ(Resolve(bytes), file);
}

TEST_F(AliasRecordTest, RelativePathFollowsAMovedBaseFolder) {
  std::string bytes = RecordOf(file, root);
  EXPECT_EQ(AliasRecord::Parse(bytes).RelativePath(), "folder/report.txt");
  EXPECT_EQ(AliasRecord::Parse(RecordOf(root, file)).RelativePath(), "../..");

  FolderItem movedRoot = root;
  ASSERT_TRUE(movedRoot.Rename("alias moved"));
  EXPECT_EQ(Resolve(bytes, movedRoot), movedRoot.Child("folder").Child("report.txt"));
  EXPECT_EQ(movedRoot.GetRelative(root.GetSaveInfo(root)), movedRoot);
}

TEST_F(AliasRecordTest, ParseRejectsMalformedRecords) {
  std::string bytes = RecordOf(file);
  // The offsets at which a field ends (the path field comes first).
  std::set<size_t> ends;
  for (size_t at = 5; at + 5 <= bytes.size();) {
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1 + i])) << (8 * i);
    at += 5 + n;
    ends.insert(at);
  }
  ASSERT_EQ(*ends.rbegin(), bytes.size());
  // A record cut inside its header or inside a field is refused; one cut between fields
  // is a shorter valid record.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    auto parsed = AliasRecord::TryParse(bytes.substr(0, cut));
    EXPECT_EQ(parsed.has_value(), ends.count(cut) == 1) << "cut at " << cut;
    if (parsed) {
      EXPECT_EQ(parsed->Path(), file.Path());
    }
  }
  const std::string path = Field(1, "/tmp/x");
  struct Case { const char* why; std::string bytes; };
  for (const Case& c : {
           Case{"empty", ""},
           Case{"bad magic", "TFAX\x01" + path},
           Case{"unknown version", std::string("TFAR\x02") + path},
           Case{"no path", kHeader + Field(3, std::string(8, '\0'))},
           Case{"relative path", kHeader + Field(1, "tmp/x")},
           Case{"length past the end", kHeader + path.substr(0, path.size() - 1)},
           Case{"huge length", kHeader + std::string("\x01\xff\xff\xff\xff", 5)},
           Case{"repeated field", kHeader + path + path},
           Case{"short inode", kHeader + path + Field(3, "1234")},
           Case{"too large", kHeader + path + Field(200, std::string(70000, 'x'))},
       }) {
    EXPECT_THROW(AliasRecord::Parse(c.bytes), platform::UnsupportedFormatException) << c.why;
  }
  // A field of a newer writer is passed over.
  EXPECT_EQ(AliasRecord::Parse(kHeader + Field(99, "future") + path).Path(), "/tmp/x");
}

TEST_F(AliasRecordTest, SaveInfoIsStableAndTellsWhetherItsVolumeIsMounted) {
  std::string info = file.GetSaveInfo();
  WriteFile(file, "changed content, another size");
  EXPECT_EQ(file.GetSaveInfo(), info);
  EXPECT_EQ(platform::GetFolderItemFromSaveInfo(info), file);
  EXPECT_TRUE(platform::GetFolderItemFromSaveInfo("not a record").IsNil());

  EXPECT_TRUE(platform::SaveInfoVolumeAvailable(info));
  EXPECT_FALSE(platform::SaveInfoVolumeAvailable(""));
  EXPECT_FALSE(platform::SaveInfoVolumeAvailable("garbage"));
  std::string onRoot = kHeader + Field(1, "/etc/hosts") + Field(5, "/");
  EXPECT_TRUE(platform::SaveInfoVolumeAvailable(onRoot));
  std::string onAbsentDisk = kHeader + Field(1, "/media/absent disk/file") +
                             Field(4, "0000-ABSENT") + Field(5, "/media/absent disk");
  EXPECT_FALSE(platform::SaveInfoVolumeAvailable(onAbsentDisk));
}

TEST_F(AliasRecordTest, VolumeOfAnotherMountIsCheckedByIdentity) {
  auto record = AliasRecord::Make(FolderItem("/proc/version"));
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->MountPoint(), "/proc");
  EXPECT_TRUE(record->VolumeMounted());
  // Something is mounted at the stored place, but not the file system the record names.
  std::string other = kHeader + Field(1, "/proc/version") + Field(4, "fsid:00000bad00000bad") + Field(5, "/proc");
  EXPECT_FALSE(AliasRecord::Parse(other).VolumeMounted());
}

}  // namespace
