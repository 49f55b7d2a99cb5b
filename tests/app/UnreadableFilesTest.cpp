// Starting with a file of the program's own that cannot be opened: the settings file
// and the recent search folders file each with a folder in its place (or no read
// permission). The start goes on through every step, and nothing is lost.
#include <gtest/gtest.h>

#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LifecycleTestSupport.h"
#include "browser/BrowserWin.h"
#include "core/Globals_State.h"
#include "core/Prefs.h"
#include "core/SingleWindow.h"
#include "launcher/window/CAEvents.h"
#include "launcher/window/Launcher.h"
#include "launcher/window/Splash.h"
#include "settings_online/BugReportWin.h"
#include "settings_online/VersionCheck.h"
#include "support/WindowTestSupport.h"

namespace {

namespace fs = std::filesystem;
using lifecycle_test::PrefsPath;
using lifecycle_test::ReadBytes;
using lifecycle_test::WriteBytes;

const char kSettings[] = "Tallowfen 3.1 Preferences";
const char kSearch[] = "com.Corvistone.TallowfenSearch.plist";

class UnreadableFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {kSettings, kSearch, "Tallowfen Launchers"}) fs::remove_all(PrefsPath(name));
    Globals::SplashOpen = false;
    Globals::IgnoreUpdate = false;
    Prefs::SearchTargets.Clear();
    app = &lifecycle_test::MakeApp();
  }
  void TearDown() override {
    while (platform::Window::WindowCount() > 0) platform::Window::WindowAt(0)->Close();
    App::_Destroy();
    for (const char* name : {kSettings, kSearch}) {
      std::error_code ec;
      fs::permissions(PrefsPath(name), fs::perms::owner_all, fs::perm_options::replace, ec);
    }
  }

  // Opens the application and checks that every step of the start ran.
  void OpenAndExpectAFullStart() {
    bool reported = false;
    testsupport::WhenModal<BugReportWin>([&](BugReportWin& w) {
      reported = true;
      w.Close();
    });
    AppTestPeer::Open(*app);
    EXPECT_FALSE(reported) << "a file that cannot be opened is no bug";
    EXPECT_FALSE(app->isQuitting);
    EXPECT_TRUE(Globals::SplashOpen) << "the splash shows";
    EXPECT_TRUE(Globals::IgnoreUpdate);
    EXPECT_TRUE(app->VolumeEvents) << "the hot-key step ran";
    EXPECT_TRUE(Globals::CarbonAppEvents) << "the launch watcher started";
    EXPECT_TRUE(app->docIcon && app->appIcon && app->FolderIcon);
    EXPECT_TRUE(VersionCheck()->DailyVersionTimer);
    EXPECT_TRUE(app->isFront());
  }

  // OpenAndExpectAFullStart, answering the alerts; their texts.
  std::vector<std::string> OpenAnsweringAlerts() {
    lifecycle_test::AlertAnswerer alerts;
    OpenAndExpectAFullStart();
    return alerts.texts;
  }

  class App* app = nullptr;
};

// The one alert a start gives for a file it could not read and kept as `copy`.
std::vector<std::string> KeptAlert(const std::string& what, const std::string& copy) {
  return {"There was a problem reading " + what + ". A copy of it was kept as \"" + copy + "\"."};
}

std::vector<std::string> KeptBeside(const char* name) {
  std::vector<std::string> kept;
  for (const auto& e : fs::directory_iterator(fs::path(PrefsPath(name)).parent_path()))
    if (e.path().filename().string().rfind(std::string(name) + ".unreadable-", 0) == 0)
      kept.push_back(e.path().string());
  return kept;
}

TEST_F(UnreadableFiles, ASettingsFileThatIsAFolderIsKeptBesideAndTheStartGoesOn) {
  ASSERT_TRUE(fs::create_directory(PrefsPath(kSettings)));
  WriteBytes(PrefsPath(kSettings) + "/inside", "the user's");
  const std::vector<std::string> texts = OpenAnsweringAlerts();
  const auto kept = KeptBeside(kSettings);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(texts, KeptAlert("your Preferences file", kept[0]));
  EXPECT_EQ(ReadBytes(kept[0] + "/inside"), "the user's") << "moved aside whole";
  // The defaults take its place (their bytes depend on the screen; the opening test
  // compares them).
  ASSERT_TRUE(fs::is_regular_file(PrefsPath(kSettings)));
  const std::string written = ReadBytes(PrefsPath(kSettings));
  EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root prefsVers=\"305\">", 0), 0u);
  EXPECT_NE(written.find("<sho-9 Value=\"1\"/>"), std::string::npos);
}

