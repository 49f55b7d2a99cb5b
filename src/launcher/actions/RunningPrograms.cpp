/*
 * Works out which launcher entries running processes belong to. One side reduces a process to its
 * programs, arguments and launch note (TraitsOf), the other reduces an entry's file to the command
 * it runs (CommandOf), and Belongs compares the two. Both sides pass paths through Canonical and
 * find scripts with ScriptIndex, so their results can be compared as plain strings. Wants and
 * MayBelong are cheaper tests that read no environment. The one shared state is the table of
 * launches, filled by RecordLaunch and read under a mutex.
 */
#include "launcher/actions/RunningPrograms.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

#include "platform/DesktopEntry.h"
#include "platform/LaunchServices.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace RunningPrograms {

namespace {

// "/usr/bin/env" gives "env"; a name without a slash comes back whole.
std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The length test comes first, since the unsigned subtraction would wrap for a tail longer than
// the text.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A bare program name as the desktop's launcher finds it: the first folder of PATH that
// holds it.
std::string InSearchPath(const std::string& name) {
  if (name.empty()) return {};
  // A name with a slash is a path already and is not looked up in PATH.
  if (name.find('/') != std::string::npos) return Canonical(name);
  const char* path = std::getenv("PATH");
  // An unset or empty PATH falls back to the usual system folders.
  std::istringstream in(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
  std::string dir;
  while (std::getline(in, dir, ':')) {
    if (dir.empty()) continue;
    std::string found = Canonical(dir + "/" + name);
    // A folder that bears the program's name is passed over and the search goes on.
    if (!found.empty() && !fs::is_directory(found)) return found;
  }
  return {};
}

// Steps over "env" and its settings and options; the index of the real program.
size_t SkipEnv(const std::vector<std::string>& argv, size_t i) {
  // For {"env", "A=1", "prog"} and i = 0 the result is 2. It can equal argv.size() when nothing
  // follows the settings, so callers check it before indexing.
  if (i < argv.size() && BaseName(argv[i]) == "env") {
    ++i;
    while (i < argv.size() && (argv[i].find('=') != std::string::npos || (!argv[i].empty() && argv[i][0] == '-')))
      ++i;
  }
  return i;
}

// For an interpreter at argv[i], the index of the script it runs (past its options), or
// argv.size() for none.
size_t ScriptIndex(const std::vector<std::string>& argv, size_t i) {
  // {"python3", "-u", "/opt/t.py"} with i = 0 skips the option and gives 2.
  for (++i; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (a == "-c" || a == "-e" || a == "-m") return argv.size();  // code, not a file
    if (!a.empty() && a[0] == '-') continue;
    return i;
  }
  return argv.size();
}

// The values of the variables `names` in the environment a process started with, in the
// same order ("" for one not set).
std::vector<std::string> EnvironmentOf(int32_t pid, const std::vector<std::string>& names) {
  std::vector<std::string> values(names.size());
  // On Linux this file holds NAME=value records, each ended by a zero byte. When it cannot be
  // opened, as for a process that has ended, every value stays "".
  std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  if (!in) return values;
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t pos = 0;
  while (pos < all.size()) {
    size_t end = all.find('\0', pos);
    if (end == std::string::npos) end = all.size();
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string& n = names[i];
      // The record must be longer than the name, which keeps the look at the next character inside
      // it. Requiring '=' there stops a name from matching a longer one that begins the same:
      // APPIMAGE does not match APPIMAGE_X=1.
      if (end - pos > n.size() && all.compare(pos, n.size(), n) == 0 && all[pos + n.size()] == '=')
        values[i] = all.substr(pos + n.size() + 1, end - pos - n.size() - 1);
    }
    pos = end + 1;
  }
  return values;
}

std::string AppImageOf(int32_t pid) { return Canonical(EnvironmentOf(pid, {"APPIMAGE"})[0]); }

// Whether an Exec argument holds a field code (%f, %U, ...), where the launch puts files.
bool HasFieldCode(const std::string& arg) {
  for (size_t i = 0; i + 1 < arg.size(); ++i)
    if (arg[i] == '%') {
      // "%%" is a literal percent sign, so both characters are stepped over; otherwise the second
      // one in "%%f" would be read as the start of a field code.
      if (arg[i + 1] != '%') return true;
      ++i;
    }
  return false;
}

// The processes the launcher started, with the file each was started from. Written on the
// GUI thread; a watch's worker asks whether a process is among them.
std::mutex& LaunchesLock() {
  static std::mutex lock;
  return lock;
}
// Callers hold LaunchesLock while they use the returned reference.
std::map<int64_t, std::string>& Launches() {
  static std::map<int64_t, std::string> launches;
  return launches;
}

// The file the launcher started `pid` from, or nothing.
std::optional<std::string> LaunchedFrom(int64_t pid) {
  // The path is copied out under the lock, so the caller's result does not depend on later changes
  // to the table.
  std::lock_guard<std::mutex> hold(LaunchesLock());
  auto it = Launches().find(pid);
  if (it == Launches().end()) return std::nullopt;
  return it->second;
}

// Matches an executable such as "/tmp/.mount_abc/usr/bin/tool", and a ".mount_" folder elsewhere
// for runtimes that mount outside /tmp.
bool IsAppImageMount(const std::string& executable) {
  return executable.rfind("/tmp/.mount_", 0) == 0 || executable.find("/.mount_") != std::string::npos;
}

}  // namespace

