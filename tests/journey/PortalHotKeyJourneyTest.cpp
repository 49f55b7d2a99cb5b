// The hot key on a Wayland desktop, where the program cannot grab keys itself: it asks the
// desktop's own portal stack (the portal with KDE's backend and key daemon, as Debian
// ships them, running on the journey's desktop), and the key pressed on the keyboard
// brings up the launcher.
#include "journey/JourneyTest.h"

#include <xcb/xcb.h>

#include <string>
#include <vector>

#include "support/Files.h"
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

  // Whether the key daemon has bound a key for the program: a component of the program's
  // that is active, with a key set for its shortcut. Asked over the bus and never by a
  // grab of our own, which would take the key from the daemon should it grab just then.
  bool KeyDaemonBoundTheProgramsKey() {
    std::string components;
    if (S().Run({"dbus-send", "--session", "--print-reply", "--dest=org.kde.kglobalaccel", "/kglobalaccel",
                 "org.kde.KGlobalAccel.allComponents"},
                &components) != 0)
      return false;
    for (const std::string& path : Quoted(components)) {
      if (path.find("tallowfen") == std::string::npos) continue;
      std::string active, names;
      if (S().Run({"dbus-send", "--session", "--print-reply", "--dest=org.kde.kglobalaccel", path,
                   "org.kde.kglobalaccel.Component.isActive"},
                  &active) != 0 ||
          active.find("boolean true") == std::string::npos ||
          S().Run({"dbus-send", "--session", "--print-reply", "--dest=org.kde.kglobalaccel", path,
                   "org.kde.kglobalaccel.Component.shortcutNames"},
                  &names) != 0)
        continue;
      const std::string component = path.substr(path.rfind('/') + 1);
      for (const std::string& name : Quoted(names)) {
        std::string keys;
        if (S().Run({"dbus-send", "--session", "--print-reply", "--dest=org.kde.kglobalaccel", "/kglobalaccel",
                     "org.kde.KGlobalAccel.shortcut",
                     "array:string:" + component + "," + name + "," + component + "," + name},
                    &keys) == 0 &&
            keys.find("int32 ") != std::string::npos && keys.find("int32 0\n") == std::string::npos)
          return true;
      }
    }
    return false;
  }
  // The texts in double quotes of dbus-send's reply, in order.
  static std::vector<std::string> Quoted(const std::string& reply) {
    std::vector<std::string> out;
    for (size_t open = reply.find('"'); open != std::string::npos; open = reply.find('"', open + 1)) {
      const size_t close = reply.find('"', open + 1);
      if (close == std::string::npos) break;
      out.push_back(reply.substr(open + 1, close - open - 1));
      open = close;
    }
    return out;
  }
  // Waits until the key daemon has bound the program's key, then whether the key on the
  // server at `keycode` with Ctrl and Shift is held (by the daemon, the one to grab it).
  bool DesktopTookTheKeyAt(uint8_t keycode) {
    return S().WaitUntil([&] { return KeyDaemonBoundTheProgramsKey(); }, 30000) &&
           testsupport::KeyGrabbedOn(S().Display(), keycode, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT);
  }

  // The desktop's services as a KDE session runs them, each started once the one it
  // talks to answers on the bus; they tell what they were asked in their logs.
  bool StartPortal() {
    for (const auto& service : testsupport::RealPortal::Services()) {
      const bool frontEnd = service.busName == std::string("org.freedesktop.portal.Desktop");
      std::vector<std::string> argv = {"env", "-u", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP=KDE",
                                       "XDG_DATA_DIRS=/usr/local/share:/usr/share",
                                       "QT_LOGGING_RULES=xdp-kde-GlobalShortcuts.debug=true;xdp-kde-session.debug=true;"
                                       "kf.globalaccel*.debug=true",
                                       service.program};
      if (frontEnd) argv.push_back("--verbose");
      const bool started = S().StartOther(argv);
      const bool keyDaemon = service.busName == std::string("org.kde.kglobalaccel");
      if (!started ||
          !S().WaitUntil([&] { return NameOwned(service.busName) && (!keyDaemon || KeyDaemonServes()); })) {
        ADD_FAILURE() << service.program << " did not take " << service.busName << "\n" << PortalLogs();
        return false;
      }
    }
    return true;
  }

  // The end of each service's log, for a failure's report: what the desktop's side was
  // asked and did.
  std::string PortalLogs() {
    std::string text;
    for (const auto& service : testsupport::RealPortal::Services()) {
      const std::string name = std::string(service.program).substr(std::string(service.program).rfind('/') + 1);
      std::string log = testsupport::ReadBytes(S().LogPath(name));
      if (log.size() > 8000) log = "..." + log.substr(log.size() - 8000);
      text += "---- " + name + " ----\n" + log + "\n";
    }
    return text;
  }

  // Presses `keys` ten times, closing the launcher after each; how many brought it up.
  int PressesShowingLauncher(const std::string& keys) {
    int shown = 0;
    for (int i = 0; i < 10; ++i) {
      if (!S().Key(keys)) continue;
      if (S().WaitForWindow("^Tallowfen Launcher$") == 0) continue;
      ++shown;
      if (!S().Key("ctrl+w") || !S().WaitForNoWindow("^Tallowfen Launcher$")) break;
    }
    return shown;
  }
};

