// Opening a folder as a user does, timed from outside: the real program on a private X
// server (Xvfb, with openbox as the window manager). The browser shows a home folder whose
// one row is the folder "big", selected; the time runs from the Return key pressed on it
// (an XTEST key event, as the keyboard gives it) until the program has painted the whole
// listing of "big" with every cell filled (it writes that moment to the file named by
// TALLOWFEN_BENCH_TRACE). Against, in the same run, the floor (getdents64 + statx of
// "big") and `ls -l`; five rounds each for 10,000 and 100,000 files, and with
// TALLOWFEN_BENCH_MILLION=1 for 1,000,000 as well: medians, the worst round, where the
// time went (the program's trace), and the program's resident memory with the folder
// shown, after the first round and after the fifth, and at its peak. The folders are made
// in a new folder of TMPDIR and removed at the end.
//
//   bench_OpenFolderOnScreen [program]
#include <dlfcn.h>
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
#include <string>
#include <utility>
#include <vector>

#include "BenchFolder.h"
#include "FolderBenchTree.h"

extern char** environ;

using foldertree::Median;
using foldertree::MemoryMiB;
using foldertree::NowMs;
using foldertree::Worst;

namespace {

constexpr int kRounds = 5;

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

int Wait(pid_t pid) {
  int status = 0;
  if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

int Xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  return Wait(Spawn(all, Environment({"DISPLAY=" + g_display})));
}

// Activates the visible window whose name matches `name`, waiting up to `ms` for one.
bool ActivateWindow(const std::string& name, int ms) {
  const double end = NowMs() + ms;
  while (NowMs() < end) {
    if (Xdotool({"search", "--onlyvisible", "--name", name, "windowactivate", "--sync"}) == 0) return true;
    ::usleep(100000);
  }
  return false;
}

// The Return key pressed and released through XTEST on a connection made beforehand, so
// that the time runs from the key itself and not from the start of a program sending it;
// xdotool where the libraries are missing.
class ReturnKey {
 public:
  explicit ReturnKey(const std::string& display) {
    x11_ = ::dlopen("libX11.so.6", RTLD_NOW);
    xtst_ = ::dlopen("libXtst.so.6", RTLD_NOW);
    if (!x11_ || !xtst_) return;
    auto open = reinterpret_cast<void* (*)(const char*)>(::dlsym(x11_, "XOpenDisplay"));
    auto keycode = reinterpret_cast<unsigned char (*)(void*, unsigned long)>(::dlsym(x11_, "XKeysymToKeycode"));
    flush_ = reinterpret_cast<int (*)(void*)>(::dlsym(x11_, "XFlush"));
    close_ = reinterpret_cast<int (*)(void*)>(::dlsym(x11_, "XCloseDisplay"));
    fake_ = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(::dlsym(xtst_, "XTestFakeKeyEvent"));
    if (!open || !keycode || !flush_ || !close_ || !fake_) return;
    display_ = open(display.c_str());
    if (display_) code_ = keycode(display_, 0xff0d);  // XK_Return
  }
  ~ReturnKey() {
    if (display_) close_(display_);
  }
  void Press() {
    if (!display_ || !code_) {
      Xdotool({"key", "Return"});
      return;
    }
    fake_(display_, code_, 1, 0);
    fake_(display_, code_, 0, 0);
    flush_(display_);
  }

 private:
  void* x11_ = nullptr;
  void* xtst_ = nullptr;
  void* display_ = nullptr;
  unsigned char code_ = 0;
  int (*flush_)(void*) = nullptr;
  int (*close_)(void*) = nullptr;
  int (*fake_)(void*, unsigned, int, unsigned long) = nullptr;
};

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

// The program's trace: lines "<what> <nanoseconds>", read as they come.
struct TraceFile {
  std::string path;
  std::vector<std::pair<std::string, double>> lines;  // what, ms on the monotonic clock
  size_t seen = 0;                                    // lines looked at by WaitFor

