// Keys held and key characters read from a real X server (Xvfb). The program must run
// on the xcb platform for that, so the checks run in a child process: this executable
// started again with DISPLAY pointing at the Xvfb.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "platform/Keyboard.h"
#include "platform/Window.h"
#include "support/Timing.h"
#include "support/Xvfb.h"

using platform::Keyboard;

namespace {

int Xdotool(const QStringList& args) { return QProcess::execute("xdotool", args); }

TEST(KeyboardX11, HeldKeysAndCharactersComeFromTheXServer) {
  if (!testsupport::HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  testsupport::Xvfb x;
  TALLOWFEN_START_XVFB(x);
  auto child = x.StartChild("KeyboardX11Child.DISABLED_Run", {}, true);
  ASSERT_TRUE(child->waitForFinished(30000));
  EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child->exitCode(), 0);
}

// Records, for each key that reaches it, whether Command was held for it.
class KeyWindow : public platform::Window {
 public:
  struct Seen {
    std::string key;
    bool command;
  };
  std::vector<Seen> seen;
  bool Event_KeyDown(const std::string& key) override {
    seen.push_back({key, Keyboard::AsyncCommandKey()});
    return true;
  }
};

// The child's half: keys pressed by another X client are seen held, without any key
// event reaching this program; once a window of ours has the keys, a key's handler sees
// the modifiers the key was pressed with.
TEST(KeyboardX11Child, DISABLED_Run) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  EXPECT_FALSE(Keyboard::AsyncKeyDown(45));
  ASSERT_EQ(Xdotool({"keydown", "n"}), 0);
  EXPECT_TRUE(Keyboard::AsyncKeyDown(45));
  EXPECT_FALSE(Keyboard::AsyncKeyDown(0));
  ASSERT_EQ(Xdotool({"keyup", "n"}), 0);
  EXPECT_FALSE(Keyboard::AsyncKeyDown(45));
  ASSERT_EQ(Xdotool({"keydown", "ctrl"}), 0);
  EXPECT_TRUE(Keyboard::AsyncCommandKey());
  ASSERT_EQ(Xdotool({"keyup", "ctrl"}), 0);
  EXPECT_FALSE(Keyboard::AsyncCommandKey());
  EXPECT_EQ(Keyboard::KeyCharacter(6), "z");
  EXPECT_EQ(Keyboard::KeyCharacter(42), "\\");

  KeyWindow w;
  w.Show();
  w.Widget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.Widget()));
  // Ctrl+U is pressed and let go before this program gets to it, as on a busy machine:
  // xdotool has ended before the event loop runs again.
  ASSERT_EQ(Xdotool({"key", "ctrl+u"}), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.seen.empty(); }, testsupport::Scaled(5000)));
  EXPECT_TRUE(w.seen.back().command) << w.seen.back().key << ": Ctrl was held for it";
  // The plain key after it has none.
  ASSERT_EQ(Xdotool({"key", "u"}), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.seen.size() >= 2; }, testsupport::Scaled(5000)));
  EXPECT_FALSE(w.seen.back().command) << w.seen.back().key;
  EXPECT_FALSE(Keyboard::AsyncCommandKey()) << "after its release";
  w.Close();
}

}  // namespace