std::string Canonical(const std::string& path) {
  if (path.empty()) return {};
  std::error_code ec;
  // The error_code form reports a missing file or a loop of links through ec instead of throwing.
  fs::path p = fs::canonical(path, ec);
  return ec ? std::string() : p.string();
}

// Trailing digits and dots are dropped before the comparison, so "lua5.4" counts as "lua". A name
// made only of them becomes empty and matches nothing.
bool IsInterpreter(const std::string& name) {
  static const char* const kinds[] = {"python", "perl", "ruby", "node", "nodejs", "bash", "sh",
                                      "dash", "zsh", "ksh", "lua", "php", "tclsh", "wish", "gjs", "java"};
  std::string base = BaseName(name);
  // python3.11 is python
  while (!base.empty() && (std::isdigit(static_cast<unsigned char>(base.back())) || base.back() == '.'))
    base.pop_back();
  for (const char* k : kinds)
    if (base == k) return true;
  return false;
}

// The interpreter stays in the list beside its script: python3 running /opt/tool/main.py yields
// both paths, so an entry for either one can match.
std::vector<std::string> ProgramsOf(const platform::ProcessInfo& process) {
  std::vector<std::string> out;
  auto add = [&](const std::string& p) {
    if (!p.empty()) out.push_back(p);
  };
  add(Canonical(process.Executable));
  const auto& argv = process.CommandLine;
  if (IsInterpreter(process.Executable) && !argv.empty()) {
    // A script given by bare name is left out, because it depends on the process's working folder,
    // which is not looked up here.
    size_t i = ScriptIndex(argv, 0);
    if (i < argv.size() && argv[i].find('/') != std::string::npos) add(Canonical(argv[i]));
  }
  if (IsAppImageMount(process.Executable)) add(AppImageOf(process.Pid));
  return out;
}

std::string ProgramOfFile(const std::string& path) {
  if (path.empty()) return {};
  std::error_code ec;
  // The folder test comes before the suffix test, so a folder whose name ends in ".desktop" is
  // still treated as an AppDir.
  if (fs::is_directory(path, ec)) return Canonical(path + "/AppRun");
  if (EndsWith(path, ".desktop")) {
    auto entry = platform::DesktopEntry::Load(path);
    if (!entry) return {};
    std::vector<std::string> argv;
    if (!platform::DesktopEntry::SplitExec(entry->Exec(), argv) || argv.empty()) return {};
    size_t i = SkipEnv(argv, 0);
    if (i >= argv.size()) return {};
    const std::string program = InSearchPath(argv[i]);
    if (IsInterpreter(program)) {
      size_t s = ScriptIndex(argv, i);
      // An argument starting with '%' is a field code, not a script. If no existing script is
      // found, the interpreter itself is the answer.
      if (s < argv.size() && argv[s].find('/') != std::string::npos && argv[s][0] != '%') {
        std::string script = Canonical(argv[s]);
        if (!script.empty()) return script;
      }
    }
    return program;
  }
  return Canonical(path);
}

