#include <gtest/gtest.h>

#include <QTest>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "launcher/actions/RunningPrograms.h"
#include "LaunchRecorder.h"
#include "platform/LaunchServices.h"
#include "platform/ProcessList.h"
#include "support/TestEnvironment.h"

namespace {

// The process of ours that runs `program` (by the running rule), if any.
std::optional<platform::ProcessInfo> Running(const std::string& program) {
  for (const auto& p : platform::ProcessList::Snapshot())
    for (const auto& prog : RunningPrograms::ProgramsOf(p))
      if (prog == program) return p;
  return std::nullopt;
}

template <class F>
bool WaitUntil(F done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    QTest::qWait(10);
  }
  return done();
}

class RunningProgramsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const std::string& program : started)
      while (auto p = Running(program)) {
        ::kill(p->Pid, SIGKILL);
        WaitUntil([&] { return !Running(program) || Running(program)->Pid != p->Pid; });
      }
  }
  // Starts the desktop entry through the launch services, for real.
  void Start(const std::string& entry) {
    std::string error;
    ASSERT_TRUE(platform::LaunchServices::LaunchApplication(entry, {}, &error)) << error;
  }
  PrivateDesktop desk;
  std::vector<std::string> started;
};

// One rule on both sides: the entry's program and the process's, by canonical path.
TEST_F(RunningProgramsTest, AProgramStartedFromADesktopEntryIsSeenRunningUntilItQuits) {
  const std::string dir = testsupport::MakeTempDir("programs");
  const std::string program = dir + "/tlf-test-sleeper";
  std::filesystem::copy_file("/bin/sleep", program);
  ::chmod(program.c_str(), 0755);
  // Started through "env" with a setting: the program is still the copy of sleep.
  const std::string entry = desk.Entry("sleeper.desktop", "Name=Sleeper\nExec=env TLF_TEST=1 " + program + " 300\n");
  const std::string wanted = RunningPrograms::ProgramOfFile(entry);
  ASSERT_EQ(wanted, RunningPrograms::Canonical(program));
  ASSERT_FALSE(Running(wanted));
  started.push_back(wanted);
  Start(entry);
  ASSERT_TRUE(WaitUntil([&] { return Running(wanted).has_value(); }));
  ::kill(Running(wanted)->Pid, SIGTERM);
  EXPECT_TRUE(WaitUntil([&] { return !Running(wanted); }));
}

// A script runs under its interpreter: the process counts as the script, and a second
// copy of the script at another place is another program.
TEST_F(RunningProgramsTest, AScriptCountsAsItselfNotAsItsInterpreter) {
  const std::string dir = testsupport::MakeTempDir("scripts");
  const std::string script = dir + "/tlf test tool.sh";
  std::ofstream(script) << "#!/bin/sh\nexec sleep 300\n";
  std::ofstream(dir + "/other.sh") << "#!/bin/sh\nexec sleep 300\n";
  ::chmod(script.c_str(), 0755);
  const std::string entry = desk.Entry("tool.desktop", "Name=Tool\nExec=\"" + script + "\"\n");
  const std::string wanted = RunningPrograms::ProgramOfFile(entry);
  ASSERT_EQ(wanted, RunningPrograms::Canonical(script));
  EXPECT_EQ(RunningPrograms::ProgramOfFile(script), wanted);
  // What /proc shows for the script's process: the interpreter, running the script.
  platform::ProcessInfo shell;
  shell.Executable = RunningPrograms::Canonical("/bin/sh");
  shell.CommandLine = {"/bin/sh", script};
  const auto programs = RunningPrograms::ProgramsOf(shell);
  EXPECT_NE(std::find(programs.begin(), programs.end(), wanted), programs.end());
  EXPECT_EQ(std::find(programs.begin(), programs.end(), RunningPrograms::Canonical(dir + "/other.sh")), programs.end());
  platform::ProcessInfo code = shell;
  code.CommandLine = {"python3", "-c", "print(1)"};
  code.Executable = "/usr/bin/python3";
  for (const auto& p : RunningPrograms::ProgramsOf(code)) EXPECT_NE(p, wanted);
}

}  // namespace
