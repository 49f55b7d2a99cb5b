/*
 * Builds a throwaway directory tree full of awkward file-system cases and provides the helpers
 * that inspect or exercise it. MakeTree lays the tree out under a fresh temp directory and returns
 * its root, which Relative can later strip from result paths. RunInChild runs a callback in a
 * forked process, optionally without root rights, since root would bypass the permission bits
 * MakeTree sets. OpenUpToTestRoot restores access along a path afterwards.
 */
#include "support/Timing.h"
#include "finder/FinderFixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <ctime>
#include <fstream>
#include <sstream>

#include "support/TestEnvironment.h"

namespace finderfixture {
namespace {

void SetModified(const std::string& path, int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  // A negative value lets mktime work out daylight saving itself, so the given hour and minute are
  // read as local wall-clock time.
  tm.tm_isdst = -1;
  const time_t t = std::mktime(&tm);
  struct timespec times[2] = {{t, 0}, {t, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

}  // namespace

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Entries come in readdir order, which is unsorted, and include dotfiles. A folder that can't be
// opened gives an empty list, just like an empty one.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  return names;
}

std::string MakeTree(const std::string& hint) {
  const std::string root = testsupport::MakeTempDir(hint);
  auto dir = [&](const std::string& rel) { ::mkdir((root + "/" + rel).c_str(), 0755); };
  auto file = [&](const std::string& rel, const std::string& text = "x") { WriteFile(root + "/" + rel, text); };
  dir("Alpha");
  dir("Alpha/Inner");
  file("Alpha/Inner/deep.TXT", "deep");
  file("Alpha/readme.txt");
  dir("Locked");
  file("Locked/secret.txt");
  file("README", "12345");
  file("ReadMe");
  file("Report.txt");
  file("notes.txt");
  file("readme.txt");
  dir("Tool.app");
  dir("Tool.app/Contents");
  file("Tool.app/Contents/Info.plist", "<plist/>");
  ::symlink("loop2", (root + "/loop").c_str());
  ::symlink("loop", (root + "/loop2").c_str());
  ::symlink(".", (root + "/up").c_str());
  file("new\nline.txt");
  SetModified(root + "/notes.txt", 2020, 3, 15, 23, 59);
  SetModified(root + "/Report.txt", 2021, 6, 1, 12, 0);
  ::chmod((root + "/Locked").c_str(), 0);
  return root;
}

std::vector<std::string> Relative(const std::string& root, const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  // Matching includes the slash: with root /t/a, /t/a/x becomes x, while /t/ab/x and /t/a itself
  // pass through unchanged.
  for (const std::string& p : paths) out.push_back(p.rfind(root + "/", 0) == 0 ? p.substr(root.size() + 1) : p);
  return out;
}

bool WaitFor(const std::function<bool()>& done, int ms) { return testsupport::WaitUntil(done, ms); }

ChildResult RunInChild(const std::function<int(int outFd)>& body, bool dropPrivileges) {
  int fds[2];
  ChildResult result;
  if (::pipe(fds) != 0) return result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    if (dropPrivileges && ::geteuid() == 0) {
      const gid_t nogroup = 65534;
      // Groups must go before the user id, as giving up root first would remove the right to
      // change them.
      if (::setgroups(1, &nogroup) != 0 || ::setresgid(nogroup, nogroup, nogroup) != 0 ||
          ::setresuid(65534, 65534, 65534) != 0)
        ::_exit(120);
    }
    int rc = body(fds[1]);
    ::close(fds[1]);
    ::_exit(rc);
  }
  ::close(fds[1]);
  char buf[4096];
  // Drain the pipe to end of file before waiting; a child with more output than the pipe holds
  // would otherwise block forever.
  for (;;) {
    ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.output.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal reports -1; a normal exit keeps only the low 8 bits of the body's
  // return value.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Works upwards from the path: with root /t, /t/a/b opens /t/a/b, /t/a, then /t. The length check
// ends the climb for paths outside the root.
void OpenUpToTestRoot(const std::string& path) {
  const std::string top = testsupport::TestRoot();
  std::string p = path;
  for (;;) {
    ::chmod(p.c_str(), 0755);
    if (p == top || p.size() <= top.size()) break;
    p = p.substr(0, p.rfind('/'));
  }
}

}  // namespace finderfixture
