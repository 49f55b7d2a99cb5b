// Starting, calling up and quitting the program as a user and the desktop do: the first
// start, the hot key, a second start, SIGTERM (a logout), and a start that finds what the
// last run left.
#include "journey/JourneyTest.h"

#include <cstdio>
#include <filesystem>

#include "support/Files.h"

namespace journey_test {
namespace {

using StartAndQuit = JourneyTest;

TEST_F(StartAndQuit, TheLauncherComesUpByEveryRoadAndASignalQuitsWritingTheFiles) {
  WindowId launcher = StartToLauncher();
  ASSERT_NE(launcher, 0u);
  // Closed, the program waits in the background with nothing on screen.
  ASSERT_TRUE(S().Key("ctrl+w"));
  ASSERT_TRUE(S().WaitForNoWindow("^Tallowfen Launcher$")) << Context();
  ASSERT_TRUE(S().ProgramRunning());
  // The hot key brings it up active, from wherever the keys are.
  ASSERT_TRUE(S().Key("ctrl+shift+backslash"));
  ASSERT_NE(S().WaitForActive("^Tallowfen Launcher$"), 0u) << "the hot key did not bring the launcher up; "
                                                           << Context();
  ASSERT_TRUE(S().Key("ctrl+w"));
  ASSERT_TRUE(S().WaitForNoWindow("^Tallowfen Launcher$")) << Context();
  // A second start with --launcher hands its request over and ends.
  auto second = S().RunProgramAgain({"--launcher"});
  ASSERT_TRUE(second) << "the second start did not end";
  EXPECT_TRUE(second->exited && second->status == 0) << second->Describe();
  ASSERT_NE(S().WaitForActive("^Tallowfen Launcher$"), 0u) << "--launcher did not bring the launcher up; "
                                                           << Context();
  ASSERT_TRUE(S().ProgramRunning()) << "the first run ended";
  QuitBySignal();
  EXPECT_NE(testsupport::ReadBytes(LauncherListPath()).find("File Manager"), std::string::npos);
  EXPECT_FALSE(testsupport::ReadBytes(PreferencesPath()).empty());
}

TEST_F(StartAndQuit, APlainStartShowsTheSplashThenWaitsHiddenUntilStartedAgain) {
  WriteLauncherList({{"Notes Pad", S().MarkerApplication("notes", "Notes Pad", "%F"), {}}});
  ASSERT_TRUE(S().StartProgram());
  ASSERT_NE(S().WaitForAnyWindow(), 0u) << "no splash; " << Context();
  ASSERT_TRUE(S().WaitUntil([&] { return S().VisibleWindows().empty(); })) << "the splash stayed; " << Context();
  ASSERT_TRUE(S().ProgramRunning());
  // Started again, it brings its windows back: the launcher, by the preferences' "Open to:",
  // with its list's entries (rows: 0 File Manager, 1 Notes Pad) and nothing below them.
  auto second = S().RunProgramAgain({});
  ASSERT_TRUE(second) << "the second start did not end";
  EXPECT_TRUE(second->exited && second->status == 0) << second->Describe();
  const WindowId launcher = S().WaitForActive("^Tallowfen Launcher$");
  ASSERT_NE(launcher, 0u) << Context();
  S().LearnMenuBarHeight(launcher, kLauncherContentHeight);
  EXPECT_TRUE(S().WaitUntil([&] { return RowShown(launcher, ProgramRow(0)) && RowShown(launcher, ProgramRow(1)); }, 10000))
      << "the launcher came up without its entries; " << Context();
  EXPECT_FALSE(RowShown(launcher, ProgramRow(2))) << Context();
  QuitBySignal();
}

TEST_F(StartAndQuit, StartedAgainWhileTheSplashIsUpItsWindowsComeAndStayAfterTheSplash) {
  ASSERT_TRUE(S().StartProgram());
  ASSERT_NE(S().WaitForWindow("^Untitled$"), 0u) << "no splash; " << Context();
  auto second = S().RunProgramAgain({});
  ASSERT_TRUE(second) << "the second start did not end";
  EXPECT_TRUE(second->exited && second->status == 0) << second->Describe();
  if (!S().WaitForWindow("^Untitled$", 0))
    std::fprintf(stderr, "note: the splash had gone before the second start was answered\n");
  const WindowId launcher = S().WaitForWindow("^Tallowfen Launcher$");
  ASSERT_NE(launcher, 0u) << Context();
  // The splash goes as ever, and the program with it into the background, but not the
  // window the second start called up.
  ASSERT_TRUE(S().WaitForNoWindow("^Untitled$")) << "the splash stayed; " << Context();
  EXPECT_TRUE(S().Stays([&] { return S().WaitForWindow("^Tallowfen Launcher$", 0) == launcher; }, 3000))
      << "the launcher went with the splash; " << Context();
  QuitBySignal();
}

TEST_F(StartAndQuit, ARestartRemembersTheLauncherItsPlaceAndItsList) {
  const std::string notes = S().MarkerApplication("notes", "Notes Pad", "%F");
  const std::string doc = S().Home() + "/plan.txt";
  ASSERT_TRUE(testsupport::WriteBytes(doc, "beans\n"));
  WriteLauncherList({{"Notes Pad", notes, {doc}}});
  WindowId launcher = StartToLauncher();
  ASSERT_NE(launcher, 0u);
  auto before = S().Geometry(launcher);
  ASSERT_TRUE(before);
  // Dragged by its title bar (just above the client area) down and to the right.
  ASSERT_TRUE(S().DragBy(launcher, 150, -8, 120, 90));
  std::optional<journey::Rect> moved;
  ASSERT_TRUE(S().WaitUntil([&] {
    moved = S().Geometry(launcher);
    return moved && (moved->x != before->x || moved->y != before->y);
  })) << "the launcher did not move";
  // The document goes, after the question.
  ASSERT_TRUE(S().Key({"Down", "Right", "ctrl+shift+r"}));
  ASSERT_NE(S().WaitForActive("^Tallowfen$"), 0u) << Context();
  ASSERT_TRUE(S().Key("Return"));
  ASSERT_TRUE(S().WaitUntil([&] { return !FileHas(LauncherListPath(), "plan.txt"); })) << Context();
  QuitBySignal();

  launcher = StartToLauncher();
  ASSERT_NE(launcher, 0u);
  auto after = S().Geometry(launcher);
  ASSERT_TRUE(after);
  EXPECT_NEAR(after->x, moved->x, 2);
  EXPECT_NEAR(after->y, moved->y, 2);
  EXPECT_TRUE(FileHas(LauncherListPath(), "Notes Pad"));
  EXPECT_FALSE(FileHas(LauncherListPath(), "plan.txt"));
  QuitBySignal();
}

TEST_F(StartAndQuit, AnUnreadableLauncherListShowsItsAlertUntilAnsweredAndASignalStillQuits) {
  // A folder where the list should be: unreadable for every user, root too (the suite may
  // run as root, whom no file mode stops).
  std::filesystem::create_directories(LauncherListPath() + "/kept");
  ASSERT_TRUE(S().StartProgram({"--launcher"}));
  // The alert stays on screen after the splash has gone, until it is answered.
  ASSERT_NE(S().WaitForWindow("^[Tt]allowfen$", 30000), 0u) << "no alert; " << Context();
  ASSERT_TRUE(S().WaitForNoWindow("^Untitled$", 20000)) << "the splash stayed; " << Context();
  EXPECT_TRUE(S().Stays([&] { return S().WaitForWindow("^[Tt]allowfen$", 0) != 0; }, 3000))
      << "the alert went unanswered; " << Context();
  // Answered, it lets the launcher come up; a logout's signal then quits, though the
  // launcher's changes cannot be saved, and what could not be read is left as it was.
  ASSERT_TRUE(S().Key("Return"));
  ASSERT_NE(S().WaitForWindow("^Tallowfen Launcher$"), 0u) << Context();
  QuitBySignal();
  EXPECT_TRUE(std::filesystem::is_directory(LauncherListPath() + "/kept"));
}

// A link that leads round in a circle where the list should be: answered while the splash
// is still up, the alert lets the start go on as any other unreadable list does, and the
// link is left as it was.
TEST_F(StartAndQuit, ALauncherListThatIsALinkLoopIsMetAsAnyUnreadableListAndTheStartGoesOn) {
  std::filesystem::create_directories(std::filesystem::path(LauncherListPath()).parent_path());
  std::filesystem::create_symlink(std::filesystem::path(LauncherListPath()).filename(), LauncherListPath());
  ASSERT_TRUE(S().StartProgram({"--launcher"}));
  ASSERT_NE(S().WaitForActive("^[Tt]allowfen$", 30000), 0u) << "no alert; " << Context();
  if (!S().WaitForWindow("^Untitled$", 0)) std::fprintf(stderr, "note: the splash had gone before the alert came\n");
  ASSERT_TRUE(S().Key("Return"));
  ASSERT_NE(S().WaitForWindow("^Tallowfen Launcher$"), 0u) << "the start ended without a window; " << Context();
  QuitBySignal();
  EXPECT_TRUE(std::filesystem::is_symlink(LauncherListPath()));
  EXPECT_EQ(std::filesystem::read_symlink(LauncherListPath()), std::filesystem::path(LauncherListPath()).filename());
}

}  // namespace
}  // namespace journey_test
