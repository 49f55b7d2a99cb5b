// The program's folders follow the XDG variables and the user-dirs file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/SpecialFolder.h"
#include "support/TestEnvironment.h"

using platform::FolderItem;
using platform::SpecialFolder;

namespace {

// The tests point HOME and the XDG variables at a fresh temporary folder, ask SpecialFolder for
// its folders and compare the paths. The environment belongs to the whole process, so SetUp resets
// it before each test, and a test sets its own variables before the first lookup that depends on
// them. Some lookups only name a path, while those for the program's own folders also create it on
// disk.
class SpecialFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = testsupport::MakeTempDir("home");
    setenv("HOME", home.c_str(), 1);
    // A value from the user's session or an earlier test would otherwise win over the defaults
    // below HOME.
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_DATA_DIRS"})
      unsetenv(var);
  }
  std::string home;
};

TEST_F(SpecialFolderTest, DefaultsLieBelowHome) {
  EXPECT_EQ(SpecialFolder::Home().Path(), home);
  EXPECT_EQ(SpecialFolder::Preferences().Path(), home + "/.config");
  // No user-dirs file has been written in this home, so Desktop and Documents fall back to fixed
  // names.
  EXPECT_EQ(SpecialFolder::Desktop().Path(), home + "/Desktop");
  EXPECT_EQ(SpecialFolder::Documents().Path(), home + "/Documents");
  EXPECT_EQ(SpecialFolder::Trash().Path(), home + "/.local/share/Trash/files");
  EXPECT_EQ(SpecialFolder::StartupVolume().Path(), "/");
  std::vector<std::string> apps;
  for (const FolderItem& f : SpecialFolder::ApplicationFolders()) apps.push_back(f.Path());
  // Order matters: the user's own folder comes first, then the system ones. The user's is listed
  // although nothing has created it.
  EXPECT_EQ(apps, (std::vector<std::string>{home + "/.local/share/applications",
                                            "/usr/local/share/applications", "/usr/share/applications"}));
}

TEST_F(SpecialFolderTest, XdgVariablesWinAndRelativeOnesAreIgnored) {
  setenv("XDG_CONFIG_HOME", (home + "/cfg").c_str(), 1);
  // A relative value counts as unset, so both Trash and the first application folder stay below
  // .local/share.
  setenv("XDG_DATA_HOME", "relative/data", 1);
  // Split at the colons this gives "/opt/share", "", "relative" and "/usr/share/"; the empty and
  // relative entries drop out, and the trailing slash must not double the one before
  // "applications".
  setenv("XDG_DATA_DIRS", "/opt/share::relative:/usr/share/", 1);
  EXPECT_EQ(SpecialFolder::Preferences().Path(), home + "/cfg");
  EXPECT_EQ(SpecialFolder::Trash().Path(), home + "/.local/share/Trash/files");
  std::vector<std::string> apps;
  for (const FolderItem& f : SpecialFolder::ApplicationFolders()) apps.push_back(f.Path());
  EXPECT_EQ(apps, (std::vector<std::string>{home + "/.local/share/applications", "/opt/share/applications",
                                            "/usr/share/applications"}));
  // /opt/share/applications is not there, so the system's folder is the next one.
  EXPECT_EQ(SpecialFolder::SystemApplications().Path(), "/usr/share/applications");
}

TEST_F(SpecialFolderTest, UserDirsFileNamesDesktopAndDocuments) {
  setenv("XDG_CONFIG_HOME", (home + "/cfg").c_str(), 1);
  ::mkdir((home + "/cfg").c_str(), 0700);
  // The file is looked for in XDG_CONFIG_HOME, not in .config. In it the quotes inside the second
  // value are escaped with backslashes, which the reader has to remove, and $HOME has to be
  // expanded. The stream is a temporary, so the text is written out and closed before the first
  // lookup.
  std::ofstream(home + "/cfg/user-dirs.dirs")
      << "# written by xdg-user-dirs-update\n"
         "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
         "XDG_DOCUMENTS_DIR=\"/srv/docs/with \\\"quote\\\"\"\n"
         "XDG_MUSIC_DIR=\"$HOME/Music\"\n";
  EXPECT_EQ(SpecialFolder::Desktop().Path(), home + "/Schreibtisch");
  EXPECT_EQ(SpecialFolder::Documents().Path(), "/srv/docs/with \"quote\"");
}

TEST_F(SpecialFolderTest, ProgramFoldersAreMadePrivate) {
  setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
  // Neither the cache folder nor the one inside it exists yet, so the lookup has to make both.
  FolderItem temp = SpecialFolder::Temporary();
  ASSERT_FALSE(temp.IsNil());
  EXPECT_EQ(temp.Path(), home + "/cache/Tallowfen");
  struct stat st {};
  ASSERT_EQ(::stat(temp.Path().c_str(), &st), 0);
  // The mask drops the file type bits, leaving only the permissions: full access for the owner,
  // none for group and others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  FolderItem state = SpecialFolder::ApplicationData();
  ASSERT_FALSE(state.IsNil());
  EXPECT_EQ(state.Path(), home + "/.local/state/Tallowfen");
  EXPECT_TRUE(state.Directory());

  // A file where the folder should be cannot become the folder.
  setenv("XDG_STATE_HOME", (home + "/blocked").c_str(), 1);
  ::mkdir((home + "/blocked").c_str(), 0700);
  std::ofstream(home + "/blocked/Tallowfen") << "file";
  // The parent folder exists and is writable, so only the file of that name stands in the way, and
  // the answer is a nil item, not the file.
  EXPECT_TRUE(SpecialFolder::ApplicationData().IsNil());
}

}  // namespace
