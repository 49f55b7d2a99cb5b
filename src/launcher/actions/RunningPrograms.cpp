#include "launcher/actions/RunningPrograms.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/DesktopEntry.h"
#include "platform/LaunchServices.h"

namespace fs = std::filesystem;

namespace RunningPrograms {

namespace {

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A bare program name as the desktop's launcher finds it: the first folder of PATH that
// holds it.
std::string InSearchPath(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return Canonical(name);
  const char* path = std::getenv("PATH");
  std::istringstream in(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
  std::string dir;
  while (std::getline(in, dir, ':')) {
    if (dir.empty()) continue;
    std::string found = Canonical(dir + "/" + name);
    if (!found.empty() && !fs::is_directory(found)) return found;
  }
  return {};
}

// Steps over "env" and its settings and options; the index of the real program.
size_t SkipEnv(const std::vector<std::string>& argv, size_t i) {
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
  for (++i; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (a == "-c" || a == "-e" || a == "-m") return argv.size();  // code, not a file
    if (!a.empty() && a[0] == '-') continue;
    return i;
  }
  return argv.size();
}

std::string AppImageOf(int32_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  if (!in) return {};
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t pos = 0;
  while (pos < all.size()) {
    size_t end = all.find('\0', pos);
    if (end == std::string::npos) end = all.size();
    if (all.compare(pos, 9, "APPIMAGE=") == 0) return Canonical(all.substr(pos + 9, end - pos - 9));
    pos = end + 1;
  }
  return {};
}

}  // namespace

std::string Canonical(const std::string& path) {
  if (path.empty()) return {};
  std::error_code ec;
  fs::path p = fs::canonical(path, ec);
  return ec ? std::string() : p.string();
}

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

std::vector<std::string> ProgramsOf(const platform::ProcessInfo& process) {
  std::vector<std::string> out;
  auto add = [&](const std::string& p) {
    if (!p.empty()) out.push_back(p);
  };
  add(Canonical(process.Executable));
  const auto& argv = process.CommandLine;
  if (IsInterpreter(process.Executable) && !argv.empty()) {
    size_t i = ScriptIndex(argv, 0);
    if (i < argv.size() && argv[i].find('/') != std::string::npos) add(Canonical(argv[i]));
  }
  if (process.Executable.rfind("/tmp/.mount_", 0) == 0 || process.Executable.find("/.mount_") != std::string::npos)
    add(AppImageOf(process.Pid));
  return out;
}

std::string ProgramOfFile(const std::string& path) {
  if (path.empty()) return {};
  std::error_code ec;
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
      if (s < argv.size() && argv[s].find('/') != std::string::npos && argv[s][0] != '%') {
        std::string script = Canonical(argv[s]);
        if (!script.empty()) return script;
      }
    }
    return program;
  }
  return Canonical(path);
}

}  // namespace RunningPrograms
