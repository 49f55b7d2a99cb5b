#pragma once
// What this build is, as texts for bug reports and the update server, and the rule that
// decides when the scheduled update check is due.
#include <cstdint>
#include <string>

namespace Globals {

// Release stages, in the order the build numbers them.
enum StageCode : int32_t { kDevelopment = 0, kAlpha = 1, kBeta = 2, kFinal = 3 };

// "3.1", "3.1.2", "3.1b4", "3.1.2d1": the third number only when it is not 0, the stage
// letter and the build number only before the final release.
std::string FormatVersion(int32_t major, int32_t minor, int32_t bug, int32_t stage, int32_t nonRelease);
// The running build's version text.
std::string VersionString();
// The running build's stage, from the build's stage name ("Development", "Alpha",
// "Beta", "Final").
int32_t BuildStageCode();

// Whether this build is a beta; beta builds are not made, so always false.
bool BetaCheck();
bool IsBeta();
// The application name the download request sends.
std::string GetUpdateAppName();

// Update-check frequencies, as the preferences menu numbers them.
enum VersionCheckFrequency : int32_t { kOnLaunch = 0, kDaily = 1, kWeekly = 2, kNever = 3 };

// Whether the scheduled check should start now (`now` and `lastCheck` in TotalSeconds):
// a beta after 30 seconds, otherwise daily after 86,400 and weekly after 604,800 seconds;
// "on launch" and "never" not at all. A last check later than now means the clock was
// set back since: the check is due, so that the schedule starts again from a time the
// clock has really seen.
bool VersionCheckDue(int32_t frequency, double lastCheck, double now, bool beta);

}  // namespace Globals
