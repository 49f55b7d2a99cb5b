#pragma once
// The one rule that tells which launcher entries run: an entry and a process match when
// they come to the same program, named by its canonical path (links and relative names
// resolved). Both sides look through what stands in front of the real program:
//   - "env VAR=x prog" runs prog;
//   - an interpreter running a script (python3 /opt/tool/main.py) runs the script;
//   - an AppImage's process runs from a temporary mount, and counts as the AppImage file
//     its runtime names in the APPIMAGE variable.
// Display names never take part: two programs of one name at two places stay apart.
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

}  // namespace RunningPrograms
