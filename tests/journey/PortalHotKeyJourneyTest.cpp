// The hot key on a Wayland desktop, where the program cannot grab keys itself: it asks the
// desktop's own portal stack (the portal with KDE's backend and key daemon, as Debian
// ships them, running on the journey's desktop), and the key pressed on the keyboard
// brings up the launcher.
#include "journey/JourneyTest.h"

#include <xcb/xcb.h>

#include <string>

#include "support/RealPortal.h"
#include "support/Xvfb.h"

namespace journey_test {
namespace {

class PortalHotKeyJourney : public JourneyTest {
 protected:
  // The program finds a Wayland session (and reaches the display through Xwayland, as
  // there): it takes the portal's road to its key.
  std::vector<std::string> SessionEnvironment() const override { return {"XDG_SESSION_TYPE=wayland"}; }

  void SetUp() override {
    if (!testsupport::RealPortal::Installed()) GTEST_SKIP() << "the desktop portal with its KDE backend is not installed";
    JourneyTest::SetUp();
  }

  bool NameOwned(const std::string& name) {
    std::string out;
    return S().Run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                    "org.freedesktop.DBus.NameHasOwner", "string:" + name},
                   &out) == 0 &&
           out.find("boolean true") != std::string::npos;
  }

  // The key daemon takes its name before it serves its object: the backend's keys asked
  // for in between would be lost.
  bool KeyDaemonServes() {
    return S().Run({"dbus-send", "--session", "--print-reply", "--dest=org.kde.kglobalaccel", "/kglobalaccel",
                    "org.kde.KGlobalAccel.allComponents"}) == 0;
  }

  // The desktop's services as a KDE session runs them, each started once the one it
  // talks to answers on the bus.
  bool StartPortal() {
    for (const auto& service : testsupport::RealPortal::Services()) {
      const bool started = S().StartOther({"env", "-u", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP=KDE",
                                           "XDG_DATA_DIRS=/usr/local/share:/usr/share", service.program});
      const bool keyDaemon = service.busName == std::string("org.kde.kglobalaccel");
      if (!started ||
          !S().WaitUntil([&] { return NameOwned(service.busName) && (!keyDaemon || KeyDaemonServes()); })) {
        ADD_FAILURE() << service.program << " did not take " << service.busName;
        return false;
      }
    }
    return true;
  }
};

TEST_F(PortalHotKeyJourney, ThePressedKeyBringsUpTheLauncherThroughTheDesktopsPortal) {
  ASSERT_TRUE(StartPortal());
  ASSERT_TRUE(S().StartProgram()) << S().Error();
  // The desktop's key daemon holds Ctrl+Shift+\ once the program has asked for it.
  constexpr uint8_t kBackslashKey = 51;
  ASSERT_TRUE(S().WaitUntil([&] {
    return testsupport::KeyGrabbedOn(S().Display(), kBackslashKey, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT);
  }, 30000)) << "the desktop never took the program's key\n" << Context();
  // It waits in the background, the launcher not on screen until called up.
  ASSERT_TRUE(S().WaitForNoWindow("^Tallowfen Launcher$")) << Context();
  ASSERT_TRUE(S().Key("ctrl+shift+backslash"));
  ASSERT_NE(S().WaitForWindow("^Tallowfen Launcher$"), 0u) << "the key did not bring the launcher up; " << Context();
  // Closed, and called up again by the key.
  ASSERT_TRUE(S().Key("ctrl+w"));
  ASSERT_TRUE(S().WaitForNoWindow("^Tallowfen Launcher$")) << Context();
  ASSERT_TRUE(S().Key("ctrl+shift+backslash"));
  ASSERT_NE(S().WaitForWindow("^Tallowfen Launcher$"), 0u) << "the second press did not bring it up; " << Context();
  QuitBySignal();
}

}  // namespace
}  // namespace journey_test
