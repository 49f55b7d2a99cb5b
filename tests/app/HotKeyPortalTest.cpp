// The launcher's hot key on a desktop whose portal grants desktop-wide shortcuts (Wayland):
// the key from the settings is asked of a stand-in portal on a private bus, a press brings
// up the launcher, a refusal is told once per run without retry alerts (also the refusal
// of a portal that came back), and a changed key is asked for again.
#include <gtest/gtest.h>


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
#include "support/StandInPortal.h"

using testsupport::StandInPortal;
using testsupport::WaitUntil;

namespace {

void MakeApp() {
  testsupport::CreateApp();
}

using Alerts = testsupport::AlertAnswerer;

class PortalHotKeyApp : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeApp();
    Prefs::SizeArrays();
    // A new settings file's key: backslash with Command and Shift.
    Prefs::ShortPrefs(PrefIndex::kHotKeyCodeShort) = PrefIndex::kDefaultHotKeyCode;
    Prefs::BoolPrefs(PrefIndex::kHotKeyShiftBool) = true;
    Prefs::BoolPrefs(PrefIndex::kHotKeyOptionBool) = false;
    Prefs::BoolPrefs(PrefIndex::kHotKeyControlBool) = false;
    ASSERT_TRUE(portal.Start()) << "dbus-daemon would not start";
  }
  void TearDown() override {
    // The press activates the program, which may bring back its default windows too;
    // they go while the application object is still there.
    platform::Application::CloseAllWindows();
    App::_Destroy();
  }
  bool Answered() { return !TheApp()->HotKey.IsNil() && !TheApp()->HotKey->Pending(); }

  StandInPortal portal;
};

}  // namespace

TEST_F(PortalHotKeyApp, PressBringsUpTheLauncher) {
  Alerts alerts;
  App()->InitMyHotKey(0);
  ASSERT_TRUE(WaitUntil([&] { return Answered(); }));
  EXPECT_NE(TheApp()->HotKey->KeyRef(), 0);
  ASSERT_EQ(portal.binds.size(), 1u);
  // Shift with the backslash key types a bar, which is what the desktops' grabbers match.
  EXPECT_EQ(portal.binds[0].trigger, "CTRL+bar");
  EXPECT_FALSE(Globals::HasLauncherWin());
  portal.Press();
  ASSERT_TRUE(WaitUntil([] { return Globals::HasLauncherWin(); }));
  EXPECT_TRUE(alerts.Texts().empty());
}

TEST_F(PortalHotKeyApp, RefusalIsToldOncePerRunAndAChangedKeyIsAskedAgain) {
  portal.grant = false;
  Alerts alerts;
  App()->InitMyHotKey(0);
  ASSERT_TRUE(WaitUntil([&] { return alerts.Texts().size() == 1; }));
  EXPECT_NE(alerts.Texts()[0].find("tallowfen --launcher"), std::string::npos) << alerts.Texts()[0];
  EXPECT_EQ(TheApp()->HotKey->KeyRef(), 0);
  // No retries while the desktop was deciding: one bind for one registration.
  EXPECT_EQ(portal.binds.size(), 1u);

  // The preferences window closing registers again, here with another key.
  Prefs::ShortPrefs(PrefIndex::kHotKeyCodeShort) = 0;  // the A key
  App()->InitMyHotKey(0);
  // The program's entry from before is looked at first, then the new key asked for.
  ASSERT_TRUE(WaitUntil([&] { return portal.binds.size() == 3 && Answered(); }));
  EXPECT_EQ(portal.binds[2].trigger, "CTRL+SHIFT+a");
  // Refused again, but the user has been told already in this run (the decision is made
  // as the answer is taken in, so nothing can come later).
  EXPECT_EQ(alerts.Texts().size(), 1u);
  EXPECT_EQ(TheApp()->HotKey->KeyRef(), 0);
}

TEST_F(PortalHotKeyApp, ABackendThatRegistersOnlyTheSessionsShortcutsGrantsTheKey) {
  portal.onlySessionShortcuts = true;
  Alerts alerts;
  App()->InitMyHotKey(0);
  ASSERT_TRUE(WaitUntil([&] { return Answered(); }));
  EXPECT_NE(TheApp()->HotKey->KeyRef(), 0);
  portal.Press();
  ASSERT_TRUE(WaitUntil([] { return Globals::HasLauncherWin(); }));
  EXPECT_TRUE(alerts.Texts().empty());
}

TEST_F(PortalHotKeyApp, AKeyLeftToTheUserIsExplainedAndTakenWhenChosen) {
  portal.leaveToUser = true;
  Alerts alerts;
  App()->InitMyHotKey(0);
  ASSERT_TRUE(WaitUntil([&] { return alerts.Texts().size() == 1; }));
  EXPECT_TRUE(alerts.Said("shortcut settings")) << alerts.Texts()[0];
  EXPECT_FALSE(alerts.Said("did not grant")) << alerts.Texts()[0];
  EXPECT_EQ(TheApp()->HotKey->KeyRef(), 0);

  portal.ChooseKey();
  ASSERT_TRUE(WaitUntil([&] { return TheApp()->HotKey->KeyRef() != 0; }));
  portal.Press();
  ASSERT_TRUE(WaitUntil([] { return Globals::HasLauncherWin(); }));
  EXPECT_EQ(alerts.Texts().size(), 1u);
}

TEST_F(PortalHotKeyApp, TheSessionKeepsItsNameAcrossBindsAndPortalRestarts) {
  App()->InitMyHotKey(0);
  ASSERT_TRUE(WaitUntil([&] { return Answered(); }));
  App()->InitMyHotKey(0);
  ASSERT_TRUE(WaitUntil([&] { return portal.sessionsCreated == 2 && Answered(); }));
  portal.Leave();
  portal.Return();
  ASSERT_TRUE(WaitUntil([&] { return portal.sessionsCreated == 3 && TheApp()->HotKey->KeyRef() != 0; }));
  ASSERT_EQ(portal.sessionTokens.size(), 3);
  EXPECT_EQ(portal.sessionTokens.count(portal.sessionTokens[0]), 3) << portal.sessionTokens.join(u' ').toStdString();
}

TEST_F(PortalHotKeyApp, AKeyThePortalWillNotBindAgainWhenItComesBackIsToldOnce) {
  Alerts alerts;
  App()->InitMyHotKey(0);
  ASSERT_TRUE(WaitUntil([&] { return Answered() && TheApp()->HotKey->KeyRef() != 0; }));
  portal.Leave();
  portal.grant = false;
  portal.Return();
  ASSERT_TRUE(WaitUntil([&] { return alerts.Texts().size() == 1; }));
  EXPECT_TRUE(alerts.Said("tallowfen --launcher")) << alerts.Texts()[0];
  EXPECT_EQ(TheApp()->HotKey->KeyRef(), 0);
}
