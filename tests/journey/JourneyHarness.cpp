#include "JourneyHarness.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace journey {

namespace {

using Clock = std::chrono::steady_clock;

// The pause between two looks at a state that is being waited for.
constexpr auto kPoll = std::chrono::milliseconds(50);

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& text, fs::perms perms = fs::perms::owner_read |
                                                                                   fs::perms::owner_write) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  fs::permissions(path, perms, fs::perm_options::replace);
}

std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Whether our child `pid` has ended, leaving it unreaped: while it is a zombie its number,
// which is also its group's, is not handed to a new process, so the group can still be
// signalled without the signal reaching a process of another test that got the number.
bool HasEnded(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Whether `pid` is still a child of ours to signal: running, or ended and not yet reaped.
bool StillOurs(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

// Whether a process of the group `pgid` still runs, a zombie not counted. A service the
// bus started is in the bus's group but not its child, and goes on ending after the bus:
// the document portal takes its file system's mount away only then.
bool GroupStillRuns(pid_t pgid) {
  DIR* proc = ::opendir("/proc");
  if (!proc) return false;
  bool runs = false;
  while (const dirent* e = ::readdir(proc)) {
    if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
    std::ifstream in(std::string("/proc/") + e->d_name + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) continue;
    // After the name in parentheses: state, parent, group.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 1));
    char state = 0;
    long parent = 0, group = 0;
    if (fields >> state >> parent >> group && group == pgid && state != 'Z') {
      runs = true;
      break;
    }
  }
  ::closedir(proc);
  return runs;
}

// Ends whatever is left in the group of our child `pid`, then reaps the child; its status.
int EndGroupAndReap(pid_t pid) {
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

Ending FromStatus(int status) {
  Ending e;
  if (WIFEXITED(status)) {
    e.exited = true;
    e.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    e.status = WTERMSIG(status);
  }
  return e;
}

// Reads one line from `fd` within `ms`; empty when none came.
std::string ReadLine(int fd, int ms) {
  std::string line;
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (line.find('\n') == std::string::npos && Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, static_cast<size_t>(n));
  }
  auto nl = line.find('\n');
  return nl == std::string::npos ? std::string() : line.substr(0, nl);
}

}  // namespace

std::string Ending::Describe() const {
  return exited ? "exited with status " + std::to_string(status)
                : "ended by signal " + std::to_string(status) + " (" + strsignal(status) + ")";
}

Session::Session(Options options) : options_(std::move(options)), root_(options_.root) {
  for (const std::string& dir : {Home(), ConfigHome(), DataHome() + "/applications", StateHome(), Home() + "/.cache",
                                 root_ + "/tmp", MarkerDir(), root_ + "/logs"})
    fs::create_directories(dir);
  fs::create_directories(RuntimeDir());
  fs::permissions(RuntimeDir(), fs::perms::owner_all, fs::perm_options::replace);
}

Session::~Session() { StopAll(); }

int Session::Scaled(int ms) const { return static_cast<int>(ms * std::max(1.0, options_.timeFactor)); }

bool Session::Fail(const std::string& message) {
  error_ = message;
  return false;
}

std::vector<std::string> Session::Environment() const {
  std::vector<std::string> env = {
      "PATH=" + Env("PATH"),
      "HOME=" + Home(),
      "USER=" + Env("USER"),
      "LOGNAME=" + Env("LOGNAME"),
      "LANG=C.UTF-8",
      "LC_ALL=C.UTF-8",
      "XDG_CONFIG_HOME=" + ConfigHome(),
      "XDG_DATA_HOME=" + DataHome(),
      "XDG_STATE_HOME=" + StateHome(),
      "XDG_CACHE_HOME=" + Home() + "/.cache",
      "XDG_RUNTIME_DIR=" + RuntimeDir(),
      "XDG_DATA_DIRS=" + (options_.dataDirs.empty() ? Env("XDG_DATA_DIRS") : options_.dataDirs),
      "XDG_CONFIG_DIRS=" + (options_.configDirs.empty() ? Env("XDG_CONFIG_DIRS") : options_.configDirs),
      "TMPDIR=" + root_ + "/tmp",
      "DISPLAY=" + display_,
      "QT_QPA_PLATFORM=xcb",
  };
  if (!busAddress_.empty()) env.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress_);
  // The sanitizers' settings, the suite's time factor and the version server the caller
  // chose reach the program as they are.
  for (const char* pass : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TALLOWFEN_SERVER",
                           "TALLOWFEN_TEST_TIME_FACTOR"})
    if (const char* v = std::getenv(pass)) env.push_back(std::string(pass) + "=" + v);
  for (const std::string& kv : options_.extraEnv) {
    // "NAME=value" sets the variable; "NAME" alone leaves it out.
    const size_t equals = kv.find('=');
    const std::string name = kv.substr(0, equals) + "=";
    env.erase(std::remove_if(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(name, 0) == 0; }),
              env.end());
    if (equals != std::string::npos) env.push_back(kv);
  }
  return env;
}