TEST_F(UnreadableFiles, ASearchFoldersFileThatIsAFolderIsAnEmptyListAndLeftAsItIs) {
  ASSERT_TRUE(fs::create_directory(PrefsPath(kSearch)));
  Prefs::SearchTargets.Append("left from before");
  {
    lifecycle_test::AlertAnswerer alerts;
    OpenAndExpectAFullStart();
    EXPECT_TRUE(alerts.texts.empty());
  }
  EXPECT_TRUE(Prefs::SearchTargets.Empty());
  Prefs::AddSearchTarget("a folder searched in this run");
  AppTestPeer::Close(*app);
  EXPECT_TRUE(fs::is_directory(PrefsPath(kSearch)));
  EXPECT_TRUE(fs::is_empty(PrefsPath(kSearch)));
  EXPECT_TRUE(fs::exists(PrefsPath(kSettings))) << "the other files are still written";
}

// A damaged file (a good one cut short) is kept aside whole, the user is told where, and
// the list written at quit takes its place.
TEST_F(UnreadableFiles, ASearchFoldersFileThatDoesNotParseIsKeptAsideAndTheAlertSaysWhere) {
  const std::string truncated = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root ><SearchString ><SearchPrefs0 >QUJD";
  WriteBytes(PrefsPath(kSearch), truncated);
  const std::vector<std::string> texts = OpenAnsweringAlerts();
  const auto kept = KeptBeside(kSearch);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(texts, KeptAlert("your recent search folders", kept[0]));
  AppTestPeer::Close(*app);
  EXPECT_EQ(ReadBytes(kept[0]), truncated);
  EXPECT_EQ(ReadBytes(PrefsPath(kSearch)), R"(<?xml version="1.0" encoding="UTF-8"?><root ><SearchString /></root>)");
}

// Without read permission the file is still there to be written over: it must not be.
TEST_F(UnreadableFiles, ASearchFoldersFileWithoutReadPermissionIsNotWrittenOver) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root, where a file's mode denies no reading";
  const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root ><SearchString ></SearchString></root>";
  WriteBytes(PrefsPath(kSearch), text);
  ASSERT_EQ(::chmod(PrefsPath(kSearch).c_str(), 0), 0);
  {
    lifecycle_test::AlertAnswerer alerts;
    OpenAndExpectAFullStart();
  }
  Prefs::AddSearchTarget("a folder searched in this run");
  AppTestPeer::Close(*app);
  ASSERT_EQ(::chmod(PrefsPath(kSearch).c_str(), 0600), 0);
  EXPECT_EQ(ReadBytes(PrefsPath(kSearch)), text);
}

TEST_F(UnreadableFiles, ASettingsFileWithoutReadPermissionIsKeptBeside) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root, where a file's mode denies no reading";
  WriteBytes(PrefsPath(kSettings), "<root prefsVers=\"305\"/>");
  ASSERT_EQ(::chmod(PrefsPath(kSettings).c_str(), 0), 0);
  const std::vector<std::string> texts = OpenAnsweringAlerts();
  const auto kept = KeptBeside(kSettings);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(texts, KeptAlert("your Preferences file", kept[0]));
  ::chmod(kept[0].c_str(), 0600);
  EXPECT_EQ(ReadBytes(kept[0]), "<root prefsVers=\"305\"/>");
}

// An alert inside the start runs a modal loop; an activation that arrives in it must
// not bring up the default windows over the alert.
TEST_F(UnreadableFiles, AnActivationDuringAStartUpAlertRestoresNoWindows) {
  ASSERT_TRUE(fs::create_directory(PrefsPath(kSettings)));
  int windowsDuringAlert = -1;
  bool answered = false;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || answered) return;
    answered = true;
    const int before = platform::Window::WindowCount();
    // The default windows are the browser and the launcher; with nothing remembered an
    // activation would open them.
    Prefs::ShortPrefs(9) = 3;
    AppTestPeer::Activate(*app);
    windowsDuringAlert = platform::Window::WindowCount() - before;
    box->accept();
  });
  timer.start();
  AppTestPeer::Open(*app);
  timer.stop();
  ASSERT_TRUE(answered);
  EXPECT_EQ(windowsDuringAlert, 0);
  EXPECT_EQ(OpenWindowOf<class Launcher>(), nullptr);
  EXPECT_EQ(OpenWindowOf<class BrowserWin>(), nullptr);
}

}  // namespace
