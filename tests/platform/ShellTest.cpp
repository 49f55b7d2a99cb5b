// Running programs with an argument vector: arguments, input, output, status, time-out.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/Timing.h"
#include "platform/Exceptions.h"
#include "platform/Shell.h"
#include "platform/Timer.h"
#include "support/TestEnvironment.h"

using platform::Shell;

namespace {

// The tests run real programs through a Shell: inputs such as Input, Environment, WorkingDirectory
// and TimeOut are set on the object, Execute returns once the program has ended or been stopped,
// and the outcome is then read back from the same object. Output that must be compared argument by
// argument goes through SplitNul, which cuts at NUL bytes, keeps empty pieces and drops text after
// the last NUL: "a\0\0b" gives "a" and "". OnWorker repeats a run away from the GUI thread.
std::vector<std::string> SplitNul(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\0') {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

// Runs `body` on a worker thread of its own and waits for it.
template <class F>
void OnWorker(F body) {
  // The caller sits in join and handles no events meanwhile, so a body that needed the GUI thread
  // to make progress would hang here.
  std::thread t(body);
  t.join();
}

}  // namespace

TEST(Shell, PassesEveryArgumentThroughUntouched) {
  const std::vector<std::string> awkward = {
      "two words", "\"double\" and 'single'", "$(touch /tmp/pwned)", "`id`", "a; rm -rf x", "line\nbreak",
      "-n", "--", "", "\xff\xfe not utf-8", "back\\slash", "*", "~", "$HOME", "|&<>", "\ttab"};
  // printf reads backslash-zero in its format as a NUL and reuses the format for each remaining
  // argument, so every argument comes back ended by one NUL. An argument cannot hold a NUL itself,
  // which keeps the cuts unambiguous.
  std::vector<std::string> args = {"%s\\0"};
  args.insert(args.end(), awkward.begin(), awkward.end());
  for (bool worker : {false, true}) {
    Shell sh;
    auto run = [&] { sh.Execute("/usr/bin/printf", args); };
    if (worker) OnWorker(run);
    else run();
    EXPECT_EQ(sh.ErrorCode, 0);
    EXPECT_EQ(SplitNul(sh.Result), awkward) << (worker ? "on a worker" : "on the GUI thread");
  }
}

TEST(Shell, InputOutputErrorAndStatusAreKeptApart) {
  Shell sh;
  // With no Input set, cat must still meet the end of its input, or the shell would never reach
  // the exit.
  sh.Execute("/bin/sh", {"-c", "cat; echo err >&2; exit 7"});
  EXPECT_EQ(sh.ErrorCode, 7);
  EXPECT_EQ(sh.Result, "");
  EXPECT_EQ(sh.ErrorOutput, "err\n");

  // More than a pipe holds in both directions at once must not jam.
  std::string big(3 * 1024 * 1024, 'x');
  // Marks every 4099 bytes make a lost or shifted block show: they run 0, 83, 166, 249, 81 and so
  // on, NUL and bytes above 127 among them.
  for (size_t i = 0; i < big.size(); i += 4099) big[i] = static_cast<char>(i % 251);
  sh.Input = big;
  sh.Execute("cat");
  EXPECT_EQ(sh.ErrorCode, 0);
  EXPECT_EQ(sh.Result.size(), big.size());
  EXPECT_TRUE(sh.Result == big);

  // A program that never reads its input does not hurt us.
  sh.Input = big;
  sh.Execute("true");
  EXPECT_EQ(sh.ErrorCode, 0);
}

TEST(Shell, EndedBySignalGivesMinusTheSignal) {
  Shell sh;
  sh.Execute("/bin/sh", {"-c", "kill -TERM $$"});
  // A normal exit status is 0 to 255, so a negative code cannot be mistaken for one; SIGTERM is
  // 15, giving -15.
  EXPECT_EQ(sh.ErrorCode, -SIGTERM);
  EXPECT_FALSE(sh.TimedOut());
}

TEST(Shell, EnvironmentAndWorkingFolder) {
  std::string dir = testsupport::MakeTempDir("shell cwd");
  Shell sh;
  sh.Environment["TALLOWFEN_PROBE"] = "a b;$(c)";
  sh.WorkingDirectory = dir;
  sh.Execute("/bin/sh", {"-c", "printf '%s\\n' \"$TALLOWFEN_PROBE\"; pwd; printf '%s' \"$HOME\""});
  // HOME in the output shows that Environment adds to the inherited variables instead of replacing
  // them.
  EXPECT_EQ(sh.Result, "a b;$(c)\n" + std::filesystem::canonical(dir).string() + "\n" + std::getenv("HOME"));
}

TEST(Shell, TimeOutKillsTheWholeProcessGroupWithoutFreezingTheGui) {
  platform::Timer ticker;
  std::atomic<int> ticks{0};
  ticker.Period = 20;
  // Execute blocks this thread, so the count grows only if events are handled during the wait: 500
  // ms at 20 ms allows about 25 ticks, of which 5 are asked for.
  ticker.Action = [&] { ++ticks; };
  ticker.Mode = platform::Timer::ModeMultiple;

  Shell sh;
  sh.TimeOut = 500;
  QElapsedTimer clock;
  clock.start();
  // The background sleep is the child's child: it must die with the group.
  sh.Execute("/bin/sh", {"-c", "sleep 30 & echo $!; sleep 30"});
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_TRUE(sh.TimedOut());
  EXPECT_EQ(sh.ErrorCode, Shell::TimedOutCode);
  EXPECT_GE(ticks, 5) << "the GUI thread froze while the program ran";

  // The id was echoed before the time-out, so this also needs Result to keep output written before
  // the kill.
  pid_t grandchild = std::stoi(sh.Result);
  // A killed process stays listed as a zombie until its new parent collects it, so state Z counts
  // as dead, as does a stat file that cannot be read.
  auto goneOrZombie = [grandchild] {
    std::ifstream stat("/proc/" + std::to_string(grandchild) + "/stat");
    std::string pid, comm, state;
    return !(stat >> pid >> comm >> state) || state == "Z";
  };
  EXPECT_TRUE(testsupport::WaitUntil(goneOrZombie, 3000));
}

TEST(Shell, ProgramThatCannotStartRaisesShellNotAvailable) {
  std::string dir = testsupport::MakeTempDir("shell");
  std::string notExecutable = dir + "/plain.txt";
  std::ofstream(notExecutable) << "echo hi\n";
  ::chmod(notExecutable.c_str(), 0644);
  struct Case {
    std::string program, workingDirectory;
  } cases[] = {{"tallowfen-no-such-program", ""}, {dir + "/missing", ""}, {notExecutable, ""},
               {"true", dir + "/no-such-folder"}};
  for (const auto& c : cases) {
    Shell sh;
    sh.WorkingDirectory = c.workingDirectory;
    // The last case names a program that exists, so only its missing folder can cause the
    // exception.
    EXPECT_THROW(sh.Execute(c.program), platform::ShellNotAvailableException) << c.program << " " << c.workingDirectory;
  }
}
