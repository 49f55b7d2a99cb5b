/*
 * Stores the kernel number in the shared SysVers and turns a date's offset in fractional hours
 * into signed text.
 */
#include "core/Utilities_SysVers.h"

#include <cmath>

#include "core/Guard.h"
#include "platform/Date.h"
#include "platform/SystemInfo.h"

namespace Utilities {

void GetSystemVersion() {
  Guarded("Utilities.GetSystemVersion", [] {
    const int version = platform::SystemInfo::KernelVersionNumber();
    if (version > 0) SysVers = version;
  });
}

std::string GMTOffsetText(double hours) {
  const double whole = std::trunc(hours);
  // For 5.75, whole is 5 and the remaining 0.75 times 60 gives 45, so the text becomes " +5:45".
  const long minutes = std::lround(std::fabs(hours - whole) * 60);
  const std::string digits = (minutes < 10 ? "0" : "") + std::to_string(minutes);
  return std::string(" ") + (hours >= 0 ? "+" : "") + std::to_string(static_cast<long>(whole)) + ":" + digits;
}

std::string GMTOffsetWithFormat(const platform::Date* date) {
  return Guarded("Utilities.GMTOffsetWithFormat", [&]() -> std::string {
    if (!date) return {};
    return GMTOffsetText(date->GMTOffset());
  });
}

}  // namespace Utilities
