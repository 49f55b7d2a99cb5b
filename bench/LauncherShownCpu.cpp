// The whole program's CPU while the launcher stays on the screen with many desktop
// entries installed: the real program on a private X server (Xvfb with openbox, as the
// journeys run it), its CPU time read from /proc over a stretch of seconds, as a share of
// one core. Against two floors in the same run, under the same stream of programs coming
// and going (a short sleep started every 400 ms, so that each look of the process watch
// sees a change, as on a busy desktop): the program idle in the background with its
// launcher closed, and the launcher shown with no desktop entry installed. The entries
// are our own, in a data folder of the run; the mimeapps.list names no folder handler,
// so that finding the file manager means looking through every entry.
// The stream can also be `true` started again and again as fast as it ends ("trues"), or
// nothing ("idle"), beside a number of sleeping processes of its own.
//   bench_LauncherShownCpu [entries] [seconds per variant] [program] [sleeps|trues|idle] [sleepers]
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchFolder.h"
#include "journey/JourneyHarness.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// CPU seconds the process has used, its ended threads included.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::vector<std::string> fields;
  std::string cur;
  for (size_t i = close + 2; i <= stat.size(); ++i) {
    if (i == stat.size() || stat[i] == ' ') {
      fields.push_back(cur);
      cur.clear();
    } else {
      cur += stat[i];
    }
  }
  // After the name: state is field 3, utime 14 and stime 15 of the whole line.
  if (fields.size() < 13) return 0;
  const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
  return (std::stod(fields[11]) + std::stod(fields[12])) / ticks;
}

// A data folder with `entries` application entries of the size real ones have (names
// and comments in a few dozen languages, several document types each), and the MIME
// database Qt needs.
std::string MakeShare(const std::string& dir, int entries) {
  const std::string apps = dir + "/applications";
  fs::create_directories(apps);
  std::error_code ec;
  fs::create_symlink("/usr/share/mime", dir + "/mime", ec);
  static const char* const langs[] = {"ar", "bg", "ca", "cs", "da", "de", "el", "es", "et", "fi", "fr", "he",
                                      "hu", "it", "ja", "ko", "lt", "nb", "nl", "pl", "pt", "pt_BR", "ro", "ru",
                                      "sk", "sl", "sr", "sv", "tr", "uk", "zh_CN", "zh_TW"};
  for (int i = 0; i < entries; ++i) {
    std::ofstream out(apps + "/org.example.tool" + std::to_string(i) + ".desktop");
    out << "[Desktop Entry]\nType=Application\nName=Tool " << i << "\n";
    for (const char* l : langs) out << "Name[" << l << "]=Tool " << i << " (" << l << ")\n";
    out << "Comment=Works on files of kind " << i << "\n";
    for (const char* l : langs) out << "Comment[" << l << "]=Works on files of kind " << i << " (" << l << ")\n";
    out << "Exec=/opt/tools/tool" << i << " %U\nIcon=org.example.tool" << i << "\nTerminal=false\n"
        << "Categories=Utility;Office;\nMimeType=application/x-tool" << i << ";text/x-tool" << i
        << ";image/x-tool" << i << ";\nStartupNotify=true\n\n[Desktop Action new-window]\nName=New Window\n"
        << "Exec=/opt/tools/tool" << i << " --new-window\n";
  }
  return dir;
}

size_t CountProcesses() {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator("/proc"))
    if (std::isdigit(static_cast<unsigned char>(e.path().filename().string()[0]))) ++n;
  return n;
}

// What comes and goes while the program is measured.
enum class Load { Sleeps, Trues, Idle };

// While it lives: a short sleep started every 400 ms (Sleeps), or `true` started again as
// soon as the last one ended (Trues), or nothing (Idle).
class Churn {
 public:
  explicit Churn(Load load) : load_(load), thread_([this] { Run(); }) {}
  ~Churn() {
    stop_ = true;
    thread_.join();
  }
  int64_t Started() const { return started_; }

 private:
  void Run() {
    std::vector<pid_t> children;
    while (!stop_) {
      if (load_ == Load::Idle) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        continue;
      }
      char sleepPath[] = "/bin/sleep";
      char truePath[] = "/bin/true";
      char duration[] = "1.3";
      char* sleepArgv[] = {sleepPath, duration, nullptr};
      char* trueArgv[] = {truePath, nullptr};
      char** argv = load_ == Load::Trues ? trueArgv : sleepArgv;
      pid_t pid = 0;
      if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) == 0) {
        ++started_;
        if (load_ == Load::Trues) {
          ::waitpid(pid, nullptr, 0);
          continue;
        }
        children.push_back(pid);
      }
      for (auto it = children.begin(); it != children.end();)
        it = ::waitpid(*it, nullptr, WNOHANG) == *it ? children.erase(it) : it + 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    for (pid_t pid : children) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  Load load_;
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> started_{0};
  std::thread thread_;
};

