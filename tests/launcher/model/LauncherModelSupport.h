#pragma once
// What the launcher model tests share: an application object, a clean launcher state
// with fixed icons, the launcher file's place, files made for the test, and alerts
// answered and remembered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/App.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "launcher/model/LauncherFile.h"
#include "launcher/model/LauncherReferences.h"
#include "launcher/model/Prefs_Launcher.h"
#include "platform/FolderItem.h"
#include "platform/SpecialFolder.h"
#include "support/Alerts.h"
#include "support/AppUnderTest.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"

namespace launcher_test {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

inline std::string LauncherPath() {
  return platform::SpecialFolder::Preferences().Path() + "/Tallowfen Launchers";
}

// Accepts every message box that comes up and keeps its text.
using AlertAnswerer = testsupport::MessageBoxAccepter;

// Fixed icon data, so that the file's Icon and Mask attributes are known.
inline std::string TestIcon(const std::string& name) { return "icon of " + name; }
inline const std::string kTestMask = "mask";

class LauncherModel : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::CreateApp();
    Prefs::InitPrefs();
    Prefs::MakeLauncherStores();
    Prefs::ShortPrefs(PrefIndex::kPrefPanesLoadedShort) = 1;  // no automatic load of settings panels
    Prefs::SetEntryIconMaker([](FileDict& e) {
      if (e.Missing()) return;
      e.IconData = TestIcon(e.GetName());
      e.MaskData = kTestMask;
    });
    ::unlink(LauncherPath().c_str());
    ::rmdir(LauncherPath().c_str());
    dir = testsupport::MakeTempDir("launcher");
  }
  void TearDown() override {
    Prefs::SetEntryIconMaker(nullptr);
    Prefs::SetSettingsPanelLoader(nullptr);
    ::chmod(LauncherPath().c_str(), 0600);
    ::unlink(LauncherPath().c_str());
    ::rmdir(LauncherPath().c_str());
    App::_Destroy();
  }

  // A file below the test's folder with `content`; its path.
  std::string MakeFile(const std::string& relative, const std::string& content = "x") {
    const std::string path = dir + "/" + relative;
    WriteBytes(path, content);
    return path;
  }
  std::string MakeFolder(const std::string& relative) {
    const std::string path = dir + "/" + relative;
    ::mkdir(path.c_str(), 0700);
    return path;
  }
  static std::string Record(const std::string& path) { return Prefs::MacAliasString(platform::FolderItem(path)); }

  // Writes `text` as the launcher file and reads it into the stores, as start-up does.
  static bool ReadFile(const std::string& text) {
    WriteBytes(LauncherPath(), text);
    return Prefs::ReadLauncherPrefs();
  }

  std::string dir;
};

}  // namespace launcher_test
