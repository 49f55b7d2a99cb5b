#pragma once
// Permission cases for tests run as root, who may read and write any file: the case runs
// as an ordinary user instead, so that read-only files and unreadable folders are tested
// on every machine.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Whether the test runs as root.
bool RunningAsRoot();

// Runs `body` as an ordinary user. Not as root: here, directly. As root: in a child
// process that gives up root for the user and group nobody (65534), after handing that
// user the folder `tree` with everything in it, and search rights on the folders above it
// inside the test root; ownership and modes are given back afterwards. `body` returns ""
// when all is well, else what went wrong, which fails the running test (from the child,
// gtest's own assertions would not reach the test). Keep `body` to file operations: the
// child is a copy of this process with one thread.
void AsOrdinaryUser(const std::string& tree, const std::function<std::string()>& body);

// For a window test, whose case cannot run in a child: while it lives, the whole test
// process (every thread) acts as the user nobody, who may not read what only root may;
// the folders from the test root down to `tree` get search rights for others meanwhile.
// Not as root: nothing. Keep it to the steps of the case: the test's home is root's.
class ActingAsOrdinaryUser {
 public:
  explicit ActingAsOrdinaryUser(const std::string& tree);
  ~ActingAsOrdinaryUser();
  ActingAsOrdinaryUser(const ActingAsOrdinaryUser&) = delete;
  ActingAsOrdinaryUser& operator=(const ActingAsOrdinaryUser&) = delete;
  bool Acting() const { return acting_; }

 private:
  bool acting_ = false;
  std::vector<std::pair<std::string, unsigned>> opened_;
};

}  // namespace testsupport
