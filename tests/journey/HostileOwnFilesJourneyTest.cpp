// The program's own files with something else in their place: a FIFO that no one writes
// to, a link to an endless device, a file far larger than any of its kind. The start
// never waits on them: it shows its alert or its window as for a file it cannot read,
// keeps the thing aside or leaves it as it is, and a SIGTERM ends it at once.
#include "journey/JourneyTest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/Prefs.h"
#include "launcher/model/Prefs_Launcher.h"
#include "support/Files.h"

namespace journey_test {
namespace {

namespace fs = std::filesystem;

enum class OwnFile { Settings, SearchFolders, LauncherList };
enum class InItsPlace { Fifo, EndlessDevice, Oversize };

struct HostileCase {
  const char* name;
  OwnFile file;
  InItsPlace thing;
};

std::ostream& operator<<(std::ostream& o, const HostileCase& c) { return o << c.name; }

const char kSearchFile[] = "com.Corvistone.TallowfenSearch.plist";

// A file of the kind that reads well, padded with blanks to just past the largest the
// program reads of that kind.
std::string OversizeFileOf(OwnFile file) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  switch (file) {
    case OwnFile::Settings:
      return head + "<root prefsVers=\"305\">" + std::string(Prefs::kPrefsFileCap, ' ') + "</root>";
    case OwnFile::SearchFolders:
      return head + "<root >" + std::string(Prefs::kSearchFileCap, ' ') + "<SearchString /></root>";
    case OwnFile::LauncherList:
      return head + "<root >" + std::string(Prefs::kLauncherFileCap, ' ') + "</root>";
  }
  return {};
}

class HostileOwnFile : public JourneyTest, public ::testing::WithParamInterface<HostileCase> {
 protected:
  std::string PathOf(OwnFile file) {
    switch (file) {
      case OwnFile::Settings: return PreferencesPath();
      case OwnFile::SearchFolders: return S().ConfigHome() + "/" + kSearchFile;
      case OwnFile::LauncherList: return LauncherListPath();
    }
    return {};
  }

  // Puts the case's thing where the file belongs.
  void PutInPlace(const HostileCase& c, const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    switch (c.thing) {
      case InItsPlace::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno); break;
      case InItsPlace::EndlessDevice: fs::create_symlink("/dev/zero", path); break;
      case InItsPlace::Oversize: ASSERT_TRUE(testsupport::WriteBytes(path, OversizeFileOf(c.file))); break;
    }
  }

  // Whether the thing is still what was put there.
  static bool StillThere(const HostileCase& c, const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    switch (c.thing) {
      case InItsPlace::Fifo: return S_ISFIFO(st.st_mode);
      case InItsPlace::EndlessDevice: return S_ISLNK(st.st_mode);
      case InItsPlace::Oversize:
        return S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) == OversizeFileOf(c.file).size();
    }
    return false;
  }

  // The copies a read kept beside the settings file.
  std::vector<std::string> KeptBesideSettings() {
    std::vector<std::string> kept;
    const std::string prefix = fs::path(PreferencesPath()).filename().string() + ".unreadable-";
    for (const auto& e : fs::directory_iterator(S().ConfigHome()))
      if (e.path().filename().string().rfind(prefix, 0) == 0) kept.push_back(e.path().string());
    return kept;
  }
};

