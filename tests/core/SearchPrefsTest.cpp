// The finder's recent search folders and their file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "core/Prefs.h"
#include "platform/AliasRecord.h"
#include "platform/Base64.h"
#include "support/AppUnderTest.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// A file that can't be opened yields an empty string, the same as an empty file, so a comparison
// with "" can't tell the two apart.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are on file before a
  // test goes on to read them. Whatever the file held is replaced.
  std::ofstream(p, std::ios::binary) << bytes;
}

// Builds the exact bytes a written list is compared with, including the blank before each ">".
// Entry 0 "QUJD" becomes <SearchPrefs0 >QUJD</SearchPrefs0>. An empty vector gives an open and a
// close tag, not the <SearchString /> written for an empty list, so tests of that case spell out
// their text.
std::string FileText(const std::vector<std::string>& base64Entries) {
  std::string text = R"(<?xml version="1.0" encoding="UTF-8"?><root ><SearchString >)";
  for (size_t i = 0; i < base64Entries.size(); ++i) {
    const std::string tag = "SearchPrefs" + std::to_string(i);
    text += "<" + tag + " >" + base64Entries[i] + "</" + tag + ">";
  }
  return text + "</SearchString></root>";
}

// A saved reference that names an existing folder on a file system that is not mounted.
std::string OnUnmountedVolume(const std::string& path) {
  std::string record = std::string("TFAR") + '\x01';
  const auto field = [&](char tag, const std::string& value) {
    record += tag;
    const uint32_t n = static_cast<uint32_t>(value.size());
    // The length goes in as four bytes, lowest first: the 21 characters of "/media/no-such-volume"
    // give 15 00 00 00 in hex.
    for (int b = 0; b < 4; ++b) record += static_cast<char>((n >> (8 * b)) & 0xFF);
    record += value;
  };
  field(1, path);
  field(4, "0badc0de-0000-4000-8000-00000000dead");
  field(5, "/media/no-such-volume");
  field(10, std::string(1, '\x02'));
  return record;
}

class SearchFolders : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // SetUp and the tests reach through App(), so the application must exist before the first of
    // them; one instance serves the whole suite.
    testsupport::CreateApp();
  }
  static void TearDownTestSuite() { App::_Destroy(); }

  void SetUp() override {
    // The application outlives each test and the quitting test leaves this flag set. Without the
    // reset, reads and writes in a test run after it would do nothing.
    App()->isQuitting = false;
    Prefs::SearchTargets.Clear();
    fs::remove(File());
  }

  static fs::path File() {
    return fs::path(std::getenv("XDG_CONFIG_HOME")) / "com.Corvistone.TallowfenSearch.plist";
  }
  // A new folder and its saved reference.
  static std::string NewFolder(const std::string& hint) {
    return platform::SaveInfoOf(platform::FolderItem(testsupport::MakeTempDir(hint)));
  }
};

TEST_F(SearchFolders, EmptyListFile) {
  Prefs::WriteSearchPrefs();
  EXPECT_EQ(ReadBytes(File()), R"(<?xml version="1.0" encoding="UTF-8"?><root ><SearchString /></root>)");
  // Puts an entry in the list that the file lacks, so the check shows that reading replaces the
  // list instead of adding to it.
  Prefs::SearchTargets.Append(NewFolder("stale"));
  Prefs::ReadSearchPrefs();
  EXPECT_TRUE(Prefs::SearchTargets.Empty());
}

TEST_F(SearchFolders, WrittenFoldersReadBackInOrder) {
  std::vector<std::string> base64;
  for (const char* hint : {"one", "two", "three"}) {
    Prefs::SearchTargets.Append(NewFolder(hint));
    // Ubound is the last index, so this encodes the reference just appended.
    base64.push_back(platform::EncodeBase64(Prefs::SearchTargets(Prefs::SearchTargets.Ubound())));
  }
  const auto written = Prefs::SearchTargets;
  Prefs::WriteSearchPrefs();
  EXPECT_EQ(ReadBytes(File()), FileText(base64));

  // Emptied so that a match can come only from the file.
  Prefs::SearchTargets.Clear();
  Prefs::ReadSearchPrefs();
  EXPECT_EQ(Prefs::SearchTargets, written);
}

// Entries that no longer lead to a folder are dropped, the rest keep the file's order.
TEST_F(SearchFolders, ReadingKeepsOnlyFoldersThatCanBeFound) {
  const std::string a = NewFolder("a"), d = NewFolder("d");
  const std::string plainFile = testsupport::MakeTempDir("f") + "/file.txt";
  WriteBytes(plainFile, "x");
  const std::string gone = testsupport::MakeTempDir("gone");
  // The reference has to be taken while the folder still exists; only then is the folder removed.
  const std::string goneInfo = platform::SaveInfoOf(platform::FolderItem(gone));
  fs::remove(gone);
  const std::string unmounted = OnUnmountedVolume(testsupport::MakeTempDir("unmounted"));
  // These two checks make sure the handmade record is well formed and fails only for its missing
  // volume. Otherwise it could be dropped as garbage and the unmounted case would go untested.
  ASSERT_TRUE(platform::AliasRecord::TryParse(unmounted).has_value());
  ASSERT_FALSE(platform::SaveInfoVolumeAvailable(unmounted));
  // Of the eight entries only the first and the last survive. The third is dropped as a repeat
  // although its folder exists.
  const std::vector<std::string> entries = {
      platform::EncodeBase64(a),
      platform::EncodeBase64(platform::SaveInfoOf(platform::FolderItem(plainFile))),
      platform::EncodeBase64(a),
      platform::EncodeBase64(goneInfo),
      "",
      platform::EncodeBase64(unmounted),
      platform::EncodeBase64("not a saved reference"),
      platform::EncodeBase64(d),
  };
  WriteBytes(File(), FileText(entries));
  Prefs::ReadSearchPrefs();
  EXPECT_EQ(Prefs::SearchTargets, (platform::Array<std::string>{a, d}));
}

