#pragma once
// Programs for tests that look processes up: a copy of a system program under a name of
// its own, so that a lookup by name or path finds the test's process and never another
// one on the machine (or of a test running at the same time).
#include <cstdint>
#include <functional>
#include <string>

class QProcess;

namespace testsupport {

// Has the process that `process` starts end by SIGTERM once this test process ends,
// however it ends (killed at the suite's time limit, crashed): nothing a test started
// outlives it. SIGTERM lets an X server take its lock file and socket out of /tmp.
// Call before start(), on the thread that keeps running while the process is needed.
void EndWithThisProcess(QProcess& process);

// Sends `signal` to the process that `process` runs, while it is still a child of ours
// that Qt has not reaped: whether it was sent. Once Qt has taken its end, processId() is
// 0, and a signal to "process 0" would go to this process's whole group (the suite's
// runner and the tests running beside this one).
bool SignalProcess(QProcess& process, int signal);

// Copies the program `name` (found on PATH, e.g. "sleep") into the running test's root as
// an executable called `hint` plus a number no other test or process uses (letters and
// digits only); its full path. Empty, with a test failure, when it cannot.
std::string UniqueProgramCopy(const std::string& name, const std::string& hint);

// A process watcher's first look only records what runs already, so a process started
// before it is never reported as started. This starts `programPath` (with "30"), waits
// until `reported(pid)` holds, and when it does not within a moment, ends that process and
// tries again with a new one, until one is reported or `ms` (scaled) pass. Every process it
// started is ended before it returns. Whether the watcher reported one: from then on it
// reports every start.
bool WaitUntilWatcherReportsStarts(const std::string& programPath, const std::function<bool(int64_t)>& reported,
                                   int ms = 15000);

}  // namespace testsupport
