// A launcher list file that cannot be read: the alert at start-up waits for its answer
// whatever the splash does, a quit by signal never waits on a question, and the file
// stays as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LifecycleTestSupport.h"
#include "core/Globals_State.h"
#include "core/SingleWindow.h"
#include "launcher/model/Prefs_Launcher.h"
#include "launcher/window/Launcher.h"
#include "launcher/window/Splash.h"
#include "support/Programs.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"

namespace {

namespace fs = std::filesystem;

const char kReadProblem[] = "There was a problem reading your Launcher Preferences file.";
const std::string kUnreadable = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root ><FileSet LauncherType=\"3\" "
                                "FileName=\"Keep\" ResID=\"3\"/></root>";

// Puts a launcher file at `path` that the program cannot read: without read permission,
// or, for root, whom no mode denies, a folder in its place.
void MakeUnreadable(const std::string& path) {
  if (::geteuid() == 0) {
    fs::create_directories(path);
    lifecycle_test::WriteBytes(path + "/inside", kUnreadable);
    return;
  }
  lifecycle_test::WriteBytes(path, kUnreadable);
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
}

// What is there after the run, read back.
std::string ReadBack(const std::string& path) {
  if (fs::is_directory(path)) return lifecycle_test::ReadBytes(path + "/inside");
  ::chmod(path.c_str(), 0600);
  return lifecycle_test::ReadBytes(path);
}

// The splash goes after its two seconds while the alert is up; the alert is still there
// to be answered, and a key answers it.
TEST(UnreadableLauncherFile, TheStartUpAlertOutlastsTheSplashUntilAnswered) {
  Globals::SplashOpen = false;
  Globals::IgnoreUpdate = false;
  class App& app = lifecycle_test::MakeApp();
  const std::string file = lifecycle_test::PrefsPath("Tallowfen Launchers");
  MakeUnreadable(file);

  // Looked at from the event loop, since the alert runs a loop of its own: once the alert
  // has come and the splash has gone, the alert must still be up; then a key answers it.
  bool alertSeen = false, decided = false, stillThere = false;
  QTimer look;
  look.setInterval(20);
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    const bool alertUp = box && box->isVisible() && box->text().toStdString().rfind(kReadProblem, 0) == 0;
    alertSeen = alertSeen || alertUp;
    class Splash* splash = OpenWindowOf<class Splash>();
    const bool splashGone = !splash || !splash->Visible();
    if (alertSeen && splashGone && !decided) {
      decided = true;
      stillThere = alertUp;
    }
    if (decided && box && box->isVisible()) QTest::keyClick(box, Qt::Key_Return);
  });
  look.start();
  AppTestPeer::Open(app);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return decided; }, 10000));
  EXPECT_TRUE(stillThere) << "the alert went with the splash, unanswered";
  EXPECT_TRUE(testsupport::WaitUntil([] { return Prefs::LaunchersReadDone; }, 10000));
  look.stop();
  EXPECT_EQ(ReadBack(file), kUnreadable);
  while (platform::Window::WindowCount() > 0) platform::Window::WindowAt(0)->Close();
  App::_Destroy();
}

// The user has been told at start that the launcher file cannot be read. A quit by
// signal or by the session's end (both ask the application to quit) closes the launcher
// and asks nothing on the way.
TEST(UnreadableLauncherFile, AQuitRequestClosesTheLauncherWithoutAQuestion) {
  class App& app = lifecycle_test::MakeAppForWindows();
  Prefs::LaunchersReadDone = true;
  Prefs::LaunchersReadError = true;
  class Launcher* w = Launcher();
  w->Show();
  ASSERT_TRUE(testsupport::WaitUntil([w] { return w->WindowInited(); }));
  lifecycle_test::AlertAnswerer alerts;
  app.Quit(0);
  EXPECT_TRUE(testsupport::WaitUntil([] { return Launcher::OpenLauncher() == nullptr; }));
  EXPECT_EQ(alerts.texts, std::vector<std::string>{});
  App::_Destroy();
}

// The real program, started with the launcher on a private home whose list file has no
// read permission, ends on SIGTERM: no question holds the quit up, and the file stays
// byte for byte.
TEST(UnreadableLauncherFile, AQuitBySignalNeverWaitsOnAQuestionAndKeepsTheFile) {
  std::string home;
  QProcessEnvironment env = lifecycle_test::PrivateHomeEnvironment(home);
  const std::string config = home + "/.config";
  const std::string file = config + "/Tallowfen Launchers";
  MakeUnreadable(file);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  QProcess program;
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(TALLOWFEN_BINARY, {"--launcher"});
  ASSERT_TRUE(program.waitForStarted(testsupport::Scaled(5000)));
  // Up and past its splash: the settings file is written at start, the splash ends after
  // two seconds and brings the launcher.
  const std::string settings = config + "/Tallowfen 3.1 Preferences";
  ASSERT_TRUE(testsupport::WaitUntil([&] { return fs::exists(settings); }, 10000));
  testsupport::LetTimePass(3000);
  ASSERT_EQ(program.state(), QProcess::Running);

  ASSERT_TRUE(testsupport::SignalProcess(program, SIGTERM)) << "the program ended before its quit";
  const bool ended = program.waitForFinished(testsupport::Scaled(15000));
  if (!ended) {
    program.kill();
    program.waitForFinished();
  }
  EXPECT_TRUE(ended) << "still running after SIGTERM";
  EXPECT_EQ(ReadBack(file), kUnreadable);
}

}  // namespace