pid_t Session::Spawn(const std::vector<std::string>& argv, const std::string& logPath, int extraFd,
                     int extraFdTarget, int deathSignal, bool ordinaryFileRights) {
  std::vector<std::string> args = argv, env = Environment();
  std::vector<char*> cargs = CStrings(args), cenv = CStrings(env);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // A group of its own, so that it ends with everything it started; and it ends with us,
    // should this process be killed before it could clean up.
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, deathSignal);
    if (::getppid() != parent) ::_exit(127);
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (in < 0 || out < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    if (extraFd >= 0) ::dup2(extraFd, extraFdTarget);
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != extraFdTarget) ::close(fd);
    // Root keeps, across the exec, only the capabilities of its bounding set: without these
    // two, a file's modes hold for it as for its owner. An ordinary user has neither anyway.
    if (ordinaryFileRights && ::geteuid() == 0 &&
        (::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
         ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0))
      ::_exit(126);
    ::execvpe(cargs[0], cargs.data(), cenv.data());
    ::_exit(127);
  }
  if (pid > 0) ::setpgid(pid, pid);
  return pid;
}

void Session::EndChild(pid_t pid, int ms) {
  // A number already reaped may belong to anyone by now.
  if (pid <= 0 || !StillOurs(pid)) return;
  ::kill(-pid, SIGTERM);
  ::kill(pid, SIGTERM);
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end && GroupStillRuns(pid)) std::this_thread::sleep_for(kPoll);
  // Whatever is left of the group goes now, the process itself too.
  EndGroupAndReap(pid);
}

void Session::StopAll() {
  if (program_ > 0 && !programEnding_) {
    // A program left stopped would sleep through its SIGTERM.
    ::kill(program_, SIGCONT);
    EndChild(program_, Scaled(3000));
    program_ = -1;
  }
  for (auto& [pid, ending] : beside_)
    if (!EndingOf(pid)) EndChild(pid, Scaled(3000));
  beside_.clear();
  // The programs the program launched ended by themselves or are in its group; markers
  // never stay. The desktop goes last: window manager, bus, server.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) EndChild(it->pid, Scaled(2000));
  children_.clear();
}

bool Session::Start() {
  // The server tells its display number through a pipe once it accepts clients.
  int fds[2];
  if (::pipe(fds) != 0) return Fail("no pipe");
  const std::string screen =
      std::to_string(options_.screenWidth) + "x" + std::to_string(options_.screenHeight) + "x24";
  // Ended by SIGTERM should this process go first, so that it takes its lock file and
  // socket out of /tmp as it ends.
  pid_t xvfb = Spawn({"Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0", screen},
                     root_ + "/logs/xvfb.log", fds[1], 3, SIGTERM);
  ::close(fds[1]);
  if (xvfb <= 0) {
    ::close(fds[0]);
    return Fail("Xvfb could not be started");
  }
  children_.push_back({xvfb, "Xvfb"});
  const std::string number = ReadLine(fds[0], Scaled(20000));
  ::close(fds[0]);
  if (number.empty()) return Fail("Xvfb gave no display: " + ReadFile(root_ + "/logs/xvfb.log"));
  display_ = ":" + number;

  // A session bus of its own, for what the program asks the desktop.
  if (::pipe(fds) != 0) return Fail("no pipe");
  pid_t bus = Spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=3"},
                    root_ + "/logs/dbus.log", fds[1], 3);
  ::close(fds[1]);
  if (bus > 0) {
    children_.push_back({bus, "dbus-daemon"});
    busAddress_ = ReadLine(fds[0], Scaled(10000));
  }
  ::close(fds[0]);
  if (busAddress_.empty()) return Fail("no session bus: " + ReadFile(root_ + "/logs/dbus.log"));

  // The window manager, with its configuration and theme as the system ships them.
  {
    const Options saved = options_;
    options_.configDirs = "/etc/xdg";
    options_.dataDirs = "/usr/local/share:/usr/share";
    pid_t wm = Spawn({"openbox", "--sm-disable"}, root_ + "/logs/openbox.log");
    options_ = saved;
    if (wm <= 0) return Fail("openbox could not be started");
    children_.push_back({wm, "openbox"});
  }
  std::string out;
  if (!WaitUntil([&] { return Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, &out) == 0 &&
                              out.find("window id") != std::string::npos; },
                 20000))
    return Fail("openbox did not take the screen: " + ReadFile(root_ + "/logs/openbox.log"));
  return true;
}

