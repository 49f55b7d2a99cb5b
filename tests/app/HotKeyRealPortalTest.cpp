// The launcher's hot key against the desktop's real portal stack (the KDE backend with
// kglobalaccel grabbing on a private X server): the key from the settings is registered,
// a press of the physical keys brings up the launcher, for the default key and for keys a
// user picks, and asking again for the same shortcut keeps the desktop's component.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>

#include <string>

#include "app/App.h"
#include "app/HotKeyMBS.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "filesys/Globals_Windows.h"
#include "launcher/window/Launcher.h"
#include "platform/Application.h"
#include "support/Alerts.h"
#include "support/AppUnderTest.h"
#include "support/RealPortal.h"
#include "support/Timing.h"
#include "support/Xvfb.h"

using testsupport::WaitUntil;

namespace {

class RealPortalHotKey : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::RealPortal::Installed()) GTEST_SKIP() << "the desktop portal with its KDE backend is not installed";
    if (!testsupport::HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TALLOWFEN_START_XVFB(x);
  }
  void TearDown() override { EndApp(); }
  void EndApp() {
    if (!appMade_) return;
    platform::Application::CloseAllWindows();
    App::_Destroy();
    appMade_ = false;
  }
  // A desktop that has not met the program, and the program with `virtualKey` in its
  // settings.
  void StartWithKey(int virtualKey, bool shift, bool option) {
    EndApp();
    portal = std::make_unique<testsupport::RealPortal>();
    ASSERT_TRUE(portal->Start(x)) << portal->Failure();
    testsupport::CreateApp();
    appMade_ = true;
    Prefs::SizeArrays();
    Prefs::ShortPrefs(PrefIndex::kHotKeyCodeShort) = static_cast<int16_t>(virtualKey);
    Prefs::BoolPrefs(PrefIndex::kHotKeyShiftBool) = shift;
    Prefs::BoolPrefs(PrefIndex::kHotKeyOptionBool) = option;
    Prefs::BoolPrefs(PrefIndex::kHotKeyControlBool) = false;
    App()->InitMyHotKey(0);
  }
  bool Granted() { return !TheApp()->HotKey.IsNil() && !TheApp()->HotKey->Pending() && TheApp()->HotKey->KeyRef() != 0; }
  // Presses `keys` on the X server and waits for the launcher.
  bool PressShowsLauncher(const char* keys) {
    platform::Application::CloseAllWindows();
    if (!WaitUntil([] { return !Globals::HasLauncherWin(); })) return false;
    return x.Xdotool({"key", keys}) == 0 && WaitUntil([] { return Globals::HasLauncherWin(); });
  }
  // The program's components in the desktop's stored shortcuts.
  QStringList Components() {
    QSettings file(QString::fromStdString(portal->ShortcutsFile()), QSettings::IniFormat);
    QStringList found;
    for (const QString& group : file.childGroups())
      if (group.contains(QStringLiteral("tallowfen"), Qt::CaseInsensitive)) found << group;
    return found;
  }

  // Answers what the program says for as long as the fixture lives, teardown included.
  testsupport::AlertAnswerer alerts;
  testsupport::Xvfb x;
  std::unique_ptr<testsupport::RealPortal> portal;
  bool appMade_ = false;
};

}  // namespace

TEST_F(RealPortalHotKey, TheKeysPressedBringUpTheLauncher) {
  // The settings' key, and what a user presses for it on the default layout.
  struct Case {
    int virtualKey;
    bool shift, option;
    const char* keys;
  } cases[] = {
      {PrefIndex::kDefaultHotKeyCode, true, false, "ctrl+shift+backslash"},  // a new settings file's key
      {40, false, true, "ctrl+alt+k"},                                       // a letter
      {40, true, false, "ctrl+shift+k"},                                     // a letter with Shift
      {18, true, true, "ctrl+alt+shift+1"},                                  // Shift changes the character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    StartWithKey(c.virtualKey, c.shift, c.option);
    ASSERT_TRUE(WaitUntil([&] { return Granted(); })) << "the desktop did not bind the key";
    EXPECT_TRUE(PressShowsLauncher(c.keys)) << "the press did not reach the program";
  }
  EXPECT_TRUE(alerts.Texts().empty());
}

TEST_F(RealPortalHotKey, TheDesktopKeepsOneComponentAcrossBinds) {
  StartWithKey(PrefIndex::kDefaultHotKeyCode, true, false);
  ASSERT_TRUE(WaitUntil([&] { return Granted(); }));
  // As the preferences window does when it closes: the key is asked for again.
  App()->InitMyHotKey(0);
  ASSERT_TRUE(WaitUntil([&] { return Granted(); }));
  EXPECT_TRUE(PressShowsLauncher("ctrl+shift+backslash"));
  // The desktop names what it keeps after the session: one name, one component, where
  // a key the user sets there stays.
  ASSERT_TRUE(WaitUntil([&] { return !Components().isEmpty(); }));
  EXPECT_EQ(Components().size(), 1) << Components().join(u' ').toStdString();
}

// The program itself, as a user starts it on such a desktop: the key brings up its
// launcher window.
TEST_F(RealPortalHotKey, TheProgramsLauncherComesUpAtTheKey) {
  portal = std::make_unique<testsupport::RealPortal>();
  ASSERT_TRUE(portal->Start(x)) << portal->Failure();
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", QString::fromStdString(x.Display()));
  env.insert("QT_QPA_PLATFORM", "xcb");
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(QStringLiteral(TALLOWFEN_BINARY), {});
  ASSERT_TRUE(program.waitForStarted(10000));
  auto launcherShown = [&] {
    return x.Xdotool({"search", "--onlyvisible", "--name", "^Tallowfen Launcher$"}) == 0;
  };
  // The program asks for the key as it starts; the desktop's key daemon knows it once
  // the bind is through.
  ASSERT_TRUE(WaitUntil([&] { return portal->KnowsComponent(QStringLiteral("tallowfen")); }, 20000))
      << "the desktop never registered the program's shortcut";
  EXPECT_FALSE(launcherShown());
  // The daemon knows the key a moment before the program has the portal's answer, and a
  // press in between is dropped; the key only ever shows the launcher, so pressing
  // again is harmless.
  EXPECT_TRUE(WaitUntil([&] {
    x.Xdotool({"key", "ctrl+shift+backslash"});
    return WaitUntil(launcherShown, 1000);
  }, 30000)) << "the key did not bring up the launcher";
  program.terminate();
  EXPECT_TRUE(program.waitForFinished(20000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
}
