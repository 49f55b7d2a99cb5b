#pragma once
// Tests that need a file system of their own (a tmpfs mounted for a test) run again in a
// child process with a private mount namespace, through unshare (as a mapped root where
// the suite does not run as root), so that nothing they mount is seen outside.
namespace testsupport {

// Whether this process is such a child.
bool InPrivateMountNamespace();

// In the parent: runs the current test again in such a child and reports its outcome as
// the test's (a failure with the child's output; a skip where no namespace can be had or
// the child skipped). The test body returns right after it.
void RerunInPrivateMountNamespace();

}  // namespace testsupport
