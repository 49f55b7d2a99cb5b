/*
 * Runs the current gtest case a second time under unshare and turns the child's exit state and
 * output into a result for the parent. The marker variable in the child's environment is what lets
 * the test body tell the two runs apart: without that check the child would start a child again.
 */
#include "support/MountNamespace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/Timing.h"

namespace testsupport {

namespace {
const char kChildVariable[] = "TALLOWFEN_PRIVATE_MOUNT_CHILD";

// What the child wrote, for a failure's message.
std::string Output(const std::string& out, const std::string& err) {
  return "\n---- its output ----\n" + out + (err.empty() ? "" : "\n---- its errors ----\n" + err);
}
}  // namespace

bool InPrivateMountNamespace() { return std::getenv(kChildVariable) != nullptr; }

void RerunInPrivateMountNamespace() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChildVariable, "1");
  child.setProcessEnvironment(env);
  QStringList args;
  // An ordinary user may not create a mount namespace directly; a user namespace that maps the
  // user to root makes it possible.
  if (::geteuid() != 0) args << "-U" << "-r";
  // The executable's link is resolved here, in the parent: in the child, /proc/self/exe would
  // first name unshare itself. The filter narrows the run to this one test.
  args << "-m" << "--propagation" << "private"
       << QString::fromLocal8Bit(std::filesystem::read_symlink("/proc/self/exe").c_str())
       << QString::fromStdString(std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name());
  child.start("unshare", args);
  if (!child.waitForStarted(10000)) GTEST_SKIP() << "unshare cannot be run here";
  const bool ended = child.waitForFinished(Scaled(120000));
  if (!ended) {
    child.kill();
    child.waitForFinished(5000);
  }
  const std::string out = child.readAllStandardOutput().toStdString();
  const std::string err = child.readAllStandardError().toStdString();
  if (!ended) FAIL() << "the test did not end in its mount namespace" << Output(out, err);
  if (child.exitStatus() == QProcess::CrashExit) FAIL() << "the test crashed in its mount namespace" << Output(out, err);
  // unshare itself refused: the test never ran.
  if (child.exitCode() != 0 && out.find("[ RUN      ]") == std::string::npos)
    GTEST_SKIP() << "no private mount namespace here:" << Output(out, err);
  // A skipped test also exits with 0, so the skip has to be read from the output before the exit
  // code is judged.
  if (out.find("[  SKIPPED ]") != std::string::npos) GTEST_SKIP() << out;
  EXPECT_EQ(child.exitCode(), 0) << "the test failed in its mount namespace" << Output(out, err);
}

}  // namespace testsupport