  void Read() {
    std::ifstream in(path);
    std::string line;
    size_t n = 0;
    while (std::getline(in, line)) {
      if (n++ < lines.size()) continue;
      const size_t space = line.rfind(' ');
      if (space == std::string::npos) continue;
      lines.emplace_back(line.substr(0, space), std::atof(line.c_str() + space + 1) / 1e6);
    }
  }
  // Waits for the next line `what` after the ones seen, up to `ms`; its time, or 0.
  double WaitFor(const std::string& what, int ms) {
    const double end = NowMs() + ms;
    for (;;) {
      Read();
      for (; seen < lines.size(); ++seen)
        if (lines[seen].first == what) return lines[seen++].second;
      if (NowMs() >= end) return 0;
      ::usleep(1000);
    }
  }
  // The time of the first line `what` among lines [from, to), or 0.
  double First(const std::string& what, size_t from, size_t to) const {
    for (size_t i = from; i < to && i < lines.size(); ++i)
      if (lines[i].first == what) return lines[i].second;
    return 0;
  }
};

// `ls -l` of the folder, its output thrown away: the wall time in ms.
double LsMs(const std::string& dir) {
  const double start = NowMs();
  Wait(Spawn({"ls", "-l", dir}, Environment({"LC_ALL=C"})));
  return NowMs() - start;
}

// The steps of one opening that the program's trace names, in order, from the key.
struct Step {
  const char* trace;
  const char* what;
};
const Step kSteps[] = {{"key", "key arrives"},         {"listing", "worker starts"},
                       {"first rows", "first rows in"}, {"all rows", "all rows in"},
                       {"sorted", "sorted"}};

void Run(const std::string& program, const std::string& root, const char* what, int files) {
  const std::string home = root + "/home" + std::to_string(files);
  ::mkdir(home.c_str(), 0755);
  const double made = NowMs();
  const std::string big = foldertree::MakeFlat(home + "/big", files);
  std::printf("%s\n  (%d files made in %.1f s)\n", what, files, (NowMs() - made) / 1000);
  std::fflush(stdout);
  // Settings, caches and the one-instance socket of a fresh user.
  const std::string user = root + "/user" + std::to_string(files);
  for (const char* sub : {"", "/config", "/data", "/cache", "/run"}) ::mkdir((user + sub).c_str(), 0700);
  TraceFile trace;
  trace.path = user + "/trace";
  const std::vector<std::string> env =
      Environment({"DISPLAY=" + g_display, "HOME=" + home, "XDG_CONFIG_HOME=" + user + "/config",
                   "XDG_DATA_HOME=" + user + "/data", "XDG_CACHE_HOME=" + user + "/cache",
                   "XDG_RUNTIME_DIR=" + user + "/run", "QT_QPA_PLATFORM=xcb", "TALLOWFEN_BENCH_TRACE=" + trace.path});
  // The program starts in the background; a second start with --launcher brings up the
  // launcher, from which Ctrl+B opens the browser and Ctrl+Shift+H shows the home folder
  // with its one row "big" selected. What the program says goes to a log beside the trace.
  const int log = ::open((user + "/log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t app = Spawn({program}, env, log, log);
  ::close(log);
  double shown = 0;
  for (int i = 0; i < 20 && shown == 0; ++i) {
    ::usleep(300000);
    Wait(Spawn({program, "--launcher"}, env));
    // The splash window of the start goes after two seconds, taking keys meanwhile.
    ::usleep(2500000);
    if (!ActivateWindow("Tallowfen Launcher", 3000)) continue;
    Xdotool({"key", "--clearmodifiers", "ctrl+b"});
    if (!ActivateWindow("^Browser$", 3000)) continue;
    Xdotool({"key", "--clearmodifiers", "ctrl+shift+h"});
    shown = trace.WaitFor("listed " + home, 3000);
  }
  if (shown == 0) {
    std::printf("  the browser did not show %s\n", home.c_str());
    Stop(app);
    return;
  }
  ReturnKey key(g_display);
  foldertree::FloorMs(big);  // warm the cache
  LsMs(big);
  const int waitMs = files >= 1000000 ? 180000 : 60000;
  std::vector<double> opens, floors, ratios, lss, lsRatios, rss;
  std::vector<std::vector<double>> steps(std::size(kSteps));
  double peak = 0;
  for (int i = 0; i < kRounds; ++i) {
    floors.push_back(foldertree::FloorMs(big));
    lss.push_back(LsMs(big));
    // The keys go to the browser, whichever window the window manager put in front.
    ActivateWindow("^Browser$", 3000);
    trace.Read();
    const size_t from = trace.lines.size();
    trace.seen = from;
    const double start = NowMs();
    key.Press();
    const double done = trace.WaitFor("listed " + big, waitMs);
    if (done == 0) {
      int status = 0;
      const pid_t ended = ::waitpid(app, &status, WNOHANG);
      std::printf("  no listing of %s on the screen (round %d; program %s, status %d)\n", big.c_str(), i + 1,
                  ended == app ? "ended" : "running", status);
      break;
    }
    opens.push_back(done - start);
    ratios.push_back(opens.back() / floors.back());
    lsRatios.push_back(opens.back() / lss.back());
    for (size_t s = 0; s < std::size(kSteps); ++s) {
      const double at = trace.First(kSteps[s].trace, from, trace.seen);
      steps[s].push_back(at > 0 ? at - start : 0);
    }
    const auto [resident, high] = MemoryMiB(app);
    rss.push_back(resident);
    peak = high;
    // Back up to the home folder, which selects "big" again.
    Xdotool({"key", "ctrl+Up"});
    if (trace.WaitFor("listed " + home, waitMs) == 0) break;
  }
  Stop(app);
  if (opens.empty()) return;
  std::printf("  floor getdents64+statx             %8.1f ms\n", Median(floors));
  std::printf("  ls -l                              %8.1f ms\n", Median(lss));
  std::printf("  Return to whole listing on screen  %8.1f ms   %.2fx the floor, %.2fx ls -l (medians of the rounds'"
              " ratios; worst round %.1f ms)\n",
              Median(opens), Median(ratios), Median(lsRatios), Worst(opens));
  std::printf("  where the time went, ms from the key (medians):");
  for (size_t s = 0; s < std::size(kSteps); ++s) std::printf(" %s %.1f,", kSteps[s].what, Median(steps[s]));
  std::printf(" on screen %.1f\n", Median(opens));
  std::printf("  resident memory, shown             %8.1f MiB after the first round, %.1f MiB after round %zu"
              " (%+.1f MiB); peak %.1f MiB\n",
              rss.front(), rss.back(), rss.size(), rss.back() - rss.front(), peak);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = argc > 1 ? argv[1] : "";
  if (program.empty()) {
    const std::string self = argv[0];
    program = self.substr(0, self.rfind('/') + 1) + "../src/tallowfen";
  }
  const bool million = std::getenv("TALLOWFEN_BENCH_MILLION") && std::atoi(std::getenv("TALLOWFEN_BENCH_MILLION"));
  BenchFolder root;
  pid_t xvfb = -1;
  g_display = StartXvfb(xvfb);
  if (g_display.empty()) {
    std::printf("Xvfb did not start\n");
    return 1;
  }
  const pid_t wm = Spawn({"openbox"}, Environment({"DISPLAY=" + g_display}));
  ::usleep(300000);
  Run(program, root.Path(), "open a flat folder of 10,000 files (on screen)", 10000);
  Run(program, root.Path(), "open a flat folder of 100,000 files (on screen)", 100000);
  if (million) Run(program, root.Path(), "open a flat folder of 1,000,000 files (on screen)", 1000000);
  Stop(wm);
  Stop(xvfb);
  return 0;
}
