// A quit by signal, as a logout sends it: it ends the program at once whatever it shows,
// with its files whole, and reports success when it was the signal that ended it.
#include "journey/JourneyTest.h"

#include <signal.h>

#include <filesystem>
#include <string>

#include "support/Files.h"

namespace journey_test {
namespace {

// A file the program wrote whole: the XML ends as its root element does.
bool WholeXml(const std::string& path) {
  const std::string bytes = testsupport::ReadBytes(path);
  return bytes.rfind("<?xml", 0) == 0 && (bytes.find("</root>") != std::string::npos ||
                                          bytes.find("<root />") != std::string::npos);
}

using SignalQuit = JourneyTest;

// The launcher list cannot be read (a folder in its place: no mode keeps root from
// reading a file); its alert is up when the signal comes. The quit answers the alert
// rather than waiting on it: one signal ends the program well within the time the quit
// would give threads that do not stop.
TEST_F(SignalQuit, EndsAtOnceWhileAStartUpAlertWaits) {
  std::filesystem::create_directories(LauncherListPath() + "/kept");
  ASSERT_TRUE(S().StartProgram({"--launcher"}));
  ASSERT_NE(S().WaitForWindow("^[Tt]allowfen$", 30000), 0u) << "no alert; " << Context();
  ASSERT_TRUE(S().WaitUntil([&] { return std::filesystem::exists(PreferencesPath()); })) << Context();
  // Less than the three seconds the quit waits for a thread that does not end.
  auto ending = S().Terminate(2500);
  ASSERT_TRUE(ending) << "still running 2.5 s after SIGTERM; " << Context();
  EXPECT_TRUE(ending->exited && ending->status == 0) << ending->Describe() << "\n" << Context();
  EXPECT_TRUE(WholeXml(PreferencesPath()));
  EXPECT_TRUE(std::filesystem::is_directory(LauncherListPath() + "/kept"));
}

// A logout: SIGTERM, then the display goes before the program has got round to the
// signal (it is stopped meanwhile, so that both have happened when it goes on). The
// program was asked to quit and did: it ends with success, its files whole.
TEST_F(SignalQuit, ALogoutWhoseSignalCameFirstEndsWithSuccess) {
  ASSERT_NE(StartToLauncher(), 0u);
  ASSERT_TRUE(S().WaitUntil([&] { return std::filesystem::exists(LauncherListPath()); })) << Context();
  ASSERT_TRUE(S().SignalProgram(SIGSTOP));
  ASSERT_TRUE(S().SignalProgram(SIGTERM));
  ASSERT_TRUE(S().EndDisplay());
  ASSERT_TRUE(S().SignalProgram(SIGCONT));
  auto ending = S().Terminate();
  ASSERT_TRUE(ending) << "still running after the logout";
  EXPECT_TRUE(ending->exited && ending->status == 0) << ending->Describe() << "\n" << S().ProgramLog();
  EXPECT_TRUE(WholeXml(PreferencesPath()));
  EXPECT_TRUE(WholeXml(LauncherListPath()));
}

}  // namespace
}  // namespace journey_test
