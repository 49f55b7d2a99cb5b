#pragma once
// Other running applications: finding one, bringing it forward or hiding it, and telling
// an ordinary application (one the user started from a menu, with windows of its own)
// from helpers and background programs.
//
// A process is named by a code, as the rest of the program names applications:
//   "Ctlf"  this application;
//   "MACS"  the file manager, that is the desktop's default handler of folders;
//   anything else is an executable: an absolute path, a desktop entry (".desktop") or a
//   bare program name.
// Codes and program names compare without regard to letter case; paths exactly.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ProcessList.h"

namespace Globals {

// The first running process of this user that `creator` names, or nothing.
std::optional<platform::ProcessInfo> GetProcessByCreatorMBS(const std::string& creator);
// The same among `processes`, a list read before.
std::optional<platform::ProcessInfo> GetProcessByCreatorMBS(const std::string& creator,
                                                            const std::vector<platform::ProcessInfo>& processes);

// The file name of the program that the desktop's default handler of folders runs, as
// "MACS" names it; "" when there is none.
std::string FileManagerProgram();

// Brings the process that `creator` names to the front; nothing when none runs.
// `options` is kept for the callers' sake and has no effect.
void BringProcessForward(const std::string& creator, int32_t options);

// Brings the process forward (show) or hides its windows; nothing when none runs.
void ShowProcess(bool show, const std::string& creator);

// Whether `process` is an ordinary application: its program is the one a desktop entry
// shown in menus starts. Helpers, daemons and command-line tools are not.
bool IsDesirableProcess(const platform::ProcessInfo& process);

}  // namespace Globals