// ---- The program -------------------------------------------------------------------

bool Session::StartProgram(const std::vector<std::string>& args) {
  if (program_ > 0 && ProgramRunning()) return Fail("the program runs already");
  ++programRuns_;
  WriteFile(root_ + "/logs/program.log", ReadFile(root_ + "/logs/program.log") + "---- run " +
                                             std::to_string(programRuns_) + "\n");
  programEnding_.reset();
  terminating_ = false;
  program_ = SpawnProgram(args);
  if (program_ <= 0) return Fail("the program could not be started");
  return true;
}

bool Session::ProgramRunning() { return program_ > 0 && !ProgramEnding(); }

std::optional<Ending> Session::ProgramEnding() {
  if (programEnding_ || program_ <= 0) return programEnding_;
  // What it left in its group (a program it started without a group of its own) goes too.
  if (HasEnded(program_)) programEnding_ = FromStatus(EndGroupAndReap(program_));
  return programEnding_;
}

std::optional<Ending> Session::Terminate(int ms) {
  if (program_ <= 0) return std::nullopt;
  terminating_ = true;
  if (!ProgramEnding()) ::kill(program_, SIGTERM);
  WaitUntil([&] { return ProgramEnding().has_value(); }, ms);
  return ProgramEnding();
}

std::optional<Ending> Session::RunProgramAgain(const std::vector<std::string>& args, int ms) {
  pid_t pid = SpawnProgram(args);
  if (pid <= 0) return std::nullopt;
  std::optional<Ending> ending;
  const auto end = Clock::now() + std::chrono::milliseconds(Scaled(ms));
  while (Clock::now() < end) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      ending = FromStatus(status);
      break;
    }
    std::this_thread::sleep_for(kPoll);
  }
  if (!ending) EndChild(pid, 1000);
  return ending;
}

std::string Session::ProgramLog() const { return ReadFile(root_ + "/logs/program.log"); }

bool Session::SignalProgram(int signal) { return program_ > 0 && !ProgramEnding() && ::kill(program_, signal) == 0; }

pid_t Session::SpawnProgram(const std::vector<std::string>& args) {
  std::vector<std::string> argv{options_.program};
  argv.insert(argv.end(), args.begin(), args.end());
  return Spawn(argv, root_ + "/logs/program.log", -1, -1, SIGKILL, options_.ordinaryFileRights);
}

pid_t Session::StartProgramBeside(const std::vector<std::string>& args) {
  const pid_t pid = SpawnProgram(args);
  if (pid > 0) beside_[pid] = std::nullopt;
  return pid > 0 ? pid : -1;
}

std::optional<Ending> Session::EndingOf(pid_t pid) {
  auto it = beside_.find(pid);
  if (it == beside_.end()) return std::nullopt;
  int status = 0;
  if (!it->second && ::waitpid(pid, &status, WNOHANG) == pid) it->second = FromStatus(status);
  return it->second;
}

bool Session::SignalBeside(pid_t pid, int signal) { return !EndingOf(pid) && ::kill(pid, signal) == 0; }

std::optional<Ending> Session::WaitForProgramEnd(int ms) {
  if (program_ <= 0) return std::nullopt;
  terminating_ = true;
  WaitUntil([&] { return ProgramEnding().has_value(); }, ms);
  return ProgramEnding();
}

bool Session::EndDisplay() {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->name != "Xvfb") continue;
    const pid_t pid = it->pid;
    ::kill(pid, SIGTERM);
    const auto end = Clock::now() + std::chrono::milliseconds(Scaled(10000));
    while (!HasEnded(pid) && Clock::now() < end) std::this_thread::sleep_for(kPoll);
    // Its group goes with it (and the server itself, had it not ended in time).
    EndGroupAndReap(pid);
    children_.erase(it);
    return true;
  }
  return Fail("no X server runs");
}

std::string Session::LogPath(const std::string& program) const { return root_ + "/logs/" + program + ".log"; }

