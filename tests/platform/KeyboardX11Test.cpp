// Keys held and key characters read from a real X server (Xvfb). The program must run
// on the xcb platform for that, so the checks run in a child process: this executable
// started again with DISPLAY pointing at the Xvfb.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>

#include <memory>
#include <string>

#include "platform/Keyboard.h"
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

// The child's half: keys pressed by another X client are seen held, without any key
// event reaching this program.
TEST(KeyboardX11Child, DISABLED_Run) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  EXPECT_FALSE(Keyboard::AsyncKeyDown(45));
  ASSERT_EQ(Xdotool({"keydown", "n"}), 0);
  EXPECT_TRUE(Keyboard::AsyncKeyDown(45));
  EXPECT_FALSE(Keyboard::AsyncKeyDown(0));
  ASSERT_EQ(Xdotool({"keyup", "n"}), 0);
  EXPECT_FALSE(Keyboard::AsyncKeyDown(45));
  EXPECT_EQ(Keyboard::KeyCharacter(6), "z");
  EXPECT_EQ(Keyboard::KeyCharacter(42), "\\");
}

}  // namespace
