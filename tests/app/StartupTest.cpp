// Starting the program: the whole opening on a fresh home, the checks that stop it, and
// the files it leaves behind when it quits (or does not).
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "LifecycleTestSupport.h"
#include "app/Startup.h"
#include "core/Globals_State.h"
#include "core/Prefs.h"
#include "core/SingleWindow.h"
#include "launcher/model/Prefs_Launcher.h"
#include "launcher/window/Launcher.h"
#include "launcher/window/Splash.h"
#include "settings_online/VersionCheck.h"
#include "support/Programs.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"
#include "support/Xvfb.h"

namespace {

namespace fs = std::filesystem;
using lifecycle_test::PrefsPath;
using lifecycle_test::ReadBytes;
using lifecycle_test::WriteBytes;

bool WaitFor(const std::function<bool()>& done, int ms) {
  for (int waited = 0; waited < ms; waited += 20) {
    if (done()) return true;
    QTest::qWait(20);
  }
  return done();
}

// The real program's environment on the X server `x`: a fresh home of its own, whose
// settings folder goes to `config`.
QProcessEnvironment ProgramEnvironment(const testsupport::Xvfb& x, std::string* config) {
  std::string home;
  QProcessEnvironment env = lifecycle_test::PrivateHomeEnvironment(home);
  *config = home + "/.config";
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("DISPLAY", QString::fromStdString(x.Display()));
  return env;
}

std::unique_ptr<QProcess> StartProgram(const QProcessEnvironment& env, const QStringList& args,
                                       QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel) {
  auto p = std::make_unique<QProcess>();
  p->setProcessEnvironment(env);
  p->setProcessChannelMode(channels);
  p->start(TALLOWFEN_BINARY, args);
  EXPECT_TRUE(p->waitForStarted(5000));
  return p;
}

TEST(Startup, OpeningShowsTheSplashHidesAndAReopenBringsTheDefaultWindows) {
  Prefs::InitPrefs();
  const std::string defaults = Prefs::PrefsFileText();
  class App& app = lifecycle_test::MakeApp();
  lifecycle_test::AlertAnswerer alerts;
  AppTestPeer::Open(app);
  ASSERT_FALSE(app.isQuitting);
  // No X server here: the hot key can't be had, which a fresh start doesn't nag about.
  EXPECT_TRUE(alerts.texts.empty());
  EXPECT_TRUE(Globals::SplashOpen);
  EXPECT_TRUE(Globals::IgnoreUpdate);
  EXPECT_TRUE(Globals::HasAqua);
  EXPECT_TRUE(app.isFront());
  EXPECT_TRUE(app.gTLFTrashFolder.Directory());
  EXPECT_TRUE(app.docIcon && app.appIcon && app.FolderIcon);
  EXPECT_TRUE(VersionCheck()->DailyVersionTimer);
  class Splash* splash = OpenWindowOf<class Splash>();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->Visible());
  EXPECT_EQ(ReadBytes(PrefsPath("Tallowfen 3.1 Preferences")), defaults)
      << "a fresh home gets the default settings file";

  // The reader is done well within the two seconds; then the splash goes and we hide.
  EXPECT_TRUE(WaitFor([] { return OpenWindowOf<class Splash>() == nullptr; }, 4000));
  EXPECT_FALSE(Globals::SplashOpen);
  EXPECT_TRUE(app.Hidden());
  EXPECT_TRUE(Prefs::LaunchersReadDone);

  // Nothing was remembered: the reopen brings the default launcher window.
  ASSERT_EQ(Prefs::ShortPrefs(9), 1);
  EXPECT_FALSE(AppTestPeer::AppleEvent(app, "aevt", "rapp"));
  class Launcher* launcher = Launcher::OpenLauncher();
  ASSERT_NE(launcher, nullptr);
  EXPECT_TRUE(launcher->Visible());
  launcher->Close();
  App::_Destroy();
}

