// The suite's own tidiness: a test process removes its temporary root when it ends,
// whatever rights its tests left on the folders they made.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <string>

#include "support/Files.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"

namespace fs = std::filesystem;

// Run by the test below in a child process: closes its own folders in every way a test does.
TEST(SuiteCleanup, DISABLED_ClosesItsFolders) {
  const std::string dir = testsupport::MakeTempDir("closed");
  testsupport::WriteBytes(dir + "/none/inside", "x");
  testsupport::WriteBytes(dir + "/readonly/inside", "x");
  testsupport::WriteBytes(dir + "/passonly/deeper/inside", "x");
  fs::permissions(dir + "/none", fs::perms::none);
  fs::permissions(dir + "/readonly", fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(dir + "/passonly", fs::perms::owner_exec);
  fs::permissions(dir + "/passonly/deeper", fs::perms::none);
}

// As root nothing is closed to the process, so the child runs as an unprivileged user.
TEST(SuiteCleanup, AProcessLeavesNothingInTheTemporaryFolderWhateverItsTestsClosed) {
  const std::string tmp = testsupport::MakeTempDir("tmp");
  QStringList command{QString::fromLocal8Bit(fs::read_symlink("/proc/self/exe").c_str()),
                      "--gtest_also_run_disabled_tests", "--gtest_filter=SuiteCleanup.DISABLED_ClosesItsFolders"};
  if (::geteuid() == 0) {
    if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is not available to drop root";
    fs::permissions(tmp, fs::perms::all);
    command = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups"} + command;
    command.prepend("/usr/bin/setpriv");
  }
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TMPDIR", QString::fromStdString(tmp));
  child.setProcessEnvironment(env);
  const QString program = command.takeFirst();
  child.start(program, command);
  ASSERT_TRUE(child.waitForStarted(10000));
  ASSERT_TRUE(child.waitForFinished(testsupport::Scaled(60000)));
  const std::string out = child.readAllStandardOutput().toStdString();
  ASSERT_EQ(child.exitCode(), 0) << out << child.readAllStandardError().toStdString();
  ASSERT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
  EXPECT_TRUE(fs::is_empty(tmp)) << fs::directory_iterator(tmp)->path();
}
