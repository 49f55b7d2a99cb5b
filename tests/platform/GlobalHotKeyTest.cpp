// The global hot key on a real X server (Xvfb). The grab must be seen from another X
// client, so the key is registered in a child process (this test executable run again
// on the xcb platform) and pressed with xdotool.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "platform/GlobalHotKey.h"
#include "support/Xvfb.h"

using platform::GlobalHotKey;
using testsupport::WaitForLine;
using testsupport::Xvfb;

namespace {
const uint32_t kBackslash = 51;  // X key code of the backslash key (evdev 43 + 8)
const char* kChildTest = "HotKeyChild.DISABLED_Run";
}  // namespace

TEST(GlobalHotKey, UnavailableWithoutX11) {
  // The test main runs on the offscreen platform: no grab is possible there.
  GlobalHotKey key;
  EXPECT_FALSE(GlobalHotKey::Available());
  EXPECT_FALSE(key.AddKey(kBackslash, GlobalHotKey::Command | GlobalHotKey::Shift, 1, 5));
  EXPECT_EQ(key.HotKeyRef(), 0);
}

TEST(GlobalHotKey, PressFromAnotherClientUnderXvfb) {
  if (!testsupport::HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  Xvfb x;
  TALLOWFEN_START_XVFB(x);

  auto child = x.StartChild(kChildTest, {"TALLOWFEN_HOTKEY_CHILD=press"});
  QByteArray out;
  ASSERT_TRUE(WaitForLine(*child, out, "READY", 15000)) << "the child did not register its key";
  // The key works with Caps Lock on, too.
  x.Xdotool({"key", "ctrl+shift+backslash"});
  ASSERT_TRUE(WaitForLine(*child, out, "PRESSED 1", 5000));
  x.Xdotool({"key", "Caps_Lock"});
  x.Xdotool({"key", "ctrl+shift+backslash"});
  ASSERT_TRUE(WaitForLine(*child, out, "PRESSED 2", 5000));
  // The child registered the same key again and released the first registration.
  x.Xdotool({"key", "Caps_Lock"});
  x.Xdotool({"key", "ctrl+shift+backslash"});
  ASSERT_TRUE(WaitForLine(*child, out, "PRESSED 3", 5000));
  ASSERT_TRUE(child->waitForFinished(10000));
  EXPECT_EQ(child->exitCode(), 0);
}

TEST(GlobalHotKey, KeyHeldByAnotherClientFails) {
  Xvfb x;
  TALLOWFEN_START_XVFB(x);
  int screen = 0;
  xcb_connection_t* other = xcb_connect(x.Display().c_str(), &screen);
  ASSERT_FALSE(xcb_connection_has_error(other));
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
  auto cookie = xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT,
                                     kBackslash, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  ASSERT_EQ(xcb_request_check(other, cookie), nullptr);

  auto child = x.StartChild(kChildTest, {"TALLOWFEN_HOTKEY_CHILD=conflict"});
  ASSERT_TRUE(child->waitForFinished(15000));
  EXPECT_TRUE(child->readAllStandardOutput().contains("REFUSED"));
  EXPECT_EQ(child->exitCode(), 0);
  xcb_disconnect(other);
}

// The child side: registers Ctrl+Shift+backslash and reports what happens on stdout.
TEST(HotKeyChild, DISABLED_Run) {
  const char* mode = std::getenv("TALLOWFEN_HOTKEY_CHILD");
  if (!mode) GTEST_SKIP() << "only run as a child of the hot-key tests";
  ASSERT_TRUE(GlobalHotKey::Available());
  const uint32_t mods = GlobalHotKey::Command | GlobalHotKey::Shift;
  auto key = std::make_unique<GlobalHotKey>();
  bool ok = key->AddKey(kBackslash, mods, 0x43746c66, 5);
  if (std::string(mode) == "conflict") {
    std::cout << (ok ? "GRABBED" : "REFUSED") << std::endl;
    EXPECT_FALSE(ok);
    EXPECT_EQ(key->HotKeyRef(), 0);
    return;
  }
  ASSERT_TRUE(ok);
  int presses = 0;
  auto onPress = [&](uint32_t sig, uint32_t id) {
    EXPECT_EQ(sig, 0x43746c66u);
    EXPECT_EQ(id, 5u);
    ++presses;
    std::cout << "PRESSED " << presses << std::endl;
    if (presses == 2) {
      // Register the same key again, then let the old registration go.
      auto again = std::make_unique<GlobalHotKey>();
      EXPECT_TRUE(again->AddKey(kBackslash, mods, 0x43746c66, 5));
      again->Pressed = key->Pressed;
      key = std::move(again);
    }
    if (presses == 3) QCoreApplication::quit();
  };
  key->Pressed = onPress;
  std::cout << "READY" << std::endl;
  QTimer::singleShot(20000, [] { QCoreApplication::exit(1); });
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_EQ(presses, 3);
}
