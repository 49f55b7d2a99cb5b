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

std::unique_ptr<QProcess> StartProcess(const QString& program, const QStringList& args,
                                       const std::map<QString, QString>& env) {
  auto p = std::make_unique<QProcess>();
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  for (const auto& [k, v] : env) e.insert(k, v);
  p->setProcessEnvironment(e);
  p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p->setStandardOutputFile(QProcess::nullDevice());
  p->start(program, args);
  EXPECT_TRUE(p->waitForStarted(5000)) << program.toStdString();
  return p;
}

std::unique_ptr<QProcess> StartChild(const std::string& mode, const std::string& runtime, const std::string& marker) {
  QString self = QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string());
  return StartProcess(self, {"--gtest_also_run_disabled_tests", "--gtest_filter=ApplicationChild.DISABLED_Run"},
                      {{kMode, QString::fromStdString(mode)},
                       {kRuntime, QString::fromStdString(runtime)},
                       {kMarker, QString::fromStdString(marker)}});
}

// Sends `sig` and expects the process to end normally with status 0.
void TerminateAndExpectCleanEnd(QProcess& p, int sig = SIGTERM) {
  ::kill(static_cast<pid_t>(p.processId()), sig);
  ASSERT_TRUE(p.waitForFinished(15000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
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

TEST(Process, TermIntAndHupRunTheCloseEventAndEndWithStatusZero) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    std::string runtime = RuntimeDir();
    std::string marker = runtime + "/../marker-" + std::to_string(sig);
    auto child = StartChild("serve", runtime, marker);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Contains(marker, "listening"); }, 15000)) << ReadAll(marker);
    TerminateAndExpectCleanEnd(*child, sig);
    EXPECT_EQ(ReadAll(marker), "listening\nclose\n") << "signal " << sig;
  }
}

TEST(Process, SecondStartForwardsReopenAndExitsZero) {
  std::string runtime = RuntimeDir();
  std::string marker = runtime + "/../marker-reopen";
  auto first = StartChild("serve", runtime, marker);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Contains(marker, "listening"); }, 15000)) << ReadAll(marker);
  auto second = StartChild("forward", runtime, marker);
  ASSERT_TRUE(second->waitForFinished(15000));
  EXPECT_EQ(second->exitCode(), 0);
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
  ASSERT_TRUE(second->waitForFinished(10000)) << "the second start did not hand over and end";
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(first->state(), QProcess::Running);
  TerminateAndExpectCleanEnd(*first);
}