bool Session::StartOther(const std::vector<std::string>& argv) {
  if (argv.empty()) return Fail("nothing to start");
  // A program started through env is logged under its own name.
  size_t program = 0;
  if (fs::path(argv[0]).filename() == "env")
    while (program + 1 < argv.size() &&
           (program == 0 || argv[program].find('=') != std::string::npos || argv[program][0] == '-'))
      program += (argv[program] == "-u") ? 2 : 1;
  const std::string name = fs::path(argv[program]).filename().string();
  const pid_t pid = Spawn(argv, LogPath(name));
  if (pid <= 0) return Fail(name + " could not be started");
  // Ended before the desktop it runs on (StopAll goes from the last started).
  children_.push_back({pid, name});
  return true;
}

int Session::Run(const std::vector<std::string>& argv, std::string* out, int ms) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  std::vector<std::string> args = argv, env = Environment();
  std::vector<char*> cargs = CStrings(args), cenv = CStrings(env);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    int in = ::open("/dev/null", O_RDONLY);
    int err = ::open((root_ + "/logs/tools.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ::dup2(in, 0);
    ::dup2(fds[1], 1);
    if (err >= 0) ::dup2(err, 2);
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    ::execvpe(cargs[0], cargs.data(), cenv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return -1;
  }
  std::string text;
  const auto end = Clock::now() + std::chrono::milliseconds(Scaled(ms));
  bool eof = false;
  while (!eof && Clock::now() < end) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) eof = true;
    else text.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  if (!eof) {
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
  }
  ::waitpid(pid, &status, 0);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---- Windows -----------------------------------------------------------------------

std::string Session::Xdotool(const std::vector<std::string>& args, bool* ok) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string out;
  const int rc = Run(argv, &out);
  if (ok) *ok = rc == 0;
  return out;
}

std::vector<WindowId> Session::VisibleWindows() {
  std::vector<WindowId> ids;
  std::istringstream in(Xdotool({"search", "--onlyvisible", "--classname", "."}));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) ids.push_back(std::stoul(line));
  return ids;
}