TEST_F(PortalHotKeyJourney, ThePressedKeyBringsUpTheLauncherThroughTheDesktopsPortal) {
  ASSERT_TRUE(StartPortal());
  ASSERT_TRUE(S().StartProgram()) << S().Error();
  // The desktop's key daemon holds Ctrl+Shift+\ once the program has asked for it.
  constexpr uint8_t kBackslashKey = 51;
  ASSERT_TRUE(DesktopTookTheKeyAt(kBackslashKey)) << "the desktop never took the program's key\n" << Context()
                                                << PortalLogs();
  // It waits in the background, the launcher not on screen until called up.
  ASSERT_TRUE(S().WaitForNoWindow("^Tallowfen Launcher$")) << Context();
  ASSERT_TRUE(S().Key("ctrl+shift+backslash"));
  ASSERT_NE(S().WaitForWindow("^Tallowfen Launcher$"), 0u) << "the key did not bring the launcher up; " << Context()
                                                           << PortalLogs();
  // Closed, and called up again by the key.
  ASSERT_TRUE(S().Key("ctrl+w"));
  ASSERT_TRUE(S().WaitForNoWindow("^Tallowfen Launcher$")) << Context();
  ASSERT_TRUE(S().Key("ctrl+shift+backslash"));
  ASSERT_NE(S().WaitForWindow("^Tallowfen Launcher$"), 0u) << "the second press did not bring it up; " << Context()
                                                           << PortalLogs();
  QuitBySignal();
}

// On a German keyboard the key in the US backslash's place is labelled "#" (Shift
// types "'"): the program's default key is that physical key with Ctrl and Shift, as on
// X11, so the desktop is asked for Ctrl+' and grabs it there.
TEST_F(PortalHotKeyJourney, OnAGermanLayoutTheDefaultKeyIsTheOneInBackslashsPlace) {
  ASSERT_EQ(S().Run({"setxkbmap", "de"}), 0) << "setxkbmap could not set the German layout";
  ASSERT_TRUE(StartPortal());
  ASSERT_TRUE(S().StartProgram()) << S().Error();
  constexpr uint8_t kNumberSignKey = 51;
  ASSERT_TRUE(DesktopTookTheKeyAt(kNumberSignKey)) << "the desktop never took the program's key\n" << Context()
                                                 << PortalLogs();
  ASSERT_TRUE(S().WaitForNoWindow("^Tallowfen Launcher$")) << Context();
  EXPECT_EQ(PressesShowingLauncher("ctrl+shift+numbersign"), 10) << Context() << PortalLogs();
  QuitBySignal();
}

}  // namespace
}  // namespace journey_test
