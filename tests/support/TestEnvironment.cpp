#include "support/TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {
namespace {
std::string g_root;

void SetDir(const char* var, const std::string& path) {
  fs::create_directories(path);
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
  setenv(var, path.c_str(), 1);
}
}  // namespace

void PrepareEnvironment() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tallowfen-test-XXXXXX";
  std::string buf = tmpl;
  if (!mkdtemp(buf.data())) std::abort();
  g_root = buf;
  SetDir("HOME", g_root + "/home");
  SetDir("XDG_CONFIG_HOME", g_root + "/home/.config");
  SetDir("XDG_DATA_HOME", g_root + "/home/.local/share");
  SetDir("XDG_CACHE_HOME", g_root + "/home/.cache");
  SetDir("XDG_STATE_HOME", g_root + "/home/.local/state");
  SetDir("XDG_RUNTIME_DIR", g_root + "/run");
  // No test reaches the desktop session's bus; tests that need one start their own.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // Nor the maker's server: a start-up's version check meets a closed port at once.
  // Tests of the online services point it at a loopback server of their own.
  setenv("TALLOWFEN_SERVER", "http://127.0.0.1:9", 1);
  SetDir("TMPDIR", g_root + "/tmp");
  if (!std::getenv("QT_QPA_PLATFORM")) {
    std::string screens = g_root + "/screens.json";
    std::ofstream(screens) << R"({"screens":[{"name":"main","x":0,"y":0,"width":1440,"height":900,)"
                              R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
    std::string platform = "offscreen:configfile=" + screens;
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  }
  // The test root is removed when the process ends normally.
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(g_root, ec);
  });
}

const std::string& TestRoot() { return g_root; }

std::string MakeTempDir(const std::string& hint) {
  static std::atomic<int> counter{0};
  std::string path = g_root + "/work/" + hint + "-" + std::to_string(counter++);
  fs::create_directories(path);
  return path;
}

}  // namespace testsupport
