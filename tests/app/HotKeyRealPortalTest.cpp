// The launcher's hot key against the desktop's real portal stack (the KDE backend with
// kglobalaccel grabbing on a private X server): the key from the settings is registered,
// a press of the physical keys brings up the launcher, for the default key and for keys a
// user picks, also when the user changes the key in the preferences or in the desktop's
// settings (and then picks the desktop's key), and when the portal or its backend alone
// restarts; asking again for the same shortcut keeps the desktop's component. A failing
// test prints the portal's, its backend's and the key daemon's logs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <xcb/xcb.h>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>
#include <string>

#include "app/App.h"
#include "app/HotKeyMBS.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "filesys/Globals_Windows.h"
#include "launcher/window/Launcher.h"
#include "platform/Application.h"
#include "platform/CheckBox.h"
#include "platform/EditField.h"
#include "platform/StaticText.h"
#include "platform/TabPanel.h"
#include "settings_online/prefsWin.h"
#include "support/Alerts.h"
#include "support/AppUnderTest.h"
#include "support/RealInput.h"
#include "support/RealPortal.h"
#include "support/Timing.h"
#include "support/Xvfb.h"

using testsupport::WaitUntil;

namespace {

// Key codes of the default layout and X modifier masks, for what the desktop grabs.
constexpr uint8_t kBackslashKey = 51, kJKey = 44, kKKey = 45;
constexpr uint16_t kCtrlShift = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
constexpr uint16_t kCtrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

class RealPortalHotKey : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::RealPortal::Installed()) GTEST_SKIP() << "the desktop portal with its KDE backend is not installed";
    if (!testsupport::HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TALLOWFEN_START_XVFB(x);
  }
  void TearDown() override {
    // What the desktop's side did is what tells why a key did not work.
    if (HasFailure() && portal) std::fprintf(stderr, "the desktop's portal stack:\n%s", portal->Logs().c_str());
    EndApp();
  }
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
    StartProgram(virtualKey, shift, option);
  }
  // The program (started again) with `virtualKey` in its settings, on the desktop as it is.
  void StartProgram(int virtualKey, bool shift, bool option) {
    EndApp();
    testsupport::CreateApp();
    appMade_ = true;
    Prefs::SizeArrays();
    Prefs::ShortPrefs(PrefIndex::kHotKeyCodeShort) = static_cast<int16_t>(virtualKey);
    Prefs::BoolPrefs(PrefIndex::kHotKeyShiftBool) = shift;
    Prefs::BoolPrefs(PrefIndex::kHotKeyOptionBool) = option;
    Prefs::BoolPrefs(PrefIndex::kHotKeyControlBool) = false;
    App()->InitMyHotKey(0);
  }
  // The program's default key granted and working; then the user moves it to Ctrl+Alt+J
  // in the desktop's own shortcut settings, and the desktop takes that key.
  void StartWithTheDefaultKeyThenMoveItInTheDesktop() {
    StartWithKey(PrefIndex::kDefaultHotKeyCode, true, false);
    ASSERT_TRUE(WaitUntil([&] { return Granted(); }));
    ASSERT_TRUE(PressShowsLauncher("ctrl+shift+backslash"));
    ASSERT_TRUE(portal->SetKeyInDesktopSettings(QStringLiteral("tallowfen"), (Qt::CTRL | Qt::ALT | Qt::Key_J).toCombined()));
    ASSERT_TRUE(WaitUntil([&] { return x.KeyGrabbed(kJKey, kCtrlAlt); })) << "the desktop did not take the key";
  }
  bool Granted() { return !TheApp()->HotKey.IsNil() && !TheApp()->HotKey->Pending() && TheApp()->HotKey->KeyRef() != 0; }
  // The registration that answers now, to tell a new one from it.
  HotKeyMBS* Registration() { return TheApp()->HotKey.Get(); }
  // The preferences window on its Launcher tab, shown and in front.
  class prefsWin* OpenPreferences() {
    class prefsWin* w = prefsWin();
    if (!testsupport::ShowActive(*w)) ADD_FAILURE() << "the preferences did not come to the front";
    QTabBar* bar = qobject_cast<QTabWidget*>(w->tp->Widget())->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    return w;
  }
  // Closed as the user closes it, with the File menu's key; the hot key is then asked
  // for again: waits until the desktop has answered that.
  bool ClosePreferences(class prefsWin* w) {
    HotKeyMBS* before = Registration();
    QTest::keyClick(w->Widget(), Qt::Key_W, Qt::ControlModifier);
    return WaitUntil([&] { return Registration() != before && !TheApp()->HotKey->Pending(); });
  }
  // The user picks Command with `shift` and `option` and `key` in the preferences: the
  // boxes clicked where they differ, the key typed into the key field, the window closed.
  bool PickInPreferences(Qt::Key key, bool shift, bool option) {
    class prefsWin* w = OpenPreferences();
    for (auto [box, on] : {std::pair{w->LaunchKeyCB[1], shift}, std::pair{w->LaunchKeyCB[2], option}})
      if (box->Value() != on) QTest::mouseClick(box->Widget(), Qt::LeftButton);
    QTest::keyClick(w->ef->Widget(), key);
    return ClosePreferences(w);
  }
  // Presses `keys` on the X server and waits for the launcher.
  bool PressShowsLauncher(const char* keys) {
    platform::Application::CloseAllWindows();
    if (!WaitUntil([] { return !Globals::HasLauncherWin(); })) return false;
    return x.Xdotool({"key", keys}) == 0 && WaitUntil([] { return Globals::HasLauncherWin(); });
  }
  // Presses `keys` ten times, each after the launcher was closed; how many brought it up.
  int PressesShowingLauncher(const char* keys) {
    int shown = 0;
    for (int i = 0; i < 10; ++i) shown += PressShowsLauncher(keys) ? 1 : 0;
    return shown;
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

// A desktop keeps the key it once bound for a shortcut: a key picked anew in the
// preferences is asked for so that the desktop binds it, and the old key is let go.
TEST_F(RealPortalHotKey, AKeyPickedInPreferencesTakesOverFromTheOldOne) {
  StartWithKey(PrefIndex::kDefaultHotKeyCode, true, false);
  ASSERT_TRUE(WaitUntil([&] { return Granted(); }));
  ASSERT_TRUE(PressShowsLauncher("ctrl+shift+backslash"));

  ASSERT_TRUE(PickInPreferences(Qt::Key_K, false, true));  // Command-Option-K
  EXPECT_TRUE(Granted());
  EXPECT_TRUE(PressShowsLauncher("ctrl+alt+k")) << "the key picked did not bring up the launcher";
  EXPECT_TRUE(WaitUntil([&] { return !x.KeyGrabbed(kBackslashKey, kCtrlShift); })) << "the old key still works";
  // The desktop bound what was asked: nothing to tell, and the preferences show the key
  // as the one in force.
  class prefsWin* w = OpenPreferences();
  EXPECT_EQ(w->ef->Text(), "K");
  EXPECT_EQ(w->KeyNote->Text(), "");

  // And back to the first key, which the desktop still has.
  ASSERT_TRUE(ClosePreferences(w));
  ASSERT_TRUE(PickInPreferences(Qt::Key_Backslash, true, false));
  EXPECT_TRUE(PressShowsLauncher("ctrl+shift+backslash"));
  EXPECT_TRUE(WaitUntil([&] { return !x.KeyGrabbed(kKKey, kCtrlAlt); })) << "the key picked before still works";
  EXPECT_TRUE(alerts.Texts().empty()) << alerts.Texts()[0];
}

// The desktop has the last word on the key: a key the user set in its settings is the
// one that works, and the program says so once and does not claim its own.
TEST_F(RealPortalHotKey, AKeySetInTheDesktopsSettingsIsToldOnceAndShownInPreferences) {
  ASSERT_NO_FATAL_FAILURE(StartWithTheDefaultKeyThenMoveItInTheDesktop());

  // The next time the program asks (the preferences closed, nothing changed in them).
  ASSERT_TRUE(ClosePreferences(OpenPreferences()));
  ASSERT_TRUE(WaitUntil([&] { return alerts.Shown() == 1; }));
  EXPECT_TRUE(alerts.Said("Ctrl+Alt+J")) << alerts.Texts()[0];
  EXPECT_TRUE(alerts.Said("shortcut settings")) << alerts.Texts()[0];
  EXPECT_TRUE(PressShowsLauncher("ctrl+alt+j"));

  class prefsWin* w = OpenPreferences();
  EXPECT_NE(w->KeyNote->Text().find("Ctrl+Alt+J"), std::string::npos) << w->KeyNote->Text();
  ASSERT_TRUE(ClosePreferences(w));
  EXPECT_EQ(alerts.Shown(), 1);
}

// The desktop moved the key in its settings, and the user then picks that very key in the
// preferences: it is bound, and works, also after the program starts again; the desktop
// keeps the one entry in use for the program.
TEST_F(RealPortalHotKey, TheKeyTheDesktopMovedToWorksWhenPickedInPreferences) {
  ASSERT_NO_FATAL_FAILURE(StartWithTheDefaultKeyThenMoveItInTheDesktop());
  ASSERT_TRUE(ClosePreferences(OpenPreferences()));
  ASSERT_TRUE(WaitUntil([&] { return alerts.Shown() == 1; }));

  ASSERT_TRUE(PickInPreferences(Qt::Key_J, false, true));  // Command-Option-J, the desktop's key
  EXPECT_TRUE(Granted());
  EXPECT_EQ(PressesShowingLauncher("ctrl+alt+j"), 10);
  class prefsWin* w = OpenPreferences();
  EXPECT_EQ(w->KeyNote->Text(), "");
  ASSERT_TRUE(ClosePreferences(w));
  EXPECT_EQ(portal->Shortcuts(QStringLiteral("tallowfen")).size(), 1)
      << portal->Shortcuts(QStringLiteral("tallowfen")).join(u' ').toStdString();

  StartProgram(38, false, true);  // the J key
  ASSERT_TRUE(WaitUntil([&] { return Granted(); }));
  EXPECT_EQ(PressesShowingLauncher("ctrl+alt+j"), 10) << "after the program started again";
  EXPECT_EQ(alerts.Shown(), 1) << alerts.Texts().back();
}

// The portal's backend restarting alone leaves the front end with a session that no longer
// works, and no word of it: the key is bound again once the backend is back. A portal
// that comes back while its backend is away fails, and the program says so (not that the
// key was refused), and binds the key once the backend is there again.
TEST_F(RealPortalHotKey, TheKeyWorksAgainOnceThePortalsBackendIsBack) {
  StartWithKey(PrefIndex::kDefaultHotKeyCode, true, false);
  ASSERT_TRUE(WaitUntil([&] { return Granted(); }));
  const int32_t before = TheApp()->HotKey->KeyRef();
  ASSERT_TRUE(portal->EndBackend()) << portal->Failure();
  ASSERT_TRUE(portal->StartBackend()) << portal->Failure();
  ASSERT_TRUE(WaitUntil([&] {
    const int32_t now = TheApp()->HotKey->KeyRef();
    return now != 0 && now != before;
  })) << "the key was not bound again";
  EXPECT_EQ(PressesShowingLauncher("ctrl+shift+backslash"), 10);
  EXPECT_TRUE(alerts.Texts().empty()) << alerts.Texts()[0];

  ASSERT_TRUE(portal->EndBackend()) << portal->Failure();
  ASSERT_TRUE(portal->RestartFrontEnd()) << portal->Failure();
  ASSERT_TRUE(WaitUntil([&] { return alerts.Shown() == 1; })) << "the failure was not told";
  EXPECT_TRUE(alerts.Said("failed")) << alerts.Texts()[0];
  EXPECT_FALSE(alerts.Said("did not grant")) << alerts.Texts()[0];
  ASSERT_TRUE(portal->StartBackend()) << portal->Failure();
  ASSERT_TRUE(WaitUntil([&] { return TheApp()->HotKey->KeyRef() != 0; })) << "the key was not bound again";
  EXPECT_EQ(PressesShowingLauncher("ctrl+shift+backslash"), 10);
  EXPECT_EQ(alerts.Shown(), 1);
}

// The portal's front end restarting (an update, a crash) forgets the program's session
// while its backend keeps it: the key works again after every restart, without a word.
TEST_F(RealPortalHotKey, TheKeyWorksAgainAfterEachRestartOfThePortal) {
  StartWithKey(PrefIndex::kDefaultHotKeyCode, true, false);
  ASSERT_TRUE(WaitUntil([&] { return Granted(); }));
  for (int restart = 1; restart <= 3; ++restart) {
    SCOPED_TRACE(restart);
    const int32_t before = TheApp()->HotKey->KeyRef();
    ASSERT_TRUE(portal->RestartFrontEnd()) << portal->Failure();
    // A new registration number once the program has the new portal's answer.
    ASSERT_TRUE(WaitUntil([&] {
      const int32_t now = TheApp()->HotKey->KeyRef();
      return now != 0 && now != before;
    })) << "the key was not bound again";
    EXPECT_TRUE(PressShowsLauncher("ctrl+shift+backslash"));
  }
  EXPECT_TRUE(alerts.Texts().empty()) << alerts.Texts()[0];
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