TEST_F(SearchFolders, AtMostTwelveAreRead) {
  std::vector<std::string> entries, folders;
  for (int i = 0; i < 15; ++i) {
    folders.push_back(NewFolder("many"));
    entries.push_back(platform::EncodeBase64(folders.back()));
  }
  WriteBytes(File(), FileText(entries));
  Prefs::ReadSearchPrefs();
  // Must stop the test on a mismatch, since the loop below indexes up to 11. Entries 12 to 14 of
  // the file are the ones left out.
  ASSERT_EQ(Prefs::SearchTargets.Count(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(Prefs::SearchTargets(i), folders[static_cast<size_t>(i)]);
}

// A file that does not parse (here a good one cut short) is kept aside whole before the
// list, empty now, is written at quit: never less in its place than it held.
TEST_F(SearchFolders, MalformedFileIsKeptAsideAndAnEmptyOneStays) {
  // A file of zero bytes empties the list too, but there is nothing in it worth a copy.
  WriteBytes(File(), "");
  Prefs::SearchTargets.Append(NewFolder("before"));
  Prefs::ReadSearchPrefs();
  EXPECT_TRUE(Prefs::SearchTargets.Empty());
  EXPECT_TRUE(Prefs::KeptSearchPrefsCopy().empty());

  const std::string good = FileText({platform::EncodeBase64(NewFolder("one")), platform::EncodeBase64(NewFolder("two"))});
  // The closing </SearchString></root> takes 22 characters, so cutting 30 also removes 8 from the
  // last entry's end tag. Both references are still whole in the text, yet neither may be taken
  // from a file that doesn't parse.
  const std::string truncated = good.substr(0, good.size() - 30);
  WriteBytes(File(), truncated);
  Prefs::ReadSearchPrefs();
  EXPECT_TRUE(Prefs::SearchTargets.Empty());
  const std::string copy = Prefs::KeptSearchPrefsCopy();
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(fs::path(copy).parent_path(), File().parent_path());
  // rfind with position 0 matches only at the start, which makes this a prefix test; the rest of
  // the name varies.
  EXPECT_EQ(fs::path(copy).filename().string().rfind("com.Corvistone.TallowfenSearch.plist.unreadable-", 0), 0u);
  EXPECT_EQ(ReadBytes(copy), truncated);

  Prefs::WriteSearchPrefs();
  EXPECT_EQ(ReadBytes(copy), truncated);
  EXPECT_EQ(ReadBytes(File()), R"(<?xml version="1.0" encoding="UTF-8"?><root ><SearchString /></root>)");
}

TEST_F(SearchFolders, NothingIsReadOrWrittenWhileQuitting) {
  const std::string kept = FileText({platform::EncodeBase64(NewFolder("kept"))});
  WriteBytes(File(), kept);
  const std::string listed = NewFolder("listed");
  // List and file hold different folders, so a read would show in the list and a write would show
  // in the file.
  Prefs::SearchTargets.Append(listed);
  App()->isQuitting = true;
  Prefs::ReadSearchPrefs();
  Prefs::WriteSearchPrefs();
  EXPECT_EQ(Prefs::SearchTargets, platform::Array<std::string>{listed});
  EXPECT_EQ(ReadBytes(File()), kept);
}

TEST_F(SearchFolders, NewestFirstWithoutRepeatsAndAtMostTwelve) {
  std::vector<std::string> folders;
  for (int i = 0; i < 13; ++i) {
    folders.push_back(NewFolder("recent"));
    Prefs::AddSearchTarget(folders.back());
  }
  Prefs::AddSearchTarget(folders[12]);  // already listed: stays where it is
  ASSERT_EQ(Prefs::SearchTargets.Count(), 12);
  EXPECT_EQ(Prefs::SearchTargets(0), folders[12]);
  // With 13 added, index k holds folders[12 - k], so index 11 holds folders[1] and folders[0] has
  // dropped out. A second copy of folders[12] would have pushed folders[1] out as well.
  EXPECT_EQ(Prefs::SearchTargets(11), folders[1]);  // the oldest gave way
  EXPECT_EQ(Prefs::SearchTargets.IndexOf(folders[0]), -1);
}

// Needs no application or settings file, hence no fixture. The text comes back still encoded, and
// a self-closed tag or text without tags gives an empty string.
TEST(SearchFoldersParse, TextBetweenTheTags) {
  EXPECT_EQ(Prefs::ParseSearchString("<SearchPrefs3 >QUJD</SearchPrefs3>"), "QUJD");
  EXPECT_EQ(Prefs::ParseSearchString("<SearchPrefs3 />"), "");
  EXPECT_EQ(Prefs::ParseSearchString("no tags at all"), "");
}

}  // namespace