// Each failing check: its alert, no quitting without it, and the files as they were.
TEST(Startup, AFailedCheckShowsItsAlertQuitsAndWritesNothing) {
  struct Case {
    const char* variable;
    const char* value;
    const char* alert;
  };
  const Case cases[] = {
      {"PATH", "", "Tallowfen relies on UNIX resources which are not available on your system. Quitting now."},
      // A state folder that cannot be made stands for a disk the program cannot write to.
      {"XDG_STATE_HOME", "/dev/null/state",
       "You need to run Tallowfen from an unlocked disk. Please copy it to your hard drive before launching."},
  };
  const std::string launcherText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root ><FileSet LauncherType=\"3\" "
                                   "FileName=\"Keep\" ResID=\"3\"/></root>";
  const std::string settingsText = "not even XML";
  for (const Case& c : cases) {
    WriteBytes(PrefsPath("Tallowfen Launchers"), launcherText);
    WriteBytes(PrefsPath("Tallowfen 3.1 Preferences"), settingsText);
    const std::string saved = std::getenv(c.variable) ? std::getenv(c.variable) : "";
    ::setenv(c.variable, c.value, 1);
    class App& app = lifecycle_test::MakeApp();
    {
      lifecycle_test::AlertAnswerer alerts;
      AppTestPeer::Open(app);
      ASSERT_EQ(alerts.texts.size(), 1u) << c.variable;
      EXPECT_EQ(alerts.texts[0], c.alert);
    }
    ::setenv(c.variable, saved.c_str(), 1);
    EXPECT_TRUE(app.isQuitting);
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_FALSE(Globals::SplashOpen) << "no step after the checks runs";
    AppTestPeer::Close(app);
    EXPECT_EQ(ReadBytes(PrefsPath("Tallowfen Launchers")), launcherText) << c.variable;
    EXPECT_EQ(ReadBytes(PrefsPath("Tallowfen 3.1 Preferences")), settingsText) << c.variable;
    EXPECT_FALSE(fs::exists(PrefsPath("com.Corvistone.TallowfenSearch.plist")));
    App::_Destroy();
  }
}

