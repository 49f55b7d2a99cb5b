// The settings store and its main settings file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/ErrorException.h"
#include "core/KeptAside.h"
#include "core/Prefs.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

const char kDefaultFile[] =
    R"(<?xml version="1.0" encoding="UTF-8"?><root prefsVers="305"><ShortPrefs ><sho-4 Value="470"/>)"
    R"(<sho-5 Value="290"/><sho-6 Value="500"/><sho-7 Value="360"/><sho-8 Value="160"/><sho-9 Value="1"/>)"
    R"(<sho-10 Value="42"/><sho-20 Value="100"/><sho-21 Value="100"/></ShortPrefs><DoublePrefs />)"
    R"(<BoolPrefs ><boo-1 Value="1"/><boo-9 Value="1"/><boo-10 Value="1"/><boo-11 Value="1"/>)"
    R"(<boo-12 Value="1"/></BoolPrefs><StringPrefs ><str-10 />\</StringPrefs></root>)";

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string Fixture(const std::string& name) {
  return ReadBytes(fs::path(TALLOWFEN_SOURCE_DIR) / "tests/core/fixtures" / name);
}

// Closes every modal message box that comes up while it lives, counting them.
class AlertAnswerer {
 public:
  AlertAnswerer() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        ++shown;
        w->close();
      }
    });
    timer_.start();
  }
  int shown = 0;

 private:
  QTimer timer_;
};

class PrefsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    configHome_ = std::getenv("XDG_CONFIG_HOME");
    folder_ = configHome_;
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    Prefs::ShortPrefs.Clear();
    Prefs::StringPrefs.Clear();
    Prefs::BoolPrefs.Clear();
    Prefs::DoublePrefs.Clear();
    Prefs::LastBrowserFolderStr.clear();
  }
  void TearDown() override { setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1); }

  fs::path File() const { return folder_ / "Tallowfen 3.1 Preferences"; }
  void UseConfigFolder(const std::string& path) {
    folder_ = path;
    setenv("XDG_CONFIG_HOME", path.c_str(), 1);
  }
  // Every file of the settings folder other than the settings file itself.
  std::vector<fs::path> OtherFiles() const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(folder_))
      if (e.path() != File()) found.push_back(e.path());
    return found;
  }

  std::string configHome_;
  fs::path folder_;
};

TEST_F(PrefsFile, MissingFileIsMadeFromTheDefaultsByteForByte) {
  EXPECT_TRUE(Prefs::ReadPrefs());
  EXPECT_EQ(ReadBytes(File()), kDefaultFile);
  EXPECT_EQ(Prefs::ShortPrefs(4), 470);
  EXPECT_EQ(Prefs::ShortPrefs(5), 290);
  EXPECT_EQ(Prefs::StringPrefs(10), "\\");
  EXPECT_EQ(Prefs::ShortPrefs.Ubound(), 100);
  EXPECT_EQ(Prefs::StringPrefs.Ubound(), 25);
  EXPECT_EQ(Prefs::BoolPrefs.Ubound(), 100);
  EXPECT_EQ(Prefs::DoublePrefs.Ubound(), 20);
  EXPECT_TRUE(OtherFiles().empty());
}

