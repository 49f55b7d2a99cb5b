#pragma once
// The test environment: every test process gets a private temporary root, and every test
// in it a fresh home below that root (HOME, the XDG folders and TMPDIR), so that no test
// sees what another left behind, whatever the order they run in. Windows go to Qt's
// offscreen platform with one 1440x900 screen, and system data folders are the test's
// own, whatever the environment the suite was started from.
//
// Overrides come only through variables of our own:
//   TALLOWFEN_TEST_QPA_PLATFORM   the Qt platform to use instead of the offscreen one
//   TALLOWFEN_TEST_DATA_DIRS      XDG_DATA_DIRS instead of the test's own
//   TALLOWFEN_TEST_TIME_FACTOR    see support/Timing.h
#include <string>

namespace testsupport {

// Makes the process's temporary root and sets the platform and data folders; the first
// home is made too, so that code running before the first test has one. The root goes
// when the process ends, also when it is killed or crashes.
void PrepareEnvironment();

// Gives the test about to run a fresh home (the test main calls this before each test's
// SetUp) and ends what test support started for the test before (see EndTest).
void BeginTest(const std::string& name);
// Stops the timers that answer windows for the test that just ended, so that none of them
// acts on a later test's window or on a finished test's variables.
void EndTest();

// The running test's own folder (under it: home, run and tmp); each test writes only here.
const std::string& TestRoot();
// The process's temporary root, which holds every test's folder.
const std::string& ProcessRoot();

// A new empty folder below the test's root, named after `hint`.
std::string MakeTempDir(const std::string& hint);

// A name no other process or test has: `hint`, this process's id and a counter.
std::string UniqueName(const std::string& hint);

// For test support: a clean-up to run when the current test ends (timers to stop, ...).
void AtTestEnd(void (*fn)(void*), void* data);

}  // namespace testsupport