// The settings file and the launcher list are met with the alert for a file that cannot
// be read; the search folders start empty with the file left alone, and the launcher
// comes. The settings file is kept aside and the defaults take its place; the others
// stay as they are.
TEST_P(HostileOwnFile, TheStartShowsWhatItCouldNotReadAndASignalEndsIt) {
  const HostileCase& c = GetParam();
  const std::string path = PathOf(c.file);
  PutInPlace(c, path);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(S().StartProgram({"--launcher"})) << S().Error();
  if (c.file == OwnFile::SearchFolders) {
    ASSERT_NE(S().WaitForActive("^Tallowfen Launcher$", 30000), 0u) << "no launcher; " << Context();
  } else {
    ASSERT_NE(S().WaitForWindow("^[Tt]allowfen$", 30000), 0u) << "no alert; " << Context();
  }
  if (c.file == OwnFile::Settings) {
    const std::vector<std::string> kept = KeptBesideSettings();
    ASSERT_EQ(kept.size(), 1u) << Context();
    EXPECT_TRUE(StillThere(c, kept[0])) << kept[0];
    EXPECT_TRUE(testsupport::WholeXml(PreferencesPath())) << "the defaults take the file's place";
  } else {
    EXPECT_TRUE(StillThere(c, path)) << path;
  }
  // Less than the three seconds the quit waits for a thread that does not end.
  auto ending = S().Terminate(2500);
  ASSERT_TRUE(ending) << "still running 2.5 s after SIGTERM; " << Context();
  EXPECT_TRUE(ending->exited && ending->status == 0) << ending->Describe() << "\n" << Context();
  if (c.file != OwnFile::Settings) EXPECT_TRUE(StillThere(c, path)) << "replaced at the quit: " << path;
}

INSTANTIATE_TEST_SUITE_P(
    Places, HostileOwnFile,
    ::testing::Values(HostileCase{"SettingsFifo", OwnFile::Settings, InItsPlace::Fifo},
                      HostileCase{"SettingsDevZero", OwnFile::Settings, InItsPlace::EndlessDevice},
                      HostileCase{"SettingsOversize", OwnFile::Settings, InItsPlace::Oversize},
                      HostileCase{"SearchFoldersFifo", OwnFile::SearchFolders, InItsPlace::Fifo},
                      HostileCase{"SearchFoldersDevZero", OwnFile::SearchFolders, InItsPlace::EndlessDevice},
                      HostileCase{"SearchFoldersOversize", OwnFile::SearchFolders, InItsPlace::Oversize},
                      HostileCase{"LauncherListFifo", OwnFile::LauncherList, InItsPlace::Fifo},
                      HostileCase{"LauncherListDevZero", OwnFile::LauncherList, InItsPlace::EndlessDevice},
                      HostileCase{"LauncherListOversize", OwnFile::LauncherList, InItsPlace::Oversize}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// Desktop entries kept in the launcher name as their icons a FIFO that no one writes to,
// a link to an endless device and an image far larger than any icon. The launcher comes up
// with its rows, answers its keys, and a SIGTERM ends the program at once.
TEST_F(JourneyTest, LauncherEntriesWhoseIconsAreNoImageFilesDoNotHoldTheLauncherUp) {
  const std::string dir = S().Home() + "/Downloads";
  fs::create_directories(dir);
  ASSERT_EQ(::mkfifo((dir + "/fifo.png").c_str(), 0600), 0) << std::strerror(errno);
  fs::create_symlink("/dev/zero", dir + "/zero.png");
  ASSERT_TRUE(testsupport::WriteBytes(dir + "/huge.png", std::string(64u << 20, '\0')));
  std::vector<StoredApp> apps;
  for (const char* name : {"fifo", "zero", "huge"}) {
    const std::string entry = dir + "/" + name + ".desktop";
    ASSERT_TRUE(testsupport::WriteBytes(entry, std::string("[Desktop Entry]\nType=Application\nName=") + name +
                                                   "\nExec=true\nIcon=" + dir + "/" + name + ".png\n"));
    apps.push_back({name, entry, {}});
  }
  WriteLauncherList(apps);
  ASSERT_NE(StartToLauncher(), 0u);
  ASSERT_TRUE(S().Key("ctrl+b"));
  ASSERT_NE(S().WaitForActive("^Browser"), 0u) << "the launcher did not answer its key; " << Context();
  auto ending = S().Terminate(2500);
  ASSERT_TRUE(ending) << "still running 2.5 s after SIGTERM; " << Context();
  EXPECT_TRUE(ending->exited && ending->status == 0) << ending->Describe() << "\n" << Context();
}

}  // namespace
}  // namespace journey_test
