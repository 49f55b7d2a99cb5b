#include "core/Globals_Version.h"

#include "TallowfenVersion.h"
#include "core/Guard.h"
#include "platform/Text.h"

namespace {
// Builds for testers would turn this on; this one is not such a build.
constexpr bool kBetaBuild = false;
}  // namespace

namespace Globals {

std::string FormatVersion(int32_t major, int32_t minor, int32_t bug, int32_t stage, int32_t nonRelease) {
  std::string text = std::to_string(major) + "." + std::to_string(minor);
  if (bug > 0) text += "." + std::to_string(bug);
  if (stage < kFinal) {
    static const char* const kLetters[] = {"d", "a", "b"};
    text += (stage >= kDevelopment ? kLetters[stage] : "d") + std::to_string(nonRelease);
  }
  return text;
}

int32_t BuildStageCode() {
  const std::string stage = tallowfen_version::kStage;
  if (platform::TextEquals(stage, "Development")) return kDevelopment;
  if (platform::TextEquals(stage, "Alpha")) return kAlpha;
  if (platform::TextEquals(stage, "Beta")) return kBeta;
  return kFinal;
}

std::string VersionString() {
  return Guarded("Globals.VersionString", [] {
    return FormatVersion(tallowfen_version::kMajor, tallowfen_version::kMinor, tallowfen_version::kBug,
                         BuildStageCode(), tallowfen_version::kBuild);
  });
}

bool BetaCheck() { return kBetaBuild && BuildStageCode() < kFinal; }
bool IsBeta() { return BetaCheck(); }
std::string GetUpdateAppName() { return "TlwfnApp"; }

bool VersionCheckDue(int32_t frequency, double lastCheck, double now, bool beta) {
  const double passed = now - lastCheck;
  if (beta) return passed > 30 || passed < 0;
  double interval = 0;
  if (frequency == kDaily) interval = 86400;
  else if (frequency == kWeekly) interval = 604800;
  else return false;
  return passed >= interval || passed < 0;
}

}  // namespace Globals
