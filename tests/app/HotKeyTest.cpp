// The global hot key: its registration from the settings, what a press does, the retry
// and alert when the key cannot be had, and the volume notices that reach the browser
// with or without a key. The presses themselves are tried on a real X server (Xvfb):
// this test executable runs again as a child on the xcb platform and xdotool, another
// X client, presses the key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <xcb/xcb.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/HotKeyMBS.h"
#include "app/HotkeyCarbEvts.h"
#include "browser/BrowserWin.h"
#include "core/OSTypeText.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "filesys/Globals_Windows.h"
#include "launcher/window/Launcher.h"
#include "platform/MountTable.h"
#include "platform/Window.h"
#include "support/AppUnderTest.h"
#include "support/Xvfb.h"

namespace {

const char kAlertText[] = "The hotkey could not be registered with the desktop. Please try again.";
constexpr int32_t kBackslashVirtualKey = 42;  // the default key
constexpr uint32_t kBackslashX11 = 51;        // the same key on the X server

void MakeApp() {
  testsupport::CreateApp();
}

// Command + Shift + backslash, as a new settings file has it.
void DefaultKeyPrefs() {
  Prefs::SizeArrays();
  Prefs::ShortPrefs(PrefIndex::kHotKeyCodeShort) = kBackslashVirtualKey;
  Prefs::BoolPrefs(PrefIndex::kHotKeyShiftBool) = true;
  Prefs::BoolPrefs(PrefIndex::kHotKeyOptionBool) = false;
  Prefs::BoolPrefs(PrefIndex::kHotKeyControlBool) = false;
}

// Closes every message box that comes up and keeps its text.
class AlertCatcher {
 public:
  AlertCatcher() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || seen_.count(box)) return;
      seen_.insert(box);
      texts.push_back(box->text().toStdString());
      box->done(QMessageBox::Ok);
    });
    timer_.start();
  }
  std::vector<std::string> texts;

 private:
  QTimer timer_;
  std::set<QObject*> seen_;
};

void CloseLaunchers() {
  while (Globals::HasLauncherWin()) Launcher()->Close();
}

class HotKeyFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeApp();
    DefaultKeyPrefs();
  }
  void TearDown() override {
    CloseLaunchers();
    App::_Destroy();
  }
};

class CountingBrowser : public BrowserWin {
 public:
  int changes = 0;
  void HandleVolumeChange() override { ++changes; }
};

}  // namespace

TEST(HotKeyMBS, ModifiersFollowTheSettings) {
  Prefs::SizeArrays();
  struct Row {
    bool shift, option, control;
    int32_t bits;
  } rows[] = {{false, false, false, 256}, {true, false, false, 768},  {false, true, false, 2304},
              {false, false, true, 4352}, {true, true, true, 6912}};
  for (const auto& r : rows) {
    Prefs::BoolPrefs(PrefIndex::kHotKeyShiftBool) = r.shift;
    Prefs::BoolPrefs(PrefIndex::kHotKeyOptionBool) = r.option;
    Prefs::BoolPrefs(PrefIndex::kHotKeyControlBool) = r.control;
    EXPECT_EQ(HotKeyMBS::ModifiersFromPrefs(), r.bits);
  }
  EXPECT_EQ(OSTypeFromStringMBS("Ctlf"), 0x43746c66u);
  EXPECT_EQ(StringFromOSTypeMBS(0x43746c66u), "Ctlf");
}

TEST_F(HotKeyFixture, NoKeySetRegistersNothingButVolumeNoticesStillReachTheBrowser) {
  Prefs::ShortPrefs(PrefIndex::kHotKeyCodeShort) = -1;
  AlertCatcher alerts;
  App()->InitMyHotKey(0);
  QTest::qWait(50);
  EXPECT_TRUE(TheApp()->HotKey.IsNil());
  EXPECT_TRUE(alerts.texts.empty());
  ASSERT_FALSE(TheApp()->VolumeEvents.IsNil());
  EXPECT_TRUE(TheApp()->VolumeEvents->Listening());
  // The listener is made once for the run, however often the key is registered.
  auto listener = TheApp()->VolumeEvents;
  App()->InitMyHotKey(0);
  EXPECT_TRUE(TheApp()->VolumeEvents == listener);

  platform::MountEntry stick;
  stick.MountPoint = "/media/user/STICK";
  stick.Source = "/dev/sdb1";
  stick.FsType = "vfat";
  platform::MountEntry kernel;
  kernel.MountPoint = "/proc/sys/fs/binfmt_misc";
  kernel.FsType = "binfmt_misc";

  // No browser: nothing is made for the notice.
  listener->Event_VolumeMounted(stick);
  EXPECT_FALSE(Globals::HasBrowserWin());

  auto* browser = platform::Window::Launch<CountingBrowser>();
  listener->Event_VolumeMounted(stick);
  listener->Event_VolumeUnmounted(stick);
  listener->Event_VolumeMounted(kernel);  // the system's own mounts are never listed
  EXPECT_EQ(browser->changes, 2);
  browser->Close();
}

