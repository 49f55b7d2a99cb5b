#include "support/TestEnvironment.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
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

// A folder below `at`, opened to walk it: one a test closed (mode 000, or no write bit) is
// opened to us again first. -1 when `name` is no folder or cannot be opened.
int OpenFolder(int at, const char* name) {
  struct stat st {};
  if (::fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) return -1;
  if ((st.st_mode & S_IRWXU) != S_IRWXU) ::fchmodat(at, name, (st.st_mode & 07777) | S_IRWXU, 0);
  return ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

using FolderId = std::pair<dev_t, ino_t>;

// Removes what the open folder `fd` holds, but for the folders in it that are not empty:
// the name of the first of those not given up, or "" when there is none.
std::string RemoveContents(int fd, const std::set<FolderId>& givenUp) {
  const int listing = ::dup(fd);
  DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
  if (!dir) {
    if (listing >= 0) ::close(listing);
    return {};
  }
  std::string next;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat st {};
    if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode)) {
      ::unlinkat(fd, name, 0);
    } else if (::unlinkat(fd, name, AT_REMOVEDIR) != 0 && next.empty() &&
               givenUp.count({st.st_dev, st.st_ino}) == 0) {
      next = name;
    }
  }
  ::closedir(dir);
  return next;
}

// Removes `path` with all it holds, whatever rights the tests left on their own folders
// and however deep the tree goes. The walk goes by folder handles, one open at a time (down
// by name, up by ".."), so that no path it uses grows past the system's limit and no
// handle is held for each level. A folder that cannot be emptied is given up, and the walk
// goes on with the rest.
void RemoveTree(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    ::unlink(path.c_str());
    return;
  }
  int fd = OpenFolder(AT_FDCWD, path.c_str());
  std::vector<std::string> below;  // the names from `path` down to the folder open
  std::set<FolderId> givenUp;
  while (fd >= 0) {
    const std::string next = RemoveContents(fd, givenUp);
    if (!next.empty()) {
      const int child = OpenFolder(fd, next.c_str());
      if (child >= 0) {
        ::close(fd);
        fd = child;
        below.push_back(next);
      } else if (::fstatat(fd, next.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        givenUp.insert({st.st_dev, st.st_ino});
      }
      continue;
    }
    if (below.empty()) break;
    // As empty as it gets: up again, and away with it.
    struct stat self {};
    const bool known = ::fstat(fd, &self) == 0;
    const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    fd = parent;
    if (fd >= 0 && ::unlinkat(fd, below.back().c_str(), AT_REMOVEDIR) != 0 && known)
      givenUp.insert({self.st_dev, self.st_ino});
    below.pop_back();
  }
  if (fd >= 0) ::close(fd);
  ::rmdir(path.c_str());
}

// Removes the process's root once this process has ended, however it ended: killed at the
// suite's time limit, aborted by a sanitizer, crashed. A process of its own does it, in a
// session of its own and no child of ours (so that whoever ends this process and its
// children leaves it be), which waits for the end of a pipe that only this process holds
// open and then removes the root. An exit handler removes it as well at a normal end, at
// once.
void RemoveRootAfterUs(const std::string& root) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return;
  }
  if (child == 0) {
    ::setsid();
    if (::fork() != 0) ::_exit(0);
    // Nothing of ours stays open in it: the runner of the suite reads a test's output
    // until every holder of it has gone.
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) ::dup2(null, fd);
    ::dup2(fds[0], 3);
    if (::close_range(4, ~0U, 0) != 0)
      for (int fd = 4; fd < 65536; ++fd) ::close(fd);
    char byte;
    for (;;) {
      const ssize_t n = ::read(3, &byte, 1);
      if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    RemoveTree(root);
    ::_exit(0);
  }
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
  // fds[1] stays open for as long as this process runs.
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
  RemoveRootAfterUs(g_processRoot);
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
  // The machine's desktop and session say nothing to the tests, and no program a test
  // starts joins the desktop's session (whose end would quit it).
  for (const char* var : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "XDG_SESSION_TYPE", "QT_QPA_PLATFORMTHEME",
                          "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                          "WAYLAND_DISPLAY", "SESSION_MANAGER"})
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