// Writes that an earlier run never finished leave their temporary files in the settings
// folder; the next start removes its own ones, and nothing else.
TEST(Startup, OpeningRemovesTheTemporaryFilesOfUnfinishedWrites) {
  Prefs::InitPrefs();
  const std::vector<std::string> stale = {".Tallowfen Launchers.Ab12Cd", ".Tallowfen 3.1 Preferences.xyZ123",
                                          ".com.Corvistone.TallowfenSearch.plist.q1w2e3"};
  // This run's own (newer than the process), another program's, and names mkostemp never makes.
  const std::vector<std::string> kept = {".Tallowfen Launchers.Fresh1", ".Other File.abcdef", ".Tallowfen Launchers.ab",
                                         ".Tallowfen Launchers.ab-def"};
  for (const auto& name : stale) {
    WriteBytes(PrefsPath(name.c_str()), "half a file");
    fs::last_write_time(PrefsPath(name.c_str()), fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  for (const auto& name : kept) {
    WriteBytes(PrefsPath(name.c_str()), "x");
    if (name != kept[0])
      fs::last_write_time(PrefsPath(name.c_str()), fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  class App& app = lifecycle_test::MakeApp();
  lifecycle_test::AlertAnswerer alerts;
  AppTestPeer::Open(app);
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(PrefsPath(name.c_str()))) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(PrefsPath(name.c_str()))) << name;
  EXPECT_TRUE(WaitFor([] { return OpenWindowOf<class Splash>() == nullptr; }, 4000));
  App::_Destroy();
}

// Where no private folder for the single-instance socket can be had, a start says so and
// does not run beside another one on the same files.
TEST(Startup, AStartWithoutAGuardAgainstASecondRunSaysSoAndEnds) {
  lifecycle_test::MakeApp();
  const std::string cache = std::getenv("XDG_CACHE_HOME");
  ::unsetenv("XDG_RUNTIME_DIR");
  fs::permissions(cache, fs::perms::all, fs::perm_options::replace);
  {
    lifecycle_test::AlertAnswerer alerts;
    int status = 0;
    EXPECT_FALSE(_BecomeTheInstance("reopen", &status));
    EXPECT_EQ(status, 1);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_NE(alerts.texts[0].find("cannot make sure that it runs only once"), std::string::npos) << alerts.texts[0];
  }
  // With the cache folder ours alone again, the start is the one that runs.
  fs::permissions(cache, fs::perms::owner_all, fs::perm_options::replace);
  lifecycle_test::AlertAnswerer alerts;
  int status = 1;
  EXPECT_TRUE(_BecomeTheInstance("reopen", &status));
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(alerts.texts.empty());
  App::_Destroy();
}

// The real program on a fresh home: it starts, a second start hands over and ends, and a
// quit writes the launcher file, the settings file and the search folders, in that order.
TEST(Startup, TheProgramRunsHandsOverASecondStartAndSavesAtQuit) {
  // A real X server, so the hot key registers and the windows can be looked at from outside.
  testsupport::Xvfb x;
  TALLOWFEN_START_XVFB(x);
  const bool canLook = testsupport::HaveXdotool();
  auto visible = [&](const char* title) { return x.Xdotool({"search", "--onlyvisible", "--name", title}) == 0; };
  std::string config;
  const QProcessEnvironment env = ProgramEnvironment(x, &config);
  auto start = [&](const QStringList& args) { return StartProgram(env, args); };
  const std::string launchers = config + "/Tallowfen Launchers";
  const std::string settings = config + "/Tallowfen 3.1 Preferences";
  const std::string search = config + "/com.Corvistone.TallowfenSearch.plist";

  auto first = start({});
  if (canLook) {
    EXPECT_TRUE(WaitFor([&] { return visible("^Untitled$"); }, 10000)) << "the splash shows";
  }
  ASSERT_TRUE(WaitFor([&] { return fs::exists(settings) && fs::exists(launchers); }, 10000));
  if (canLook) {
    EXPECT_TRUE(WaitFor([&] { return !visible("^Untitled$"); }, 5000)) << "then it goes";
  }
  // The default bytes themselves depend on the screen; the opening test compares them.
  EXPECT_NE(ReadBytes(settings).find("<sho-9 Value=\"1\"/>"), std::string::npos);
  const std::string emptyLaunchers = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root />";
  EXPECT_EQ(ReadBytes(launchers), emptyLaunchers) << "made by the reader";

  auto second = start({});
  ASSERT_TRUE(second->waitForFinished(10000));
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(first->state(), QProcess::Running);
  if (canLook) {
    EXPECT_TRUE(WaitFor([&] { return visible("^Tallowfen Launcher$"); }, 5000)) << "the reopen brings the default window";
  }

  ASSERT_TRUE(testsupport::SignalProcess(*first, SIGTERM)) << "the program ended before its quit";
  ASSERT_TRUE(first->waitForFinished(15000));
  EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first->exitCode(), 0);
  ASSERT_TRUE(fs::exists(search));
  const auto l = fs::last_write_time(launchers), p = fs::last_write_time(settings), s = fs::last_write_time(search);
  EXPECT_LE(l, p);
  EXPECT_LE(p, s);
  EXPECT_EQ(ReadBytes(launchers),  // rewritten at quit, with the default file manager entry
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root ><File FileName=\"File Manager\" LauncherType=\"6\" "
            "FileID=\"-1000\" ResID=\"0\" FileTypes=\"\" Extensions=\"\" FileInfo=\"\" Icon=\"\" Mask=\"\"/></root>");
}

// A logout: the quit signal and the end of the display at once. The program ends by
// itself, killed by no signal (a crash, or a sanitizer's abort), with its files whole.
TEST(Startup, TheDisplayEndingDuringAQuitEndsTheProgramCleanly) {
  for (int round = 0; round < 2; ++round) {
    testsupport::Xvfb x;
    TALLOWFEN_START_XVFB(x);
    std::string config;
    const QProcessEnvironment env = ProgramEnvironment(x, &config);
    auto program = StartProgram(env, {}, QProcess::SeparateChannels);
    const std::vector<std::string> files = {config + "/Tallowfen Launchers", config + "/Tallowfen 3.1 Preferences"};
    ASSERT_TRUE(WaitFor([&] { return fs::exists(files[0]) && fs::exists(files[1]); }, 30000));
    auto second = StartProgram(env, {"--launcher"});
    ASSERT_TRUE(second->waitForFinished(testsupport::Scaled(30000)));
    ASSERT_EQ(second->exitCode(), 0) << "the running program took the request";
    if (testsupport::HaveXdotool()) {
      ASSERT_TRUE(WaitFor([&] { return x.Xdotool({"search", "--onlyvisible", "--name", "^Tallowfen Launcher$"}) == 0; },
                          30000));
    }
    ASSERT_TRUE(testsupport::SignalProcess(*program, SIGTERM)) << "the program ended before its quit";
    x.Signal(SIGKILL);
    ASSERT_TRUE(program->waitForFinished(testsupport::Scaled(20000)));
    const std::string errors = program->readAllStandardError().toStdString();
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit) << errors;
    EXPECT_TRUE(program->exitCode() == 0 || program->exitCode() == 1) << program->exitCode() << "\n" << errors;
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
    for (const std::string& f : files) EXPECT_TRUE(testsupport::WholeXml(f)) << f;
    const std::string search = config + "/com.Corvistone.TallowfenSearch.plist";
    EXPECT_TRUE(!fs::exists(search) || testsupport::WholeXml(search)) << search;
  }
}

}  // namespace