TEST_F(PrefsFile, WriteThenReadGivesBackEveryValue) {
  Prefs::SizeArrays();
  const std::vector<std::string> texts = {
      "Tom & Jerry <b>\"quoted\" 'single'</b>",
      "line one\rline two\r\nthree\nfour",
      "Gr\xC3\xBC\xC3\x9F\x65 \xE6\x97\xA5\xE6\x9C\xAC",
      "&amp; stays literal",
      "  blanks around  ",
  };
  for (size_t i = 0; i < texts.size(); ++i) Prefs::StringPrefs(static_cast<int32_t>(i)) = texts[i];
  Prefs::StringPrefs(24) = std::string("bell\x07 and nul\0 gone", 19);
  Prefs::ShortPrefs(0) = -1;
  Prefs::ShortPrefs(100) = 2147483647;
  Prefs::ShortPrefs(37) = -2147483647 - 1;
  Prefs::BoolPrefs(0) = true;
  Prefs::BoolPrefs(100) = true;
  const double doubles[] = {0.1, 1.0 / 3.0, 3.6e9 + 0.25, -2.5, 1e-300};
  for (int32_t i = 0; i < 5; ++i) Prefs::DoublePrefs(i) = doubles[i];
  Prefs::LastBrowserFolderStr = std::string("\x00\x01/home/user/<odd>&\xFF", 20);
  Prefs::WritePrefs();

  const auto wantedShorts = Prefs::ShortPrefs;
  const auto wantedDoubles = Prefs::DoublePrefs;
  Prefs::ShortPrefs.Clear();
  Prefs::StringPrefs.Clear();
  Prefs::DoublePrefs.Clear();
  Prefs::BoolPrefs.Clear();
  Prefs::LastBrowserFolderStr.clear();
  ASSERT_TRUE(Prefs::ReadPrefs());

  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(Prefs::StringPrefs(static_cast<int32_t>(i)), texts[i]);
  EXPECT_EQ(Prefs::StringPrefs(24), "bell and nul gone");  // controls XML cannot hold
  EXPECT_EQ(Prefs::ShortPrefs, wantedShorts);
  EXPECT_EQ(Prefs::DoublePrefs, wantedDoubles);
  EXPECT_TRUE(Prefs::BoolPrefs(0) && Prefs::BoolPrefs(100));
  EXPECT_FALSE(Prefs::BoolPrefs(50));
  EXPECT_EQ(Prefs::LastBrowserFolderStr, std::string("\x00\x01/home/user/<odd>&\xFF", 20));

  const std::string bytes = ReadBytes(File());
  EXPECT_NE(bytes.find("<sho-0 Value=\"-1\"/>"), std::string::npos);
  EXPECT_NE(bytes.find("<dbl-3 Value=\"-2.5\"/>"), std::string::npos);  // short form kept
  EXPECT_EQ(bytes.find('\r'), std::string::npos);
  EXPECT_EQ(bytes.find("<sho-50"), std::string::npos);  // zeros are not stored
}

// An unreadable file is kept aside, the program goes on with the defaults and the file
// written in its place is a sound one.
TEST_F(PrefsFile, UnreadableFileIsKeptAndTheDefaultsApply) {
  for (const char* name : {"prefs-malformed.xml", "prefs-empty.xml", "prefs-truncated.xml"}) {
    SCOPED_TRACE(name);
    SetUp();
    const std::string original = Fixture(name);
    WriteBytes(File(), original);

    EXPECT_FALSE(Prefs::ReadPrefs());

    EXPECT_EQ(Prefs::ShortPrefs(10), 42);  // never key code 0 as the hot key
    EXPECT_TRUE(Prefs::BoolPrefs(1));
    EXPECT_EQ(Prefs::ShortPrefs(4), 470);
    const auto kept = OtherFiles();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].filename().string().rfind("Tallowfen 3.1 Preferences.unreadable-", 0), 0u);
    EXPECT_EQ(ReadBytes(kept[0]), original);
    EXPECT_EQ(ReadBytes(File()), kDefaultFile);
  }
}

// A file bad at every start leaves only the newest few copies, and the alert says where
// the one just kept is. Copies of other files are not this file's.
TEST_F(PrefsFile, OnlyTheNewestCopiesAreKeptAside) {
  const std::string base = "Tallowfen 3.1 Preferences.unreadable-";
  for (const char* stamp : {"2020-01-01-000000", "2021-06-01-120000", "2021-06-01-120000-2", "2021-06-01-120000-10"})
    WriteBytes(folder_ / (base + stamp), stamp);
  WriteBytes(folder_ / "com.Corvistone.TallowfenSearch.plist.unreadable-2019-01-01-000000", "other");
  WriteBytes(File(), Fixture("prefs-truncated.xml"));

  EXPECT_FALSE(Prefs::ReadPrefs());
  const std::string copy = Prefs::KeptPrefsCopy();
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(ReadBytes(copy), Fixture("prefs-truncated.xml"));
  std::vector<std::string> names;
  for (const fs::path& p : OtherFiles()) names.push_back(p.filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{base + "2021-06-01-120000-10", base + "2021-06-01-120000-2",
                                             fs::path(copy).filename().string(),
                                             "com.Corvistone.TallowfenSearch.plist.unreadable-2019-01-01-000000"}))
      << "the newest three: the one just made and the two before it";
  EXPECT_NE(Prefs::UnreadableFileMessage("your Preferences file", copy).find(copy), std::string::npos);

  WriteBytes(File(), kDefaultFile);
  EXPECT_TRUE(Prefs::ReadPrefs());
  EXPECT_TRUE(Prefs::KeptPrefsCopy().empty());
}

