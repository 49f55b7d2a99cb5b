// The launcher called back by the user just after it launched something: a launch hides
// the program a moment later unless another program takes the front first, and calling
// the launcher up again, by any road, ends that pending hiding.
#include "journey/JourneyTest.h"

#include <functional>
#include <string>

namespace journey_test {
namespace {

class CallBack : public JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // A program that shows no window: nothing takes the front from the launcher, and the
    // hiding after the launch waits for its time to run out.
    notes = S().MarkerApplication("notes", "Notes Pad", "%F");
    // Rows: 0 File Manager, 1 Notes Pad.
    WriteLauncherList({{"Notes Pad", notes, {}}});
  }
  std::string notes;
};

TEST_F(CallBack, TheLauncherCalledUpRightAfterALaunchStays) {
  const WindowId launcher = StartToLauncher();
  ASSERT_NE(launcher, 0u);
  // Each road sends its keys with the launch's Return, so that it reaches the program
  // right after the launch, well within the moment the hiding waits.
  struct Road {
    const char* name;
    std::function<bool()> launchAndCallUp;
  } roads[] = {
      {"the hot key", [&] { return S().Key({"Down", "Return", "ctrl+shift+backslash"}); }},
      {"the Launcher command", [&] { return S().Key({"Down", "Return", "ctrl+l"}); }},
      {"tallowfen --launcher", [&] {
         if (!S().Key({"Down", "Return"})) return false;
         auto second = S().RunProgramAgain({"--launcher"});
         return second && second->exited && second->status == 0;
       }},
  };
  size_t launches = 0;
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    ASSERT_NE(S().WaitForActive("^Tallowfen Launcher$"), 0u) << Context();
    ASSERT_TRUE(road.launchAndCallUp());
    ASSERT_TRUE(S().WaitUntil([&] { return S().MarkerRuns("notes").size() > launches; }, 10000))
        << "Notes Pad was not launched; " << Context();
    ++launches;
    EXPECT_TRUE(S().Stays([&] { return S().WaitForWindow("^Tallowfen Launcher$", 0) == launcher; }, 3000))
        << "the launcher hid after it was called up; " << Context();
  }
  QuitBySignal();
}

// Launched from the launcher in front of the browser, Notes Pad hides them both; called up
// again by either road, the launcher comes back in front of the browser with the keys in
// its applications list, where Return launches the selected entry once more. The order in
// which the hidden windows came back differed from one run of the program to the next, so
// the roads are taken in several runs.
TEST_F(CallBack, AfterALaunchHidItAndTheBrowserTheLauncherComesBackInFrontWithTheKeys) {
  struct Road {
    const char* name;
    std::function<bool()> callUp;
  } roads[] = {
      {"the hot key", [&] { return S().Key("ctrl+shift+backslash"); }},
      {"tallowfen --launcher", [&] {
         auto second = S().RunProgramAgain({"--launcher"});
         return second && second->exited && second->status == 0;
       }},
  };
  for (int run = 1; run <= 5; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const WindowId launcher = StartToLauncher();
    ASSERT_NE(launcher, 0u);
    ASSERT_TRUE(S().Key("ctrl+b"));
    ASSERT_NE(S().WaitForActive("^Browser"), 0u) << Context();
    ASSERT_TRUE(S().Key("ctrl+l"));
    ASSERT_EQ(S().WaitForActive("^Tallowfen Launcher$"), launcher) << Context();
    // Each Return launches Notes Pad, which hides every window a moment later, as nothing
    // takes the front; the next road calls the launcher up from there.
    size_t launches = S().MarkerRuns("notes").size();
    ASSERT_TRUE(S().Key({"Down", "Return"}));
    const auto launchedAndHidden = [&] {
      const bool launched = S().WaitUntil([&] { return S().MarkerRuns("notes").size() > launches; }, 10000);
      ++launches;
      return launched && S().WaitUntil([&] { return S().VisibleWindows().empty(); }, 10000);
    };
    for (const Road& road : roads) {
      SCOPED_TRACE(road.name);
      ASSERT_TRUE(launchedAndHidden()) << "Return in the launcher did not launch Notes Pad and hide; " << Context();
      ASSERT_TRUE(road.callUp());
      ASSERT_NE(S().WaitForWindow("^Browser"), 0u) << "the browser did not come back; " << Context();
      ASSERT_EQ(S().WaitForActive("^Tallowfen Launcher$"), launcher) << Context();
      ASSERT_TRUE(S().Stays([&] { return S().ActiveWindow() == launcher; }, 3000))
          << "the launcher gave the front away; " << Context();
      ASSERT_TRUE(S().Key("Return"));
    }
    ASSERT_TRUE(launchedAndHidden()) << "Return in the launcher did not launch Notes Pad and hide; " << Context();
    QuitBySignal();
  }
}

}  // namespace
}  // namespace journey_test
