// Opening a folder as a user does, timed from outside: the real program on a private X
// server (Xvfb, with openbox as the window manager), driven by xdotool. The browser
// shows a home folder whose one row is the folder "big", selected; the time runs from
// the Return key sent to it until the program has painted the whole listing of "big"
// with every cell filled (it writes that moment to the file named by
// TALLOWFEN_BENCH_TRACE). Against the floor (getdents64 + statx of "big") in the same
// run; five rounds for 10,000 and for 100,000 files, medians and the worst round, and the
// program's resident memory with the folder shown.
//
//   bench_OpenFolderOnScreen [program] [folder for the generated trees]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FolderBenchTree.h"

extern char** environ;

using foldertree::Median;
using foldertree::NowMs;
using foldertree::Worst;

namespace {

std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    bool replaced = false;
    for (const std::string& x : extra)
      if (kv.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) replaced = true;
    if (!replaced) env.push_back(kv);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int stdoutFd = -1,
            int stderrFd = -1) {
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  posix_spawn_file_actions_adddup2(&actions, stdoutFd >= 0 ? stdoutFd : null, 1);
  posix_spawn_file_actions_adddup2(&actions, stderrFd >= 0 ? stderrFd : null, 2);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(null);
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 300; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    ::usleep(10000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

std::string g_display;

int Xdotool(const std::vector<std::string>& args);

// Activates the visible window whose name matches `name`, waiting up to `ms` for one.
bool ActivateWindow(const std::string& name, int ms) {
  const double end = NowMs() + ms;
  while (NowMs() < end) {
    if (Xdotool({"search", "--onlyvisible", "--name", name, "windowactivate", "--sync"}) == 0) return true;
    ::usleep(100000);
  }
  return false;
}

int Xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  const pid_t pid = Spawn(all, Environment({"DISPLAY=" + g_display}));
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Xvfb on a display of its choosing: the display's name, "" when it did not start.
std::string StartXvfb(pid_t& pid) {
  int fds[2];
  if (::pipe(fds) != 0) return "";
  pid = Spawn({"Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"},
              Environment({}), fds[1]);
  ::close(fds[1]);
  std::string out;
  char c;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') out += c;
  ::close(fds[0]);
  return out.empty() ? "" : ":" + out;
}

// The trace's lines, each "<what> <nanoseconds>".
struct TraceFile {
  std::string path;
  size_t seen = 0;
  // Waits for the next line starting with `what` (after the ones seen), up to `ms`;
  // its time in ms on the monotonic clock, or 0.
  double WaitFor(const std::string& what, int ms) {
    const double end = NowMs() + ms;
    while (NowMs() < end) {
      std::ifstream in(path);
      std::string line;
      size_t n = 0;
      while (std::getline(in, line)) {
        if (n++ < seen) continue;
        seen = n;
        const size_t space = line.rfind(' ');
        if (space != std::string::npos && line.substr(0, space) == what)
          return std::atof(line.c_str() + space + 1) / 1e6;
      }
      ::usleep(2000);
    }
    return 0;
  }
};

double RssMiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (in >> key) {
    if (key == "VmRSS:") {
      double kib = 0;
      in >> kib;
      return kib / 1024.0;
    }
    in.ignore(1 << 20, '\n');
  }
  return 0;
}

void Run(const std::string& program, const std::string& root, const char* what, int files) {
  const std::string home = root + "/home" + std::to_string(files);
  ::mkdir(home.c_str(), 0755);
  const std::string big = foldertree::MakeFlat(home + "/big", files);
  // Settings, caches and the one-instance socket of a fresh user each run.
  const std::string user = root + "/user" + std::to_string(files);
  std::system(("rm -rf '" + user + "' && mkdir -p '" + user + "/config' '" + user + "/data' '" + user +
               "/cache' '" + user + "/run' && chmod 700 '" + user + "/run'")
                  .c_str());
  TraceFile trace{user + "/trace"};
  const std::vector<std::string> env =
      Environment({"DISPLAY=" + g_display, "HOME=" + home, "XDG_CONFIG_HOME=" + user + "/config",
                   "XDG_DATA_HOME=" + user + "/data", "XDG_CACHE_HOME=" + user + "/cache",
                   "XDG_RUNTIME_DIR=" + user + "/run", "QT_QPA_PLATFORM=xcb", "TALLOWFEN_BENCH_TRACE=" + trace.path});
  // The program starts in the background; a second start with --launcher brings up the
  // launcher, from which Ctrl+B opens the browser and Ctrl+Shift+H shows the home folder
  // with its one row "big" selected.
  // What the program says goes to a log beside the trace.
  const int log = ::open((user + "/log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t app = Spawn({program}, env, log, log);
  ::close(log);
  double shown = 0;
  for (int i = 0; i < 20 && shown == 0; ++i) {
    ::usleep(300000);
    const pid_t second = Spawn({program, "--launcher"}, env);
    ::waitpid(second, nullptr, 0);
    // The splash window of the start goes after two seconds, taking keys meanwhile.
    ::usleep(2500000);
    if (!ActivateWindow("Tallowfen Launcher", 3000)) continue;
    Xdotool({"key", "--clearmodifiers", "ctrl+b"});
    if (!ActivateWindow("^Browser$", 3000)) continue;
    Xdotool({"key", "--clearmodifiers", "ctrl+shift+h"});
    shown = trace.WaitFor("listed " + home, 3000);
  }
  if (shown == 0) {
    std::printf("%s: the browser did not show %s\n", what, home.c_str());
    Stop(app);
    return;
  }
  foldertree::FloorMs(big);  // warm the cache
  std::vector<double> opens, floors, ratios;
  double rss = 0;
  for (int i = 0; i < 5; ++i) {
    floors.push_back(foldertree::FloorMs(big));
    // The keys go to the browser, whichever window the window manager put in front.
    ActivateWindow("^Browser$", 3000);
    const double start = NowMs();
    Xdotool({"key", "Return"});
    const double done = trace.WaitFor("listed " + big, 60000);
    if (done == 0) {
      int status = 0;
      const pid_t ended = ::waitpid(app, &status, WNOHANG);
      std::printf("%s: no listing of %s on the screen (round %d; program %s, status %d); the trace:\n", what,
                  big.c_str(), i + 1, ended == app ? "ended" : "running", status);
      std::fflush(stdout);
      std::system(("cat '" + trace.path + "'").c_str());
      break;
    }
    opens.push_back(done - start);
    ratios.push_back(opens.back() / floors.back());
    rss = std::max(rss, RssMiB(app));
    // Back up to the home folder, which selects "big" again.
    Xdotool({"key", "ctrl+Up"});
    if (trace.WaitFor("listed " + home, 20000) == 0) break;
  }
  Stop(app);
  std::printf("%s\n", what);
  std::printf("  floor getdents64+statx             %8.1f ms\n", Median(floors));
  std::printf("  Return to whole listing on screen  %8.1f ms   %.2fx the floor (median of the rounds' ratios;"
              " worst round %.1f ms)\n",
              Median(opens), Median(ratios), Worst(opens));
  std::printf("  resident memory, shown             %8.1f MiB\n", rss);
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = argc > 1 ? argv[1] : "";
  if (program.empty()) {
    const std::string self = argv[0];
    program = self.substr(0, self.rfind('/') + 1) + "../src/tallowfen";
  }
  const std::string root = argc > 2 ? argv[2]
                                    : std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                          "/tallowfen-bench-open";
  ::mkdir(root.c_str(), 0755);
  pid_t xvfb = -1, wm = -1;
  g_display = StartXvfb(xvfb);
  if (g_display.empty()) {
    std::printf("Xvfb did not start\n");
    return 1;
  }
  wm = Spawn({"openbox"}, Environment({"DISPLAY=" + g_display}));
  ::usleep(300000);
  Run(program, root, "open a flat folder of 10,000 files (on screen)", 10000);
  Run(program, root, "open a flat folder of 100,000 files (on screen)", 100000);
  Stop(wm);
  Stop(xvfb);
  return 0;
}
