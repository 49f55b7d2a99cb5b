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
}

bool InPrivateMountNamespace() { return std::getenv(kChildVariable) != nullptr; }

void RerunInPrivateMountNamespace() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChildVariable, "1");
  child.setProcessEnvironment(env);
  QStringList args;
  if (::geteuid() != 0) args << "-U" << "-r";
  args << "-m" << "--propagation" << "private"
       << QString::fromLocal8Bit(std::filesystem::read_symlink("/proc/self/exe").c_str())
       << QString::fromStdString(std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name());
  child.start("unshare", args);
  if (!child.waitForStarted(10000)) GTEST_SKIP() << "unshare cannot be run here";
  if (!child.waitForFinished(Scaled(120000))) {
    child.kill();
    child.waitForFinished(5000);
    FAIL() << "the test did not end in its mount namespace";
  }
  const std::string out = child.readAllStandardOutput().toStdString();
  const std::string err = child.readAllStandardError().toStdString();
  if (child.exitCode() != 0 && out.find("[ RUN      ]") == std::string::npos)
    GTEST_SKIP() << "no private mount namespace here: " << err;
  if (out.find("[  SKIPPED ]") != std::string::npos) GTEST_SKIP() << out;
  EXPECT_EQ(child.exitCode(), 0) << out << err;
}

}  // namespace testsupport
