// On a real X server with a window manager, the question windows get a title bar and a
// border: the frame the window manager puts around them is taller than their content.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <memory>

#include "support/TestEnvironment.h"
#include "support/WindowTestSupport.h"
#include "support/Xvfb.h"
#include "widgets/Asker.h"
#include "widgets/ConfirmDlg.h"

namespace {

TEST(DialogFramesX11, TheQuestionWindowsHaveATitleBarUnderAWindowManager) {
  const QString openbox = QStandardPaths::findExecutable("openbox");
  if (openbox.isEmpty() || QStandardPaths::findExecutable("Xvfb").isEmpty())
    GTEST_SKIP() << "Xvfb or openbox is not installed (scripts/setup installs both)";
  testsupport::Xvfb x;
  ASSERT_TRUE(x.Start()) << "Xvfb would not start";
  QProcess wm;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", QString::fromStdString(x.Display()));
  wm.setProcessEnvironment(env);
  // Openbox runs its start-up command once it manages the screen; a window mapped before
  // that may never be framed.
  const std::string ready = testsupport::MakeTempDir("openbox") + "/ready";
  wm.start(openbox, {"--sm-disable", "--startup", QString::fromStdString("touch " + ready)});
  ASSERT_TRUE(wm.waitForStarted(5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(QString::fromStdString(ready)); }, 20000))
      << "openbox did not take the screen";

  auto child = x.StartChild("DialogFramesX11Child.DISABLED_Run");
  QByteArray seen;
  EXPECT_TRUE(testsupport::WaitForLine(*child, seen, "decorated ConfirmDlg", 30000)) << seen.toStdString();
  EXPECT_TRUE(testsupport::WaitForLine(*child, seen, "decorated Asker", 30000)) << seen.toStdString();
  EXPECT_TRUE(child->waitForFinished(30000));
  EXPECT_EQ(child->exitCode(), 0) << seen.toStdString();
  wm.terminate();
  if (!wm.waitForFinished(5000)) wm.kill();
  wm.waitForFinished(5000);
}

// Whether the window manager has framed the window with a title bar: the frame it
// announces for the window reaches well above the content.
bool Framed(const QWidget& w) {
  QProcess xprop;
  xprop.start("xprop", {"-id", QString::number(w.winId()), "_NET_FRAME_EXTENTS"});
  if (!xprop.waitForFinished(5000)) return false;
  // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
  const QString out = QString::fromUtf8(xprop.readAllStandardOutput());
  const QStringList extents = out.section('=', 1).split(',', Qt::SkipEmptyParts);
  return extents.size() == 4 && extents[2].trimmed().toInt() >= 10;
}

// The child's half, on the xcb platform.
TEST(DialogFramesX11Child, DISABLED_Run) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  testsupport::WhenModal<class ConfirmDlg>([](class ConfirmDlg& d) {
    if (QTest::qWaitFor([&] { return Framed(*d.Widget()); }, 20000)) std::printf("decorated ConfirmDlg\n");
    std::fflush(stdout);
    d.Close();
  });
  ConfirmDlg()->init("Framed?", false, true);
  testsupport::WhenModal<class Asker>([](class Asker& a) {
    if (QTest::qWaitFor([&] { return Framed(*a.Widget()); }, 20000)) std::printf("decorated Asker\n");
    std::fflush(stdout);
    a.CancelBtn->Push();
  });
  Asker()->init("", "Framed?", false);
}

}  // namespace
