// A desktop whose session names no bus: the program goes on without one and starts none
// of its own. The D-Bus library would otherwise start dbus-launch and a dbus-daemon
// through the X server, and both would outlive the program.
#include "journey/JourneyTest.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace journey_test {
namespace {

std::string ProcFile(const std::string& pid, const char* name) {
  std::ifstream in("/proc/" + pid + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bus programs running in this desktop's home ("pid name"), but for the desktop's own
// bus, which this test process started.
std::vector<std::string> BusProgramsOf(const std::string& home) {
  std::vector<std::string> found;
  DIR* proc = ::opendir("/proc");
  if (!proc) return found;
  const std::string own = "PPid:\t" + std::to_string(::getpid()) + "\n";
  while (dirent* e = ::readdir(proc)) {
    const std::string pid = e->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string name = ProcFile(pid, "comm");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    if (name != "dbus-launch" && name != "dbus-daemon") continue;
    const std::string environ = '\0' + ProcFile(pid, "environ");
    if (environ.find(std::string(1, '\0') + "HOME=" + home + '\0') == std::string::npos) continue;
    if (ProcFile(pid, "status").find(own) != std::string::npos) continue;
    found.push_back(pid + " " + name);
  }
  ::closedir(proc);
  return found;
}

class NoSessionBus : public JourneyTest {
 protected:
  std::vector<std::string> SessionEnvironment() const override { return {"DBUS_SESSION_BUS_ADDRESS"}; }
};

TEST_F(NoSessionBus, TheProgramRunsAndQuitsLeavingNoBusBehind) {
  ASSERT_NE(StartToLauncher(), 0u);
  QuitBySignal();
  EXPECT_EQ(BusProgramsOf(S().Home()), std::vector<std::string>{}) << "bus programs left running";
  // A bus started through the X server is registered on its root window ("NAME(CARDINAL) = pid").
  std::string root;
  S().Run({"xprop", "-root", "_DBUS_SESSION_BUS_PID"}, &root);
  EXPECT_EQ(root.find(" = "), std::string::npos) << "a bus was registered on the display: " << root;
}

}  // namespace
}  // namespace journey_test