std::string Session::WindowName(WindowId id) {
  std::string name = Xdotool({"getwindowname", std::to_string(id)});
  while (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

std::optional<Rect> Session::Geometry(WindowId id) {
  bool ok = false;
  std::istringstream in(Xdotool({"getwindowgeometry", "--shell", std::to_string(id)}, &ok));
  if (!ok) return std::nullopt;
  std::map<std::string, int> v;
  for (std::string line; std::getline(in, line);) {
    auto eq = line.find('=');
    if (eq != std::string::npos) v[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
  }
  return Rect{v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]};
}

WindowId Session::ActiveWindow() {
  bool ok = false;
  std::string out = Xdotool({"getactivewindow"}, &ok);
  return ok ? std::strtoul(out.c_str(), nullptr, 10) : 0;
}

WindowId Session::WaitForWindow(const std::string& titleRegex, int ms) {
  error_.clear();
  const std::regex re(titleRegex);
  WindowId found = 0;
  WaitUntil([&] {
    for (WindowId id : VisibleWindows())
      if (std::regex_search(WindowName(id), re)) {
        found = id;
        return true;
      }
    return false;
  }, ms);
  if (!found && error_.empty())
    error_ = "no window titled /" + titleRegex + "/; " + DescribeWindows();
  return found;
}

WindowId Session::WaitForActive(const std::string& titleRegex, int ms) {
  error_.clear();
  const std::regex re(titleRegex);
  WindowId found = 0;
  WaitUntil([&] {
    WindowId id = ActiveWindow();
    if (id && std::regex_search(WindowName(id), re)) found = id;
    return found != 0;
  }, ms);
  if (!found && error_.empty())
    error_ = "no active window titled /" + titleRegex + "/; " + DescribeWindows();
  return found;
}

WindowId Session::WaitForAnyWindow(int ms) {
  std::string out;
  if (Run({"xdotool", "search", "--sync", "--onlyvisible", "--classname", "."}, &out, ms) != 0) return 0;
  return std::strtoul(out.c_str(), nullptr, 10);
}

bool Session::WaitForNoWindow(const std::string& titleRegex, int ms) {
  const std::regex re(titleRegex);
  return WaitUntil([&] {
    for (WindowId id : VisibleWindows())
      if (std::regex_search(WindowName(id), re)) return false;
    return true;
  }, ms);
}

std::string Session::DescribeWindows() {
  std::string text = "windows on screen:";
  const WindowId active = ActiveWindow();
  for (WindowId id : VisibleWindows()) {
    text += " \"" + WindowName(id) + "\"";
    if (id == active) text += " (active)";
  }
  return text;
}

std::string Session::Picture(WindowId id, std::optional<Rect> area) {
  std::vector<std::string> argv{"import", "-silent", "-window", std::to_string(id)};
  if (area)
    argv.insert(argv.end(), {"-crop", std::to_string(area->width) + "x" + std::to_string(area->height) + "+" +
                                          std::to_string(area->x) + "+" + std::to_string(area->y),
                             "+repage"});
  argv.insert(argv.end(), {"-depth", "8", "rgb:-"});
  std::string out;
  if (Run(argv, &out, 20000) != 0) return {};
  return out;
}

bool Session::ShowsSomething(WindowId id, Rect area, unsigned rgb) {
  const std::string pixels = Picture(id, area);
  const unsigned char want[3] = {static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                                 static_cast<unsigned char>(rgb)};
  for (size_t i = 0; i + 2 < pixels.size(); i += 3)
    if (static_cast<unsigned char>(pixels[i]) != want[0] || static_cast<unsigned char>(pixels[i + 1]) != want[1] ||
        static_cast<unsigned char>(pixels[i + 2]) != want[2])
      return true;
  return false;
}

bool Session::ShowsDetail(WindowId id, Rect area) {
  const std::string pixels = Picture(id, area);
  for (size_t i = 3; i + 2 < pixels.size(); i += 3)
    if (pixels.compare(i, 3, pixels, 0, 3) != 0) return true;
  return false;
}

bool Session::WaitForNewPicture(WindowId id, const std::string& before, int ms) {
  std::string last;
  return WaitUntil([&] {
    std::string now = Picture(id);
    const bool settled = !now.empty() && now != before && now == last;
    last = std::move(now);
    return settled;
  }, ms);
}

bool Session::Screenshot(const std::string& pngPath) {
  return Run({"import", "-window", "root", pngPath}, nullptr, 30000) == 0;
}

void Session::LearnMenuBarHeight(WindowId id, int contentHeight) {
  if (auto g = Geometry(id)) menuBarHeight_ = std::max(0, g->height - contentHeight);
}

// ---- Input ---------------------------------------------------------------------------

// A click at the place of the one before, sooner than the desktop's double-click time
// (Qt's 400 ms), is a double-click, whatever changed under the pointer between them: a user
// who means two clicks leaves a pause, and so does this.
void Session::KeepApartFromLastPress(WindowId id, int x, int y) {
  constexpr auto kApart = std::chrono::milliseconds(500);
  const bool samePlace = lastPress_.window == id && std::abs(lastPress_.x - x) < 8 && std::abs(lastPress_.y - y) < 8;
  const auto since = std::chrono::steady_clock::now() - lastPress_.at;
  if (samePlace && since < kApart) std::this_thread::sleep_for(kApart - since);
  lastPress_ = {id, x, y, std::chrono::steady_clock::now()};
}

bool Session::Click(WindowId id, int x, int y, int button) {
  KeepApartFromLastPress(id, x, y);
  bool ok = false;
  Xdotool({"mousemove", "--window", std::to_string(id), std::to_string(x), std::to_string(y),
           "click", std::to_string(button)},
          &ok);
  return ok;
}

bool Session::DoubleClick(WindowId id, int x, int y) {
  KeepApartFromLastPress(id, x, y);
  bool ok = false;
  Xdotool({"mousemove", "--window", std::to_string(id), std::to_string(x), std::to_string(y),
           "click", "--repeat", "2", "--delay", "60", "1"},
          &ok);
  return ok;
}

bool Session::Drag(WindowId from, int x1, int y1, WindowId to, int x2, int y2) {
  bool ok = false;
  Xdotool({"mousemove", "--window", std::to_string(from), std::to_string(x1), std::to_string(y1),
           "mousedown", "1"},
          &ok);
  if (!ok) return false;
  // A drag starts once the pointer has gone some way with the button down, and the target
  // follows the pointer's moves and must have answered one before the release counts:
  // the way there is walked in steps, as a hand moves, and the pointer lingers over the
  // target for a few small moves.
  for (int step = 1; step <= 4; ++step)
    Xdotool({"mousemove_relative", "--", std::to_string(3 * step), std::to_string(3 * step)});
  constexpr int kSteps = 12;
  for (int step = 1; step <= kSteps; ++step)
    Xdotool({"mousemove", "--window", std::to_string(to), std::to_string(x2 - (kSteps - step) * 8),
             std::to_string(y2 - (kSteps - step) * 3)});
  for (int wiggle = 0; wiggle < 6; ++wiggle)
    Xdotool({"mousemove", "--window", std::to_string(to), std::to_string(x2 + wiggle % 2), std::to_string(y2)});
  Xdotool({"mousemove", "--window", std::to_string(to), std::to_string(x2), std::to_string(y2), "mouseup", "1"},
          &ok);
  return ok;
}

bool Session::DragBy(WindowId id, int x, int y, int dx, int dy) {
  bool ok = false;
  Xdotool({"mousemove", "--window", std::to_string(id), std::to_string(x), std::to_string(y), "mousedown", "1"}, &ok);
  if (!ok) return false;
  constexpr int kSteps = 6;
  for (int step = 0; step < kSteps; ++step)
    Xdotool({"mousemove_relative", "--", std::to_string(dx / kSteps), std::to_string(dy / kSteps)});
  Xdotool({"mousemove_relative", "--", std::to_string(dx % kSteps), std::to_string(dy % kSteps), "mouseup", "1"},
          &ok);
  return ok;
}

bool Session::Keys(const std::vector<std::string>& keys) {
  std::vector<std::string> args{"key", "--clearmodifiers", "--delay", "40"};
  args.insert(args.end(), keys.begin(), keys.end());
  bool ok = false;
  Xdotool(args, &ok);
  return ok;
}

bool Session::Type(const std::string& text) {
  bool ok = false;
  Xdotool({"type", "--delay", "25", "--", text}, &ok);
  return ok;
}

bool Session::ParkPointer() {
  bool ok = false;
  Xdotool({"mousemove", std::to_string(options_.screenWidth - 1), std::to_string(options_.screenHeight - 1)}, &ok);
  return ok;
}

// ---- Files and programs of the desktop -------------------------------------------------

std::string Session::MarkerProgram(const std::string& name) {
  const std::string path = root_ + "/bin/" + name;
  const std::string dir = MarkerDir() + "/" + name;
  fs::create_directories(dir);
  // Each start writes its own file, complete before it gets its final name.
  WriteFile(path,
            "#!/bin/sh\n"
            "f='" + dir + "'/$(date +%s%N).$$\n"
            ": > \"$f.part\"\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$f.part\"; done\n"
            "mv \"$f.part\" \"$f.run\"\n",
            fs::perms::owner_all);
  return path;
}

std::string Session::MarkerApplication(const std::string& id, const std::string& name, const std::string& execArgs,
                                       const std::string& mimeTypes) {
  const std::string program = MarkerProgram(id);
  const std::string path = DataHome() + "/applications/" + id + ".desktop";
  WriteFile(path, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + program + " " + execArgs +
                      "\nTerminal=false\n" + (mimeTypes.empty() ? "" : "MimeType=" + mimeTypes + "\n"));
  return path;
}

void Session::SetDefaultBrowser(const std::string& id, const std::vector<std::string>& otherTypes) {
  std::vector<std::string> types{"x-scheme-handler/http", "x-scheme-handler/https", "text/html"};
  types.insert(types.end(), otherTypes.begin(), otherTypes.end());
  std::string text = "[Default Applications]\n";
  for (const std::string& type : types) text += type + "=" + id + ".desktop\n";
  WriteFile(ConfigHome() + "/mimeapps.list", text);
}

std::vector<std::vector<std::string>> Session::MarkerRuns(const std::string& name) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(MarkerDir() + "/" + name, ec))
    if (e.path().extension() == ".run") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  std::vector<std::vector<std::string>> runs;
  for (const auto& f : files) {
    std::vector<std::string> args;
    std::istringstream in(ReadFile(f));
    for (std::string line; std::getline(in, line);) args.push_back(line);
    runs.push_back(args);
  }
  return runs;
}

bool Session::WaitUntil(const std::function<bool()>& done, int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(Scaled(ms));
  for (;;) {
    if (done()) return true;
    if (program_ > 0 && !terminating_ && ProgramEnding()) {
      error_ = "the program ended unasked (" + ProgramEnding()->Describe() + ")";
      return false;
    }
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

bool Session::Stays(const std::function<bool()>& state, int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(Scaled(ms));
  while (Clock::now() < end) {
    if (!state()) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return state();
}

}  // namespace journey
