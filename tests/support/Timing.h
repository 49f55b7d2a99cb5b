#pragma once
// Time in tests. A test waits for the state it expects, polling with a generous limit,
// and never for a fixed time that a slow or loaded machine might overrun. Where a test
// must let time pass (to see that something does NOT happen, or that a delay is kept),
// the time is scaled by one factor for the whole suite: TALLOWFEN_TEST_TIME_FACTOR
// (default 1; 2 or more for slow machines, sanitizer builds or heavy parallel runs).
#include <functional>

namespace testsupport {

// The suite's time factor (at least 1).
double TimeFactor();
// `ms` times the factor.
int Scaled(int ms);

// Processes events until `done` holds, for at most `ms` (scaled); whether it held.
bool WaitUntil(const std::function<bool()>& done, int ms = 10000);
// Processes events for `ms` (scaled): for checks that something stays as it is.
void LetTimePass(int ms);

}  // namespace testsupport
