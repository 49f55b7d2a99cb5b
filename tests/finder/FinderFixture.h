#pragma once
// The fixture tree of the finder's tests, and helpers to wait for the GUI thread and to
// run a piece of a test in a child process (as an unprivileged user when the tests run as
// root, or under a file-size limit).
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace finderfixture {

// Builds below a new temporary folder and returns its path:
//   Alpha/            folder
//     Inner/deep.TXT
//     readme.txt
//   Locked/           mode 000, holding secret.txt
//   README, ReadMe, Report.txt, notes.txt, readme.txt
//   Tool.app/Contents/Info.plist   (a package)
//   loop -> loop2, loop2 -> loop   (a link loop)
//   up -> .                        (a link back to the tree's top)
//   "new\nline.txt"
// notes.txt was modified on 15 March 2020 at 23:59 local time, Report.txt on 1 June 2021
// at 12:00; everything else now.
std::string MakeTree(const std::string& hint);

// Relative paths ('/'-joined) below `root` of absolute `paths`.
std::vector<std::string> Relative(const std::string& root, const std::vector<std::string>& paths);

// Runs the event loop until `done` holds or `ms` milliseconds have passed; returns `done()`.
bool WaitFor(const std::function<bool()>& done, int ms = 20000);

// Runs `body` in a forked child and returns what it wrote to its pipe and its exit code
// (-1 when it died of a signal). With `dropPrivileges` the child runs as the user nobody
// when the tests run as root (and can then not read a mode-000 folder).
struct ChildResult {
  int exitCode = -1;
  std::string output;
};
ChildResult RunInChild(const std::function<int(int outFd)>& body, bool dropPrivileges);

// Lets other users reach `path` and every folder above it up to the test root, so that a
// child running as nobody can walk a fixture tree.
void OpenUpToTestRoot(const std::string& path);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// Names in `folder` (not "." and "..").
std::vector<std::string> Names(const std::string& folder);

}  // namespace finderfixture
