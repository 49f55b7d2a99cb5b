// The display going away under the program, as at a logout or when the X server dies: the
// program ends by itself, cleanly, and leaves its files whole.
#include <signal.h>

#include <string>

#include "journey/JourneyTest.h"
#include "support/Files.h"

namespace journey_test {
namespace {

class DisplayEnd : public BrowserAtHomeJourney {
 protected:
  // The launcher and the browser are open, with their workers (the process watch, the
  // folder's listing and watch), and the browser is listing the home folder anew as the
  // display goes; the quit signal of a logout comes at the same moment when
  // `alsoSignalled`. The program ends by itself, killed by nothing (a crash, a
  // sanitizer's abort; the fixture looks for a sanitizer's report too), its files whole.
  void EndTheDisplay(bool alsoSignalled) {
    ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/new.txt", "new\n"));
    if (alsoSignalled) ASSERT_TRUE(S().SignalProgram(SIGTERM)) << "the program had ended; " << Context();
    ASSERT_TRUE(S().EndDisplay()) << S().Error();
    const auto ending = S().WaitForProgramEnd();
    ASSERT_TRUE(ending) << "the program went on without its display\n" << S().ProgramLog();
    // 1 says that the display was lost.
    EXPECT_TRUE(ending->exited && (ending->status == 0 || ending->status == 1))
        << "the program " << ending->Describe() << "\n" << S().ProgramLog();
    for (const std::string& f : {LauncherListPath(), PreferencesPath()}) EXPECT_TRUE(testsupport::WholeXml(f)) << f;
  }
};

TEST_F(DisplayEnd, TheDisplayGoingAwayEndsTheProgramCleanly) { EndTheDisplay(false); }

TEST_F(DisplayEnd, TheDisplayGoingAwayAsTheQuitSignalComesEndsTheProgramCleanly) { EndTheDisplay(true); }

}  // namespace
}  // namespace journey_test
