/*
 * Lets permission cases take effect in a suite that runs as root, in two ways. AsOrdinaryUser()
 * forks, gives up root for good in the child and sends the body's message back through a pipe;
 * ActingAsOrdinaryUser changes only the effective user of the running process and takes it back on
 * destruction. Both first open the folders above the tree with OpenSearchRights() and later put
 * the recorded modes back.
 */
#include "support/Permissions.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <exception>
#include <filesystem>
#include <utility>
#include <vector>

#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace testsupport {

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// lchown() changes a symbolic link itself, so a link that points out of the tree does not hand its
// target over.
void ChownTree(const std::string& tree, uid_t uid, gid_t gid) {
  std::error_code ec;
  ::lchown(tree.c_str(), uid, gid);
  for (auto it = fs::recursive_directory_iterator(tree, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    ::lchown(it->path().c_str(), uid, gid);
}

// Search rights for others on the folders from the process's root down to the tree; the
// folders changed and their modes before.
std::vector<std::pair<std::string, mode_t>> OpenSearchRights(const std::string& tree) {
  std::vector<std::pair<std::string, mode_t>> opened;
  const fs::path top = fs::path(ProcessRoot());
  for (fs::path p = fs::path(tree).parent_path(); !p.empty(); p = p.parent_path()) {
    struct stat st {};
    // Only folders that lack the bit are changed and recorded: 0700 is noted and becomes 0701,
    // while 0755 is left alone.
    if (::stat(p.c_str(), &st) == 0 && (st.st_mode & S_IXOTH) == 0) {
      opened.emplace_back(p.string(), st.st_mode & 07777);
      ::chmod(p.c_str(), (st.st_mode & 07777) | S_IXOTH);
    }
    // The root folder is its own parent, so without the second test a tree outside the process's
    // root would loop forever.
    if (p == top || p == p.root_path()) break;
  }
  return opened;
}

}  // namespace

ActingAsOrdinaryUser::ActingAsOrdinaryUser(const std::string& tree) {
  if (!RunningAsRoot()) return;
  for (const auto& [path, mode] : OpenSearchRights(tree)) opened_.emplace_back(path, mode);
  // The effective user only: the saved one stays root, so that root comes back. The C
  // library makes the change on every thread of the process.
  acting_ = ::seteuid(kNobody) == 0;
  if (!acting_) ADD_FAILURE() << "cannot act as user nobody: " << std::strerror(errno);
}

ActingAsOrdinaryUser::~ActingAsOrdinaryUser() {
  // Root has to be back before the modes are restored, since nobody may not chmod root's folders.
  if (acting_ && ::seteuid(0) != 0) ADD_FAILURE() << "cannot become root again: " << std::strerror(errno);
  for (const auto& [path, mode] : opened_) ::chmod(path.c_str(), static_cast<mode_t>(mode));
}

bool RunningAsRoot() { return ::geteuid() == 0; }

void AsOrdinaryUser(const std::string& tree, const std::function<std::string()>& body) {
  if (!RunningAsRoot()) {
    const std::string problem = body();
    if (!problem.empty()) ADD_FAILURE() << problem;
    return;
  }

  std::vector<std::pair<std::string, mode_t>> opened = OpenSearchRights(tree);
  ChownTree(tree, kNobody, kNogroup);

  int channel[2];
  ASSERT_EQ(::pipe(channel), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0) << std::strerror(errno);
  if (child == 0) {
    ::close(channel[0]);
    std::string problem;
    // The order matters: once the user id is given up, the process may no longer change its
    // groups.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNogroup, kNogroup, kNogroup) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0) {
      problem = std::string("cannot give up root: ") + std::strerror(errno);
    } else {
      try {
        problem = body();
      } catch (const std::exception& e) {
        problem = std::string("the case raised: ") + e.what();
      } catch (...) {
        problem = "the case raised an exception";
      }
    }
    // An empty message writes nothing, and the parent then reads just the end of the pipe, which
    // means success. _exit() keeps the child from running the exit handlers and static destructors
    // it copied from the test process.
    ssize_t unused = ::write(channel[1], problem.data(), problem.size());
    (void)unused;
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string problem;
  char buf[512];
  // Reading ends when the last write end is closed, which is why the parent closes its own copy
  // first. Draining the pipe before waitpid() also keeps a long message from blocking the child.
  for (ssize_t n; (n = ::read(channel[0], buf, sizeof buf)) > 0;) problem.append(buf, static_cast<size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);

  ChownTree(tree, 0, 0);
  for (const auto& [path, mode] : opened) ::chmod(path.c_str(), mode);

  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ADD_FAILURE() << "the case's child process did not end normally";
  if (!problem.empty()) ADD_FAILURE() << problem << " (run as user nobody)";
}

}  // namespace testsupport
