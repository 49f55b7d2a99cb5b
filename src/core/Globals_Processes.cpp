/*
 * Finds running programs by a creator text and shows, hides or raises their windows.
 * GetProcessByCreatorMBS turns the text into a process through Matches and Runs;
 * BringProcessForward and ShowProcess start with that lookup and do nothing when it finds no
 * process. This program's own windows are handled through its application object, those of others
 * through the window manager. IsDesirableProcess goes the other way, from a process to the kept
 * set of programs that desktop entries start.
 */
#include "core/Globals_Processes.h"

#include "platform/WindowManager.h"

#include <chrono>
#include <set>
#include <string_view>
#include <vector>

#include "core/Guard.h"
#include "core/ScriptBridge.h"
#include "platform/Application.h"
#include "platform/DesktopEntry.h"
#include "platform/LaunchServices.h"
#include "platform/Text.h"

namespace {

const char kOwnCreator[] = "Ctlf";
const char kFinderCreator[] = "MACS";

std::string BaseName(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The program a desktop entry starts, by its file name; empty when its Exec line is
// unusable. "env VAR=x prog" starts prog.
std::string ProgramOf(const platform::DesktopEntry& entry) {
  const auto argv = entry.Command();
  size_t i = 0;
  // For "env LANG=C /usr/bin/tool -x" the index moves past "env" and "LANG=C" and the result is
  // "tool". A line that ends after the assignments gives an empty text.
  if (i < argv.size() && BaseName(argv[i]) == "env") {
    ++i;
    while (i < argv.size() && argv[i].find('=') != std::string::npos) ++i;
  }
  return i < argv.size() ? BaseName(argv[i]) : std::string();
}

// Whether `process` runs the program named `program` (a file name): its executable, or,
// for a script, the script its interpreter runs.
bool Runs(const platform::ProcessInfo& process, const std::string& program) {
  // A process whose executable is unknown has an empty base name, which would otherwise equal an
  // empty program.
  if (program.empty()) return false;
  if (platform::TextEquals(BaseName(process.Executable), program)) return true;
  const auto& argv = process.CommandLine;
  if (!argv.empty() && platform::TextEquals(BaseName(argv[0]), program)) return true;
  // For "python3 /usr/bin/tool" the executable is the interpreter, and the script is the second
  // argument.
  return argv.size() > 1 && platform::TextEquals(BaseName(argv[1]), program);
}

// Reads the creator in one of three forms. An absolute path must equal the executable's path
// exactly, case included; a text ending in ".desktop" is loaded as an entry and stands for the
// program it starts; anything else is taken as a program's file name. The suffix is tested in the
// first condition too, because an entry's path also begins with a slash.
bool Matches(const platform::ProcessInfo& process, const std::string& creator) {
  if (!creator.empty() && creator.front() == '/' && !EndsWith(creator, ".desktop"))
    return process.Executable == creator;
  if (EndsWith(creator, ".desktop")) {
    const auto entry = platform::DesktopEntry::Load(creator);
    return entry && Runs(process, ProgramOf(*entry));
  }
  return Runs(process, creator);
}

// The programs of the desktop entries shown in menus. Reading every entry for every
// process would make the launcher's refresh crawl, so the set is kept for a few seconds.
const std::set<std::string>& ApplicationPrograms() {
  using Clock = std::chrono::steady_clock;
  // Callers get a reference to this one set, and a later call may refill it, so it should not be
  // held on to. A newly installed application can go unnoticed for up to five seconds.
  static std::set<std::string> programs;
  static Clock::time_point madeAt;
  static bool made = false;
  if (!made || Clock::now() - madeAt > std::chrono::seconds(5)) {
    programs.clear();
    for (const auto& entry : platform::LaunchServices::AllApplications()) {
      const auto program = ProgramOf(entry);
      // Stored in lower case because IsDesirableProcess looks names up in lower case.
      if (!program.empty()) programs.insert(platform::Lowercase(program));
    }
    madeAt = Clock::now();
    made = true;
  }
  return programs;
}

bool IsOwnProcess(const platform::ProcessInfo& p) { return p.Pid == platform::ProcessList::Self().Pid; }

}  // namespace

namespace Globals {

std::optional<platform::ProcessInfo> GetProcessByCreatorMBS(const std::string& creator) {
  // This program is found without a list, so the cost of a process snapshot is spared.
  if (platform::TextEquals(creator, kOwnCreator)) return GetProcessByCreatorMBS(creator, {});
  return GetProcessByCreatorMBS(creator, platform::ProcessList::Snapshot());
}

std::optional<platform::ProcessInfo> GetProcessByCreatorMBS(const std::string& creator,
                                                            const std::vector<platform::ProcessInfo>& processes) {
  return Guarded("Globals.GetProcessByCreatorMBS", [&]() -> std::optional<platform::ProcessInfo> {
    if (platform::TextEquals(creator, kOwnCreator)) return platform::ProcessList::Self();
    std::string wanted = creator;
    if (platform::TextEquals(creator, kFinderCreator)) {
      // The Finder's code stands for whatever program opens folders by default. When there is
      // none, the search ends here.
      wanted = FileManagerProgram();
      if (wanted.empty()) return std::nullopt;
    }
    // The first match in list order is returned, even when several processes run the same program.
    for (const auto& process : processes)
      if (Matches(process, wanted)) return process;
    return std::nullopt;
  });
}

std::string FileManagerProgram() {
  const auto handler = platform::LaunchServices::DefaultFor("inode/directory");
  return handler ? ProgramOf(*handler) : std::string();
}

void BringProcessForward(const std::string& creator, int32_t options) {
  (void)options;
  Guarded("Globals.BringProcessForward", [&] {
    const auto process = GetProcessByCreatorMBS(creator);
    if (!process) return;
    // Our own windows we raise ourselves; another program's we ask the window manager for.
    if (IsOwnProcess(*process)) ActivateTLF("Tallowfen");
    else platform::WindowManager::ActivateWindowsOf(process->Pid);
  });
}

void ShowProcess(bool show, const std::string& creator) {
  Guarded("Globals.ShowProcess", [&] {
    const auto process = GetProcessByCreatorMBS(creator);
    if (!process) return;
    if (show) {
      // Looks the process up a second time by the same creator, so one that has ended meanwhile is
      // simply not raised.
      BringProcessForward(creator, 0);
      return;
    }
    auto* app = platform::Application::Instance();
    // Another program's windows are minimized, while this program hides as a whole, and only if it
    // is not hidden already.
    if (!IsOwnProcess(*process)) platform::WindowManager::MinimizeWindowsOf(process->Pid);
    else if (app && !app->Hidden()) app->Hide();
  });
}

bool IsDesirableProcess(const platform::ProcessInfo& process) {
  return Guarded("Globals.IsDesirableProcess", [&] {
    if (process.Executable.empty()) return false;  // nothing to match it with
    const auto& programs = ApplicationPrograms();
    // Checks the same three places as Runs: the executable, then the first two arguments, so that
    // scripts are recognized as well.
    auto known = [&](const std::string& path) { return programs.count(platform::Lowercase(BaseName(path))) > 0; };
    if (known(process.Executable)) return true;
    const auto& argv = process.CommandLine;
    return (!argv.empty() && known(argv[0])) || (argv.size() > 1 && known(argv[1]));
  });
}

}  // namespace Globals
