#include "support/TestEnvironment.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace testsupport {
namespace {
std::string g_processRoot;
std::string g_testRoot;
std::vector<std::pair<void (*)(void*), void*>> g_atEnd;

void SetDir(const char* var, const std::string& path) {
  fs::create_directories(path);
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
  setenv(var, path.c_str(), 1);
}

void MakeHome(const std::string& root) {
  g_testRoot = root;
  fs::create_directories(root);
  SetDir("HOME", root + "/home");
  SetDir("XDG_CONFIG_HOME", root + "/home/.config");
  SetDir("XDG_DATA_HOME", root + "/home/.local/share");
  SetDir("XDG_CACHE_HOME", root + "/home/.cache");
  SetDir("XDG_STATE_HOME", root + "/home/.local/state");
  SetDir("XDG_RUNTIME_DIR", root + "/run");
  SetDir("TMPDIR", root + "/tmp");
}

// Removes `path` with all it holds, whatever rights the tests left on their own folders:
// a folder a test closed (mode 000, or no write bit) is opened to us again first.
void RemoveTree(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    ::unlink(path.c_str());
    return;
  }
  if ((st.st_mode & S_IRWXU) != S_IRWXU) ::chmod(path.c_str(), (st.st_mode & 07777) | S_IRWXU);
  if (DIR* dir = ::opendir(path.c_str())) {
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) RemoveTree(path + "/" + name);
  }
  ::rmdir(path.c_str());
}

// System data folders of the suite's own: the machine's MIME database (which Qt needs to
// know file types by), but not its desktop entries or icons, which differ between
// machines.
std::string OwnDataDirs() {
  const std::string share = g_processRoot + "/system/share";
  fs::create_directories(share);
  std::error_code ec;
  for (const char* system : {"/usr/share/mime", "/usr/local/share/mime"}) {
    if (fs::exists(system, ec)) {
      fs::create_symlink(system, share + "/mime", ec);
      break;
    }
  }
  return share;
}
}  // namespace

void PrepareEnvironment() {
  const char* base = std::getenv("TMPDIR");
  std::string buf = std::string(base && *base ? base : "/tmp") + "/tallowfen-test-XXXXXX";
  if (!mkdtemp(buf.data())) std::abort();
  g_processRoot = buf;
  // Others may pass through (not list) the root, so that a test's case run as another
  // user can reach the folders that test opens up to it.
  ::chmod(g_processRoot.c_str(), 0711);
  MakeHome(g_processRoot + "/start");

  if (const char* platform = std::getenv("TALLOWFEN_TEST_QPA_PLATFORM"); platform && *platform) {
    setenv("QT_QPA_PLATFORM", platform, 1);
  } else {
    std::string screens = g_processRoot + "/screens.json";
    std::ofstream(screens) << R"({"screens":[{"name":"main","x":0,"y":0,"width":1440,"height":900,)"
                              R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
    std::string platformSpec = "offscreen:configfile=" + screens;
    setenv("QT_QPA_PLATFORM", platformSpec.c_str(), 1);
  }
  if (const char* dirs = std::getenv("TALLOWFEN_TEST_DATA_DIRS"); dirs && *dirs) {
    setenv("XDG_DATA_DIRS", dirs, 1);
  } else {
    setenv("XDG_DATA_DIRS", OwnDataDirs().c_str(), 1);
  }
  setenv("XDG_CONFIG_DIRS", (g_processRoot + "/system/xdg").c_str(), 1);
  // No test reaches the desktop session's bus; tests that need one start their own.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // Nor the maker's server: a start-up's version check meets a closed port at once.
  // Tests of the online services point it at a loopback server of their own.
  setenv("TALLOWFEN_SERVER", "http://127.0.0.1:9", 1);
  // The machine's desktop and session say nothing to the tests.
  for (const char* var : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "XDG_SESSION_TYPE", "QT_QPA_PLATFORMTHEME",
                          "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                          "WAYLAND_DISPLAY"})
    unsetenv(var);

  // The root is removed when the process ends normally.
  std::atexit([] { RemoveTree(g_processRoot); });
}

void BeginTest(const std::string& name) {
  EndTest();
  static std::atomic<int> counter{0};
  // Short names: socket paths below the test's runtime folder must stay within the 108
  // bytes a socket address holds. The test's name is written inside.
  const std::string root = g_processRoot + "/t" + std::to_string(counter++);
  MakeHome(root);
  std::ofstream(root + "/TEST") << name << "\n";
}

void EndTest() {
  auto pending = std::move(g_atEnd);
  g_atEnd.clear();
  for (auto& [fn, data] : pending) fn(data);
}

void AtTestEnd(void (*fn)(void*), void* data) { g_atEnd.emplace_back(fn, data); }

const std::string& TestRoot() { return g_testRoot; }
const std::string& ProcessRoot() { return g_processRoot; }

std::string MakeTempDir(const std::string& hint) {
  static std::atomic<int> counter{0};
  std::string path = g_testRoot + "/work/" + hint + "-" + std::to_string(counter++);
  fs::create_directories(path);
  return path;
}

std::string UniqueName(const std::string& hint) {
  static std::atomic<int> counter{0};
  return hint + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

}  // namespace testsupport