ProcessTraits TraitsOf(const platform::ProcessInfo& process, const std::set<std::string>* programs) {
  ProcessTraits t;
  t.Pid = process.Pid;
  t.Programs = ProgramsOf(process);
  const auto& argv = process.CommandLine;
  // argv[0] is the program, so its arguments start at 1. For {"python3", "-u", "/opt/t.py", "--x"}
  // the script is at 2 and only "--x" is kept; with "-c" there is no script and the start stays at
  // 1.
  size_t first = 1;
  if (IsInterpreter(process.Executable) && !argv.empty()) {
    const size_t script = ScriptIndex(argv, 0);
    if (script < argv.size()) first = script + 1;
  }
  if (first < argv.size()) t.Arguments.assign(argv.begin() + static_cast<std::ptrdiff_t>(first), argv.end());
  // A desktop launcher's note of the entry; inherited by the programs that one starts,
  // which the process id in the second variable tells apart. It can only decide between
  // entries that run the process's program.
  if (programs && std::none_of(t.Programs.begin(), t.Programs.end(),
                               [&](const std::string& p) { return programs->count(p) != 0; }))
    return t;
  const auto env = EnvironmentOf(process.Pid, {"GIO_LAUNCHED_DESKTOP_FILE", "GIO_LAUNCHED_DESKTOP_FILE_PID"});
  // A child inherits both variables, but the noted id is then its ancestor's and differs from its
  // own, so the note is ignored.
  if (!env[0].empty() && env[1] == std::to_string(process.Pid)) t.DesktopFile = Canonical(env[0]);
  return t;
}

EntryCommand CommandOf(const std::string& path) {
  EntryCommand c;
  c.File = Canonical(path);
  c.Program = ProgramOfFile(path);
  c.Script = platform::ProcessList::IsScript(c.Program);
  // Other files carry no arguments of their own, and Belongs then accepts the program with
  // whatever arguments it runs.
  if (!EndsWith(path, ".desktop")) return c;
  auto entry = platform::DesktopEntry::Load(path);
  std::vector<std::string> argv;
  if (!entry || !platform::DesktopEntry::SplitExec(entry->Exec(), argv)) return c;
  size_t i = SkipEnv(argv, 0);
  if (i >= argv.size()) return c;
  size_t first = i + 1;
  if (IsInterpreter(InSearchPath(argv[i]))) {
    const size_t script = ScriptIndex(argv, i);
    if (script < argv.size() && argv[script].find('/') != std::string::npos && !HasFieldCode(argv[script]))
      first = script + 1;
  }
  // What follows a field code is dropped, since the number of files put there varies: "prog --tab
  // %U --x" keeps only "--tab". "%%" becomes "%", as the process will see it.
  for (size_t j = first; j < argv.size() && !HasFieldCode(argv[j]); ++j)
    c.Arguments.push_back(platform::ReplaceAll(argv[j], "%%", "%"));
  return c;
}

void RecordLaunch(int64_t pid, const std::string& path) {
  if (pid <= 0) return;
  // The path is resolved before the lock is taken, so file access does not hold up other threads.
  // A reused process id simply overwrites its older record.
  const std::string file = Canonical(path);
  std::lock_guard<std::mutex> hold(LaunchesLock());
  Launches()[pid] = file;
}

bool Wants(const Interest& interest, int32_t pid, const std::string& executable) {
  // An empty executable name skips these tests and leaves only the table of launches to decide.
  if (!executable.empty()) {
    if (interest.Programs.count(executable) || IsAppImageMount(executable)) return true;
    if (interest.Scripts && IsInterpreter(executable)) return true;
    if (!interest.FileManager.empty() && platform::Lowercase(BaseName(executable)) == interest.FileManager)
      return true;
  }
  return LaunchedFrom(pid).has_value();
}

bool Belongs(const ProcessTraits& process, const EntryCommand& entry) {
  // The strongest evidence decides alone: a recorded launch, then the desktop launcher's note,
  // then the command line. A file that could not be resolved is "", and the emptiness test keeps
  // two such files from matching each other.
  if (const auto launched = LaunchedFrom(process.Pid)) return !entry.File.empty() && *launched == entry.File;
  if (!process.DesktopFile.empty()) return process.DesktopFile == entry.File;
  if (entry.Program.empty()) return false;
  if (std::find(process.Programs.begin(), process.Programs.end(), entry.Program) == process.Programs.end()) return false;
  // The entry's arguments must be the beginning of the process's: {"-P", "work"} matches {"-P",
  // "work", "a.html"}. The size test has to come first, because std::equal reads as many process
  // arguments as the entry has.
  return entry.Arguments.size() <= process.Arguments.size() &&
         std::equal(entry.Arguments.begin(), entry.Arguments.end(), process.Arguments.begin());
}

bool MayBelong(const platform::ProcessInfo& process, const EntryCommand& entry) {
  // True here even when the process was started from another entry; Belongs compares the files and
  // settles it.
  if (LaunchedFrom(process.Pid)) return true;
  const auto programs = ProgramsOf(process);
  return !entry.Program.empty() && std::find(programs.begin(), programs.end(), entry.Program) != programs.end();
}

}  // namespace RunningPrograms