TEST_F(PrefsFile, EntriesOutsideTheArraysAreSkipped) {
  WriteBytes(File(), Fixture("prefs-out-of-range.xml"));
  ASSERT_TRUE(Prefs::ReadPrefs());
  EXPECT_EQ(Prefs::ShortPrefs(4), 33);
  EXPECT_EQ(Prefs::ShortPrefs(7), 44);  // after the bad entries
  EXPECT_EQ(Prefs::ShortPrefs(0), 0);
  EXPECT_EQ(Prefs::DoublePrefs(2), 2.5);
  EXPECT_TRUE(Prefs::BoolPrefs(5));
  EXPECT_EQ(Prefs::StringPrefs(3), "kept");
  EXPECT_EQ(Prefs::ShortPrefs.Ubound(), 100);
  EXPECT_TRUE(OtherFiles().empty());
}

// A number too large for a double reads as infinity, which has no text that reads back
// ("INF" then read as 0): only finite values are kept, on reading and on writing.
TEST_F(PrefsFile, OnlyFiniteDoublesAreKept) {
  WriteBytes(File(), R"(<?xml version="1.0" encoding="UTF-8"?><root prefsVers="305"><DoublePrefs>)"
                     R"(<dbl-2 Value="1e999"/><dbl-3 Value="-1e999"/><dbl-4 Value="2.5"/>)"
                     R"(<dbl-5 Value="nan"/></DoublePrefs><ShortPrefs><sho-4 Value="1e999"/>)"
                     R"(</ShortPrefs></root>)");
  ASSERT_TRUE(Prefs::ReadPrefs());
  EXPECT_EQ(Prefs::DoublePrefs(2), 0);
  EXPECT_EQ(Prefs::DoublePrefs(3), 0);
  EXPECT_EQ(Prefs::DoublePrefs(4), 2.5);
  EXPECT_EQ(Prefs::DoublePrefs(5), 0);
  EXPECT_EQ(Prefs::ShortPrefs(4), 2147483647) << "saturated";

  Prefs::DoublePrefs(6) = std::numeric_limits<double>::infinity();
  Prefs::DoublePrefs(7) = std::numeric_limits<double>::quiet_NaN();
  Prefs::WritePrefs();
  const std::string text = ReadBytes(File());
  EXPECT_EQ(text.find("dbl-6"), std::string::npos) << text;
  EXPECT_EQ(text.find("dbl-7"), std::string::npos) << text;
  Prefs::DoublePrefs.Clear();
  ASSERT_TRUE(Prefs::ReadPrefs());
  EXPECT_EQ(Prefs::DoublePrefs(4), 2.5);
  EXPECT_EQ(Prefs::DoublePrefs(6), 0);
}

TEST_F(PrefsFile, ReaderRules) {
  WriteBytes(File(), Fixture("prefs-reader-rules.xml"));
  ASSERT_TRUE(Prefs::ReadPrefs());
  EXPECT_EQ(Prefs::ShortPrefs(3), 7);     // the entry's prefix is not looked at
  EXPECT_EQ(Prefs::ShortPrefs(0), -5);    // no hyphen: index 0
  EXPECT_EQ(Prefs::ShortPrefs(12), 12);   // the number ends at the next hyphen
  EXPECT_EQ(Prefs::ShortPrefs(30), 0);    // unknown section skipped
  EXPECT_TRUE(Prefs::BoolPrefs(1));       // "2"
  EXPECT_FALSE(Prefs::BoolPrefs(2));      // "0"
  EXPECT_FALSE(Prefs::BoolPrefs(3));      // no Value
  EXPECT_TRUE(Prefs::BoolPrefs(4));
  EXPECT_EQ(Prefs::StringPrefs(1), "one");
  EXPECT_EQ(Prefs::StringPrefs(2), "");   // a text entry without its text
}

