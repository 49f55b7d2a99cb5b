#include <gtest/gtest.h>

#include <QTest>

#include <signal.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "launcher/actions/RunningPrograms.h"
#include "LaunchRecorder.h"
#include "platform/LaunchServices.h"
#include "platform/ProcessList.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"

extern char** environ;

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
  // A copy of sleep named `name` in a folder of its own, ended at the end of the test.
  std::string SleepCopy(const std::string& name) {
    const std::string program = testsupport::MakeTempDir("programs") + "/" + name;
    std::filesystem::copy_file("/bin/sleep", program);
    ::chmod(program.c_str(), 0755);
    started.push_back(RunningPrograms::Canonical(program));
    return program;
  }
  PrivateDesktop desk;
  std::vector<std::string> started;
};

// One rule on both sides: the entry's program and the process's, by canonical path.
TEST_F(RunningProgramsTest, AProgramStartedFromADesktopEntryIsSeenRunningUntilItQuits) {
  const std::string program = SleepCopy("tlf-test-sleeper");
  // Started through "env" with a setting: the program is still the copy of sleep.
  const std::string entry = desk.Entry("sleeper.desktop", "Name=Sleeper\nExec=env TLF_TEST=1 " + program + " 300\n");
  const std::string wanted = RunningPrograms::ProgramOfFile(entry);
  ASSERT_EQ(wanted, RunningPrograms::Canonical(program));
  ASSERT_FALSE(Running(wanted));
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

namespace {

// A process of `program` with `args`, started as a desktop launcher would start it from
// `desktopFile` (or, with an empty one, as a shell would): its pid.
pid_t StartAs(const std::string& program, const std::string& args, const std::string& desktopFile,
              bool inherited = false) {
  // The shell knows its own id before it becomes the program; an inherited note names
  // another process, as in a program started by one a desktop launcher started.
  const std::string note = desktopFile.empty() ? std::string()
                           : "GIO_LAUNCHED_DESKTOP_FILE='" + desktopFile + "' GIO_LAUNCHED_DESKTOP_FILE_PID=" +
                                 (inherited ? std::string("1") : std::string("$$")) + " ";
  const std::string line = "exec env " + note + "'" + program + "' " + args;
  std::string sh = "sh", dashC = "-c", text = line;
  char* argv[] = {sh.data(), dashC.data(), text.data(), nullptr};
  pid_t pid = 0;
  EXPECT_EQ(0, ::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ));
  return pid;
}

}  // namespace

// Which entry a process belongs to: the entry that started it, the entry a desktop
// launcher started it from, or else the entries whose Exec line it runs, arguments and
// all; a process that tells nothing of the kind belongs to none of two like entries.
TEST_F(RunningProgramsTest, AProcessBelongsToTheEntryThatStartedItOrWhoseLineItRuns) {
  const std::string program = SleepCopy("tlf-pair");
  const std::string one = desk.Entry("one.desktop", "Name=One\nExec=" + program + " 301 %U\n");
  const std::string two = desk.Entry("two.desktop", "Name=Two\nExec=" + program + " 302\n");
  const std::string any = desk.Entry("any.desktop", "Name=Any\nExec=" + program + "\n");
  const auto cmdOne = RunningPrograms::CommandOf(one), cmdTwo = RunningPrograms::CommandOf(two),
             cmdAny = RunningPrograms::CommandOf(any);
  EXPECT_EQ(cmdOne.Arguments, std::vector<std::string>{"301"}) << "the field code and what follows it are the launch's";

  struct Case {
    const char* what;
    std::string args, desktopFile;
    bool inherited;
    bool one, two, any;
  };
  const Case cases[] = {
      {"the line of One, with more after it", "301 7", "", false, true, false, true},
      {"the line of Two", "302", "", false, false, true, true},
      {"neither line", "303", "", false, false, false, true},
      {"One's arguments, started from Two by a desktop launcher", "301", two, false, false, true, false},
      {"a note inherited from a parent", "302", one, true, false, true, true},
  };
  std::vector<pid_t> pids;
  for (const Case& c : cases) pids.push_back(StartAs(program, c.args, c.desktopFile, c.inherited));
  for (size_t i = 0; i < pids.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    RunningPrograms::ProcessTraits traits;
    ASSERT_TRUE(testsupport::WaitUntil([&] {
      traits = RunningPrograms::TraitsOf(platform::ProcessList::Read(pids[i]));
      // Read inside exec, a process names its new program before its arguments are there.
      return !traits.Programs.empty() && traits.Programs[0] == RunningPrograms::Canonical(program) &&
             !traits.Arguments.empty();
    }));
    EXPECT_EQ(RunningPrograms::Belongs(traits, cmdOne), cases[i].one);
    EXPECT_EQ(RunningPrograms::Belongs(traits, cmdTwo), cases[i].two);
    EXPECT_EQ(RunningPrograms::Belongs(traits, cmdAny), cases[i].any);
  }
  // Started by the launcher from Two, with One's arguments: Two's alone.
  RunningPrograms::RecordLaunch(pids[0], two);
  EXPECT_FALSE(RunningPrograms::Belongs(RunningPrograms::TraitsOf(platform::ProcessList::Read(pids[0])), cmdOne));
  EXPECT_TRUE(RunningPrograms::Belongs(RunningPrograms::TraitsOf(platform::ProcessList::Read(pids[0])), cmdTwo));
  for (pid_t pid : pids) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
}

// The launch services tell a program which desktop entry it was started from, with its
// own process id, as desktop launchers do, and give that id back.
TEST_F(RunningProgramsTest, ALaunchTellsTheProgramItsEntryAndGivesItsId) {
  const std::string program = SleepCopy("tlf-told");
  const std::string entry = desk.Entry("told.desktop", "Name=Told\nExec=" + program + " 304\n");
  std::vector<int64_t> pids;
  std::string error;
  ASSERT_TRUE(platform::LaunchServices::LaunchApplication(entry, {}, &error, &pids)) << error;
  ASSERT_EQ(pids.size(), 1u);
  ASSERT_GT(pids[0], 0);
  RunningPrograms::ProcessTraits traits;
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    traits = RunningPrograms::TraitsOf(platform::ProcessList::Read(static_cast<int32_t>(pids[0])));
    return !traits.Programs.empty() && traits.Programs[0] == RunningPrograms::Canonical(program) &&
           !traits.Arguments.empty();
  }));
  EXPECT_EQ(traits.DesktopFile, RunningPrograms::Canonical(entry));
}