TEST_F(HotKeyFixture, OnlyOurOwnKeyShowsTheLauncher) {
  HotkeyCarbEvts listener;
  struct Row {
    const char* signature;
    uint32_t id;
    bool shows;
  } rows[] = {{"Ctlf", 5, true}, {"ctlf", 5, true}, {"Ctlf", 6, false}, {"Xyzw", 5, false}, {"Xyzw", 0, false}};
  for (const auto& r : rows) {
    CloseLaunchers();
    listener.Event_HotKeyPressed(OSTypeFromStringMBS(r.signature), r.id);
    EXPECT_EQ(Globals::HasLauncherWin(), r.shows) << r.signature << " " << r.id;
  }
}

TEST_F(HotKeyFixture, WithoutDesktopWideKeysThereIsNoAlert) {
  // Qt's offscreen platform, like Wayland, grants no desktop-wide keys at all: asking
  // again cannot help, so nothing nags (the X11 tests below cover the retry and alert).
  AlertCatcher alerts;
  App()->InitMyHotKey(0);
  QTest::qWait(50);
  EXPECT_TRUE(alerts.texts.empty());
  // The last, failed object stays until the next registration replaces it.
  ASSERT_FALSE(TheApp()->HotKey.IsNil());
  EXPECT_EQ(TheApp()->HotKey->KeyRef(), 0);
}

// ---- on a real X server ----

namespace {
const char* kChildTest = "HotKeyChild.DISABLED_Run";
}  // namespace

TEST(HotKeyX11, PressShowsTheLauncherAlsoAfterRegisteringAgain) {
  if (!testsupport::HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  testsupport::Xvfb x;
  TALLOWFEN_START_XVFB(x);

  auto child = x.StartChild(kChildTest, {"TALLOWFEN_HOTKEY_CHILD=press"});
  QByteArray out;
  ASSERT_TRUE(testsupport::WaitForLine(*child, out, "READY", 15000)) << out.toStdString();
  x.Xdotool({"key", "ctrl+shift+backslash"});
  ASSERT_TRUE(testsupport::WaitForLine(*child, out, "LAUNCHER 1", 5000)) << out.toStdString();
  // The child registers the same key again, which releases the first registration.
  ASSERT_TRUE(testsupport::WaitForLine(*child, out, "AGAIN", 5000)) << out.toStdString();
  x.Xdotool({"key", "ctrl+shift+backslash"});
  ASSERT_TRUE(testsupport::WaitForLine(*child, out, "LAUNCHER 2", 5000)) << out.toStdString();
  ASSERT_TRUE(child->waitForFinished(10000));
  EXPECT_EQ(child->exitCode(), 0);
}

TEST(HotKeyX11, KeyHeldByAnotherClientIsRetriedThenAlerted) {
  testsupport::Xvfb x;
  TALLOWFEN_START_XVFB(x);
  int screen = 0;
  xcb_connection_t* other = xcb_connect(x.Display().c_str(), &screen);
  ASSERT_FALSE(xcb_connection_has_error(other));
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
  auto cookie = xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT, kBackslashX11,
                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  ASSERT_EQ(xcb_request_check(other, cookie), nullptr);

  auto child = x.StartChild(kChildTest, {"TALLOWFEN_HOTKEY_CHILD=conflict"});
  ASSERT_TRUE(child->waitForFinished(20000));
  const QByteArray out = child->readAllStandardOutput();
  EXPECT_TRUE(out.contains("ALERTS 1 KEYREF 0")) << out.toStdString();
  EXPECT_EQ(child->exitCode(), 0);
  xcb_disconnect(other);
}

// The child side: the application registers its key from the settings and says on
// stdout what happens.
TEST(HotKeyChild, DISABLED_Run) {
  const char* mode = std::getenv("TALLOWFEN_HOTKEY_CHILD");
  if (!mode) GTEST_SKIP() << "only run as a child of the hot-key tests";
  MakeApp();
  DefaultKeyPrefs();
  if (std::string(mode) == "conflict") {
    AlertCatcher alerts;
    App()->InitMyHotKey(0);
    QTest::qWait(100);
    std::cout << "ALERTS " << alerts.texts.size() << " KEYREF " << TheApp()->HotKey->KeyRef() << std::endl;
    EXPECT_EQ(alerts.texts.size(), 1u);
    if (!alerts.texts.empty()) {
      EXPECT_EQ(alerts.texts[0], kAlertText);
    }
    App::_Destroy();
    return;
  }
  App()->InitMyHotKey(0);
  ASSERT_NE(TheApp()->HotKey->KeyRef(), 0);
  int shown = 0;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!Globals::HasLauncherWin()) return;
    ++shown;
    std::cout << "LAUNCHER " << shown << std::endl;
    CloseLaunchers();
    if (shown == 1) {
      App()->InitMyHotKey(0);
      EXPECT_NE(TheApp()->HotKey->KeyRef(), 0);
      std::cout << "AGAIN" << std::endl;
    } else {
      QCoreApplication::exit(0);
    }
  });
  poll.start();
  std::cout << "READY" << std::endl;
  QTimer::singleShot(20000, [] { QCoreApplication::exit(1); });
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_EQ(shown, 2);
  App::_Destroy();
}
