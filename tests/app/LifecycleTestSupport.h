#pragma once
// What the lifecycle tests share: the application object made for the test, its events
// delivered by hand, and the alerts that come up answered and remembered.
#include <QApplication>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "launcher/model/Prefs_Launcher.h"
#include "platform/FolderItem.h"
#include "platform/SpecialFolder.h"
#include "support/Alerts.h"
#include "support/AppUnderTest.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"

struct AppTestPeer {
  static void Open(class App& a) { a.Event_Open(); }
  static void Close(class App& a) { a.Event_Close(); }
  static void Activate(class App& a) { a.Event_Activate(); }
  static void Deactivate(class App& a) { a.Event_Deactivate(); }
  static bool AppleEvent(class App& a, const char* c, const char* id) { return a.Event_HandleAppleEvent(c, id); }
};

namespace lifecycle_test {

inline class App& MakeApp() {
  testsupport::CreateApp();
  return *TheApp();
}

// For tests that open windows without the Open event: what the program has by then,
// the default settings and empty launcher stores. An activation brings back no window
// of its own, so that the windows open are the test's.
inline class App& MakeAppForWindows() {
  class App& app = MakeApp();
  Prefs::MakeLauncherStores();
  Prefs::InitPrefs();
  Prefs::ShortPrefs(PrefIndex::kDefaultWindowsShort) = 2;  // none of them
  return app;
}

// Accepts every message box that comes up and keeps its text.
using AlertAnswerer = testsupport::MessageBoxAccepter;

using testsupport::ReadBytes;
using testsupport::WriteBytes;

inline std::string PrefsPath(const char* name) {
  platform::FolderItem folder = platform::SpecialFolder::Preferences();
  return folder.Path() + "/" + name;
}

// The environment for the real program on a home of its own: a new temporary home with
// its XDG folders (config under `home`/.config, made) and a private runtime folder.
inline QProcessEnvironment PrivateHomeEnvironment(std::string& home) {
  namespace fs = std::filesystem;
  home = testsupport::MakeTempDir("home");
  const std::string runtime = testsupport::MakeTempDir("runtime");
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  fs::create_directories(home + "/.config");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", QString::fromStdString(home));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(home + "/.config"));
  env.insert("XDG_STATE_HOME", QString::fromStdString(home + "/.local/state"));
  env.insert("XDG_CACHE_HOME", QString::fromStdString(home + "/.cache"));
  env.insert("XDG_DATA_HOME", QString::fromStdString(home + "/.local/share"));
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
  return env;
}

}  // namespace lifecycle_test
