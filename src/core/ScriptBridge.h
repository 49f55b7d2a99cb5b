#pragma once
// The four system operations that the program hands to the desktop: whether a volume
// can be ejected, bringing this application forward, emptying the Trash and running a
// system tool with administrator rights. They raise whatever the layer below raises;
// failures they can see come back in their results.
#include <string>
#include <vector>

// "true" when the drive behind the volume mounted at `mountPoint` can be ejected or
// removed, "false" otherwise. The volume is named by its mount point, never by its
// display name: two volumes may share a name, and a name is never turned into a
// command.
std::string IsEjectable(const std::string& mountPoint);

// Brings the application called `appName` forward. Only this application can be
// brought forward this way; any other name does nothing.
void ActivateTLF(const std::string& appName);

// Empties the desktop's Trash: the home trash and this user's trash on every mounted
// volume. False, with `error` naming what would not go, when something stayed.
bool EmptyTrash(std::string* error = nullptr);

// Runs `tool` (an absolute path) with `args` as administrator. The answer is "failed"
// when the tool did not run, was not authorised or ended with a non-zero status;
// otherwise it is what the tool wrote to its standard output.
std::string AuthShellCmd(const std::string& tool, const std::vector<std::string>& args);