// `count` processes that only wait for their end, made before any thread of ours.
class Sleepers {
 public:
  explicit Sleepers(int count) {
    for (int i = 0; i < count; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::pause();
        ::_exit(0);
      }
      if (pid < 0) break;
      pids_.push_back(pid);
    }
  }
  ~Sleepers() {
    for (pid_t pid : pids_) ::kill(pid, SIGKILL);
    for (pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
  }

 private:
  std::vector<pid_t> pids_;
};

struct Variant {
  const char* name;
  int entries;
  bool shown;
};

// The program's share of one core over `seconds`, or a negative number when it could not
// be measured.
double Measure(const std::string& root, const std::string& program, const Variant& v, double seconds) {
  const std::string share = MakeShare(root + "/share", v.entries);
  fs::create_directories(root + "/xdg");
  journey::Session s({.root = root + "/session", .program = program, .dataDirs = share,
                      .configDirs = root + "/xdg", .extraEnv = {}});
  if (!s.Start() || !s.StartProgram({"--launcher"}) || !s.WaitForActive("^Tallowfen Launcher$", 60000)) {
    std::fprintf(stderr, "%s: the launcher did not come up: %s\n", v.name, s.Error().c_str());
    return -1;
  }
  if (!v.shown && (!s.Key("ctrl+w") || !s.WaitForNoWindow("^Tallowfen Launcher$"))) {
    std::fprintf(stderr, "%s: the launcher did not close\n", v.name);
    return -1;
  }
  // Past the first fill, the first looks at the entries and the icon theme.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const pid_t pid = s.ProgramPid();
  const double before = CpuSeconds(pid);
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double used = CpuSeconds(pid) - before;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool stillShown = !v.shown || s.ActiveWindow() != 0;
  s.Terminate();
  if (!stillShown) std::fprintf(stderr, "%s: the launcher went away while measured\n", v.name);
  return used / wall;
}

}  // namespace

int main(int argc, char** argv) {
  const int entries = argc > 1 ? std::atoi(argv[1]) : 300;
  const double seconds = argc > 2 ? std::atof(argv[2]) : 30.0;
  const std::string program = argc > 3 && *argv[3] ? argv[3] : TALLOWFEN_BINARY;
  const std::string loadName = argc > 4 ? argv[4] : "sleeps";
  const int sleepers = argc > 5 ? std::atoi(argv[5]) : 0;
  const Load load = loadName == "trues" ? Load::Trues : loadName == "idle" ? Load::Idle : Load::Sleeps;
  const Sleepers idle(sleepers);
  const BenchFolder folder;
  const Variant variants[] = {
      {"idle in the background, launcher closed", entries, false},
      {"launcher shown, no desktop entry installed", 0, true},
      {"launcher shown, entries installed", entries, true},
  };
  double share[3] = {0, 0, 0};
  int64_t started = 0;
  {
    Churn churn(load);
    for (int i = 0; i < 3; ++i) {
      share[i] = Measure(folder.Path() + "/v" + std::to_string(i), program, variants[i], seconds);
      if (share[i] < 0) return 1;
    }
    started = churn.Started();
  }
  std::printf("processes running: %zu; load: %s, %lld processes started in all\n", CountProcesses(),
              loadName.c_str(), static_cast<long long>(started));
  std::printf("program: %s\n%d desktop entries, %.0f s per variant\n", program.c_str(), entries, seconds);
  std::printf("CPU of the whole program, %% of one core:\n");
  for (int i = 0; i < 3; ++i) std::printf("  %-45s %7.3f %%\n", variants[i].name, share[i] * 100);
  // The CPU times come in clock ticks of 10 ms: over 30 s a share is known to 0.03 %, and
  // one below a tick over the whole stretch reads 0.
  auto ratio = [](double over, double floor) {
    char text[32];
    if (floor <= 0)
      std::snprintf(text, sizeof text, "n/a (floor 0)");
    else
      std::snprintf(text, sizeof text, "%.2fx", over / floor);
    return std::string(text);
  };
  std::printf("ratio shown with entries / shown without: %s; / idle: %s; the entries cost %.3f %% of a core\n",
              ratio(share[2], share[1]).c_str(), ratio(share[2], share[0]).c_str(), (share[2] - share[1]) * 100);
  return 0;
}
