// A second start while the running program cannot answer (stopped, or busy): the start
// says so, asks nothing of it that would be done behind the user's back later, writes
// nothing, and ends, by the user's answer or at once on SIGTERM.
#include "journey/JourneyTest.h"

#include <signal.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/Files.h"

namespace journey_test {
namespace {

namespace fs = std::filesystem;

// Every file below `folder` with its bytes.
std::map<std::string, std::string> FilesBelow(const std::string& folder) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(folder, ec))
    if (e.is_regular_file()) files[e.path().string()] = testsupport::ReadBytes(e.path().string());
  return files;
}

using SecondStart = JourneyTest;

TEST_F(SecondStart, AgainstAStoppedProgramItSaysSoWithdrawsItsRequestAndEndsOnAnswerOrSignal) {
  ASSERT_NE(StartToLauncher(), 0u);
  ASSERT_TRUE(S().Key("ctrl+w"));
  ASSERT_TRUE(S().WaitForNoWindow("^Tallowfen Launcher$")) << Context();
  const auto config = FilesBelow(S().ConfigHome()), state = FilesBelow(S().StateHome());
  ASSERT_TRUE(S().SignalProgram(SIGSTOP));

  struct Case {
    const char* how;
    bool bySignal;
  } cases[] = {{"SIGTERM while its message is up", true}, {"its message answered", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const pid_t second = S().StartProgramBeside({"--launcher"});
    ASSERT_GT(second, 0);
    const WindowId message = S().WaitForWindow("^[Tt]allowfen$", 30000);
    ASSERT_NE(message, 0u) << "no message from the second start; " << Context();
    if (c.bySignal) {
      ASSERT_TRUE(S().SignalBeside(second, SIGTERM));
    } else {
      ASSERT_NE(S().WaitForActive("^[Tt]allowfen$"), 0u) << Context();
      ASSERT_TRUE(S().Key("Return"));
    }
    ASSERT_TRUE(S().WaitUntil([&] { return S().EndingOf(second).has_value(); }, 15000))
        << "the second start went on; " << Context();
    const journey::Ending ending = *S().EndingOf(second);
    EXPECT_TRUE(ending.exited && ending.status == 1) << ending.Describe();
    // Nothing of it stays on screen (no bug report), and it wrote nothing.
    EXPECT_TRUE(S().VisibleWindows().empty()) << Context();
    EXPECT_EQ(FilesBelow(S().ConfigHome()), config);
    EXPECT_EQ(FilesBelow(S().StateHome()), state);
  }

  // Going on, the running program does nothing it was not asked for after all: the
  // requests it could not answer were withdrawn before the user was told so.
  ASSERT_TRUE(S().SignalProgram(SIGCONT));
  EXPECT_TRUE(S().Stays([&] { return S().WaitForWindow("^Tallowfen Launcher$", 0) == 0; }, 3000))
      << "a withdrawn request was carried out; " << Context();
  // It answers again as ever.
  auto again = S().RunProgramAgain({"--launcher"});
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->exited && again->status == 0) << again->Describe();
  EXPECT_NE(S().WaitForActive("^Tallowfen Launcher$"), 0u) << Context();
  QuitBySignal();
}

}  // namespace
}  // namespace journey_test
