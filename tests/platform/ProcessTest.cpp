// The application object seen from outside its process: quitting on SIGTERM, and a second
// start handing its request to the first. The child processes are this test program
// itself, running ApplicationChild.DISABLED_Run as the environment tells it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "support/Timing.h"
#include "platform/Application.h"
#include "support/Programs.h"
#include "support/TestEnvironment.h"

namespace {

constexpr const char* kMode = "TALLOWFEN_TEST_CHILD";
constexpr const char* kRuntime = "TALLOWFEN_TEST_RUNTIME";
constexpr const char* kMarker = "TALLOWFEN_TEST_MARKER";

void Note(const std::string& line) {
  std::ofstream(std::getenv(kMarker), std::ios::app) << line << "\n";
}

class ChildApp : public platform::Application {
 public:
  ChildApp(int& argc, char** argv) : Application(argc, argv) {}

 protected:
  void Event_Open() override { Note(ListenForOtherInstances() ? "listening" : "listen failed"); }
  bool Event_HandleAppleEvent(const std::string& cls, const std::string& id) override {
    Note(cls + "/" + id);
    return false;
  }
  void Event_Close() override { Note("close"); }
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Contains(const std::string& path, const std::string& line) {
  return ReadAll(path).find(line + "\n") != std::string::npos;
}

// A private runtime folder shared by the test and its children.
std::string RuntimeDir() {
  std::string dir = testsupport::MakeTempDir("run");
  ::chmod(dir.c_str(), 0700);
  return dir;
}

// The child's standard error is forwarded to ours, or kept for the test to read when
// `keepErrors`.
std::unique_ptr<QProcess> StartProcess(const QString& program, const QStringList& args,
                                       const std::map<QString, QString>& env, bool keepErrors = false) {
  auto p = std::make_unique<QProcess>();
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  for (const auto& [k, v] : env) e.insert(k, v);
  p->setProcessEnvironment(e);
  p->setProcessChannelMode(keepErrors ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
  p->setStandardOutputFile(QProcess::nullDevice());
  p->start(program, args);
  EXPECT_TRUE(p->waitForStarted(5000)) << program.toStdString();
  return p;
}

std::unique_ptr<QProcess> StartChild(const std::string& mode, const std::string& runtime, const std::string& marker,
                                     bool keepErrors = false) {
  QString self = QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string());
  return StartProcess(self, {"--gtest_also_run_disabled_tests", "--gtest_filter=ApplicationChild.DISABLED_Run"},
                      {{kMode, QString::fromStdString(mode)},
                       {kRuntime, QString::fromStdString(runtime)},
                       {kMarker, QString::fromStdString(marker)}},
                      keepErrors);
}

// Sends `sig` and expects the process to end normally with status 0.
void TerminateAndExpectCleanEnd(QProcess& p, int sig = SIGTERM) {
  ASSERT_TRUE(testsupport::SignalProcess(p, sig)) << "the child ended before the signal";
  ASSERT_TRUE(p.waitForFinished(15000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
}

// The first argument of this process's command line.
std::string OwnProgramName() {
  std::string name = ReadAll("/proc/self/cmdline");
  return name.substr(0, name.find('\0'));
}

}  // namespace

TEST(ApplicationChild, DISABLED_Run) {
  const char* mode = std::getenv(kMode);
  if (!mode) GTEST_SKIP() << "only run as a child of the process tests";
  // The test main gave this process a runtime folder of its own; use the parent's.
  ::setenv("XDG_RUNTIME_DIR", std::getenv(kRuntime), 1);
  if (std::string(mode) == "forward") {
    EXPECT_TRUE(platform::Application::ForwardToRunningInstance("reopen"));
    return;
  }
  int argc = 1;
  char arg0[] = "child";
  char* argv[] = {arg0, nullptr};
  ChildApp app(argc, argv);
  EXPECT_EQ(app.Run(), 0);
}

// Each quit signal ends the run as a quit does, and the program says on its standard error
// which signal came from which process: this one, named by its command line.
TEST(Process, TermIntAndHupRunTheCloseEventEndWithStatusZeroAndSayWhoSentThem) {
  const std::pair<int, std::string> quitSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  for (const auto& [sig, name] : quitSignals) {
    std::string runtime = RuntimeDir();
    std::string marker = runtime + "/../marker-" + std::to_string(sig);
    auto child = StartChild("serve", runtime, marker, true);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Contains(marker, "listening"); }, 15000)) << ReadAll(marker);
    TerminateAndExpectCleanEnd(*child, sig);
    EXPECT_EQ(ReadAll(marker), "listening\nclose\n") << name;
    const std::string errors = child->readAllStandardError().toStdString();
    const std::string said = "Quitting on " + name + " from process " + std::to_string(::getpid()) + " (" +
                             OwnProgramName();
    EXPECT_NE(errors.find(said), std::string::npos) << "wanted \"" << said << "\" in:\n" << errors;
    EXPECT_NE(errors.find("), user " + std::to_string(::getuid()) + ".\n"), std::string::npos) << errors;
  }
}

TEST(Process, SecondStartForwardsReopenAndExitsZero) {
  std::string runtime = RuntimeDir();
  std::string marker = runtime + "/../marker-reopen";
  auto first = StartChild("serve", runtime, marker);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Contains(marker, "listening"); }, 15000)) << ReadAll(marker);
  auto second = StartChild("forward", runtime, marker, true);
  ASSERT_TRUE(second->waitForFinished(15000));
  EXPECT_EQ(second->exitCode(), 0);
  // A start that ends at once with success says that another one runs, and which.
  const std::string errors = second->readAllStandardError().toStdString();
  EXPECT_NE(errors.find("Handed \"reopen\" to the Tallowfen that runs already (process " +
                        std::to_string(first->processId()) + ")"),
            std::string::npos)
      << errors;
  EXPECT_TRUE(testsupport::WaitUntil([&] { return Contains(marker, "aevt/rapp"); }, 5000));
  TerminateAndExpectCleanEnd(*first);
  EXPECT_EQ(ReadAll(marker), "listening\naevt/rapp\nclose\n");
}

TEST(Process, TheProgramForwardsASecondStartAndQuitsCleanlyOnSigterm) {
  std::string runtime = RuntimeDir();
  std::map<QString, QString> env = {{"QT_QPA_PLATFORM", "offscreen"},
                                    {"XDG_RUNTIME_DIR", QString::fromStdString(runtime)},
                                    {"TALLOWFEN_SERVER", "http://127.0.0.1:9"}};
  std::string socket = runtime + "/tallowfen-" + std::to_string(::getuid()) + ".sock";
  auto first = StartProcess(TALLOWFEN_BINARY, {}, env);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return std::filesystem::exists(socket); }, 20000))
      << "the program never listened for a second start";
  auto second = StartProcess(TALLOWFEN_BINARY, {}, env);
  ASSERT_TRUE(second->waitForFinished(testsupport::Scaled(10000))) << "the second start did not hand over and end";
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(first->state(), QProcess::Running);
  TerminateAndExpectCleanEnd(*first);
}
