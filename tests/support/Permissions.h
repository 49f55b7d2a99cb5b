#pragma once
// Permission cases for tests run as root, who may read and write any file: the case runs
// as an ordinary user instead, so that read-only files and unreadable folders are tested
// on every machine.
#include <functional>
#include <string>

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

}  // namespace testsupport