TEST_F(PrefsFile, BlankOnlyTextKeepsItsValueAndTheNextEntry) {
  WriteBytes(File(), Fixture("prefs-blanks.xml"));
  ASSERT_TRUE(Prefs::ReadPrefs());
  EXPECT_EQ(Prefs::StringPrefs(1), "   ");
  EXPECT_EQ(Prefs::StringPrefs(3), "after blanks");
  EXPECT_EQ(Prefs::StringPrefs(5), "  two  words  ");

  Prefs::WritePrefs();
  Prefs::StringPrefs.Clear();
  ASSERT_TRUE(Prefs::ReadPrefs());
  EXPECT_EQ(Prefs::StringPrefs(1), "   ");
  EXPECT_EQ(Prefs::StringPrefs(3), "after blanks");
}

// The export columns and the bug report's address have indices of their own now; an
// older file's values come over once and a later change is not undone.
TEST_F(PrefsFile, SharedIndicesAreCarriedOverOnce) {
  WriteBytes(File(), Fixture("prefs-shared-indices.xml"));
  ASSERT_TRUE(Prefs::ReadPrefs());
  EXPECT_TRUE(Prefs::BoolPrefs(Prefs::kExportTypeCreatorBool));
  EXPECT_TRUE(Prefs::BoolPrefs(Prefs::kExportSizeBool));
  EXPECT_EQ(Prefs::StringPrefs(Prefs::kBugReportEmailString), "me@example.org");

  Prefs::BoolPrefs(Prefs::kExportSizeBool) = false;
  Prefs::StringPrefs(2) = "12/3/2007";
  Prefs::WritePrefs();
  ASSERT_TRUE(Prefs::ReadPrefs());
  EXPECT_FALSE(Prefs::BoolPrefs(Prefs::kExportSizeBool));
  EXPECT_TRUE(Prefs::BoolPrefs(18));
  EXPECT_EQ(Prefs::StringPrefs(Prefs::kBugReportEmailString), "me@example.org");
  EXPECT_EQ(Prefs::StringPrefs(2), "12/3/2007");
}

TEST_F(PrefsFile, FolderWhereNoFileCanBeMadeIsReadOnceOnTheDefaults) {
  UseConfigFolder("/proc/" + std::to_string(getpid()));
  AlertAnswerer alerts;
  EXPECT_FALSE(Prefs::ReadPrefs());
  EXPECT_EQ(Prefs::ShortPrefs(10), 42);
  EXPECT_EQ(Prefs::ShortPrefs(6), 500);
  EXPECT_EQ(alerts.shown, 0);
}

TEST_F(PrefsFile, MissingPreferencesFolderIsMade) {
  UseConfigFolder(testsupport::TestRoot() + "/fresh/config");
  AlertAnswerer alerts;
  EXPECT_TRUE(Prefs::ReadPrefs());
  EXPECT_EQ(alerts.shown, 0);
  EXPECT_TRUE(fs::exists(testsupport::TestRoot() + "/fresh/config/Tallowfen 3.1 Preferences"));
  EXPECT_EQ(fs::status(testsupport::TestRoot() + "/fresh/config").permissions() & fs::perms::all,
            fs::perms::owner_all);
}

TEST_F(PrefsFile, PreferencesFolderThatCannotBeHadAlertsAndRunsOnTheDefaults) {
  // A file stands where the folder's parent should be, so the folder cannot be made.
  std::ofstream(testsupport::TestRoot() + "/blocker") << "x";
  UseConfigFolder(testsupport::TestRoot() + "/blocker/config");
  AlertAnswerer alerts;
  EXPECT_FALSE(Prefs::ReadPrefs());
  EXPECT_EQ(alerts.shown, 1);
  EXPECT_EQ(Prefs::ShortPrefs(10), 42);
  Prefs::WritePrefs();
  EXPECT_EQ(alerts.shown, 2);
  EXPECT_FALSE(fs::exists(testsupport::TestRoot() + "/blocker/config"));
}

}  // namespace

namespace {

// Before the settings were read there is nothing sound to write: the file stays as it
// was and the failure reaches the caller with its location.
TEST_F(PrefsFile, WritingBeforeReadingLeavesTheFileAlone) {
  WriteBytes(File(), kDefaultFile);
  try {
    Prefs::WritePrefs();
    ADD_FAILURE() << "no error";
  } catch (ErrorException& e) {
    EXPECT_EQ(e.Where, "Prefs.WritePrefs\r");
    EXPECT_EQ(e.ErrorType(), "OutOfBoundsException");
  }
  EXPECT_EQ(ReadBytes(File()), kDefaultFile);
}

}  // namespace
