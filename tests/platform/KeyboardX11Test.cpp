// Keys held and key characters read from a real X server (Xvfb). The program must run
// on the xcb platform for that, so the checks run in a child process: this executable
// started again with DISPLAY pointing at the Xvfb.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <memory>
#include <string>

#include "platform/Keyboard.h"

using platform::Keyboard;

namespace {

// An Xvfb on a display it chooses itself (-displayfd), so parallel tests never meet.
class XServer {
 public:
  bool Start() {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty()) return false;
    proc_ = std::make_unique<QProcess>();
    proc_->start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
    if (!proc_->waitForStarted(3000)) return false;
    QByteArray out;
    for (int i = 0; i < 100 && !out.contains('\n') && proc_->state() == QProcess::Running; ++i) {
      proc_->waitForReadyRead(100);
      out += proc_->readAllStandardOutput();
    }
    bool ok = false;
    const int n = out.trimmed().toInt(&ok);
    if (ok) display_ = ":" + QString::number(n);
    return ok;
  }
  ~XServer() {
    if (!proc_) return;
    proc_->terminate();
    proc_->waitForFinished(3000);
  }
  const QString& Display() const { return display_; }

 private:
  QString display_;
  std::unique_ptr<QProcess> proc_;
};

int Xdotool(const QStringList& args) { return QProcess::execute("xdotool", args); }

TEST(KeyboardX11, HeldKeysAndCharactersComeFromTheXServer) {
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
  XServer x;
  if (!x.Start()) GTEST_SKIP() << "Xvfb is not installed or would not start";
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", x.Display());
  env.insert("QT_QPA_PLATFORM", "xcb");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_also_run_disabled_tests", "--gtest_filter=KeyboardX11Child.DISABLED_Run"});
  ASSERT_TRUE(child.waitForFinished(30000));
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0);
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
