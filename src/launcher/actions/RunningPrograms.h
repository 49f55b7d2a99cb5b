#pragma once
// The one rule that tells which launcher entries run: an entry and a process match when
// they come to the same program, named by its canonical path (links and relative names
// resolved). Both sides look through what stands in front of the real program:
//   - "env VAR=x prog" runs prog;
//   - an interpreter running a script (python3 /opt/tool/main.py) runs the script;
//   - an AppImage's process runs from a temporary mount, and counts as the AppImage file
//     its runtime names in the APPIMAGE variable.
// Display names never take part: two programs of one name at two places stay apart.
//
// Which entry a process belongs to goes further, since two entries may run one program
// with different arguments (two browser profiles, "xterm -e a" and "xterm -e b"): a
// process started by the launcher belongs to the entry that started it; one started by a
// desktop launcher from a desktop entry, to that entry; any other, to the entries whose
// Exec line it runs, program and arguments. What cannot be told belongs to no entry, so
// the entry is launched rather than refused.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/ProcessList.h"

namespace RunningPrograms {

// The canonical path of `path` (resolving links); "" when it does not exist.
std::string Canonical(const std::string& path);

// Every program the process counts as (its executable; the script an interpreter runs;
// the AppImage it came from), canonical.
std::vector<std::string> ProgramsOf(const platform::ProcessInfo& process);

// The program that launching the file at `path` runs, canonical: a desktop entry's Exec
// program (found in PATH), an AppDir's AppRun, an executable file itself; "" when none.
std::string ProgramOfFile(const std::string& path);

// Whether `name` (a file name) is a script interpreter.
bool IsInterpreter(const std::string& name);

// What a process tells of what it runs and where it came from; read on any thread.
struct ProcessTraits {
  int32_t Pid = 0;
  std::vector<std::string> Programs;   // as ProgramsOf
  std::vector<std::string> Arguments;  // after the program (after the script, for an interpreter)
  std::string DesktopFile;             // the entry a desktop launcher started it from, canonical
};
// The environment is read only where nothing else tells: for an AppImage's process, and,
// with `programs` given, for a process that runs one of them (the desktop launcher's note
// then tells which of the entries that run it started it).
ProcessTraits TraitsOf(const platform::ProcessInfo& process, const std::set<std::string>* programs = nullptr);

// What launching the file at `path` runs; read on any thread.
struct EntryCommand {
  std::string File;                    // the entry's file, canonical
  std::string Program;                 // as ProgramOfFile
  std::vector<std::string> Arguments;  // a desktop entry's own Exec arguments, up to its first field code
  bool Script = false;                 // Program is a script, so its process is an interpreter's
};
EntryCommand CommandOf(const std::string& path);

// The processes the launcher can learn anything from, told by their executable alone, so
// that no other process needs to be read: those that run an entry's program, an
// interpreter when some entry's program is a script, an AppImage's runtime, the file
// manager (known by its file name), and those the launcher started.
struct Interest {
  std::set<std::string> Programs;  // canonical
  bool Scripts = false;
  std::string FileManager;         // a file name, lower case; "" for none
  bool operator==(const Interest&) const = default;
};
// Whether process `pid`, whose executable is `executable`, is one of them; any thread.
bool Wants(const Interest& interest, int32_t pid, const std::string& executable);

// The launcher started process `pid` from the file at `path`.
void RecordLaunch(int64_t pid, const std::string& path);
// Whether `process` belongs to the entry that runs `entry`. GUI thread only.
bool Belongs(const ProcessTraits& process, const EntryCommand& entry);
// A quick first look, without reading the process's environment: false when it cannot
// belong to the entry (not started by us from it, and running another program).
bool MayBelong(const platform::ProcessInfo& process, const EntryCommand& entry);

}  // namespace RunningPrograms
