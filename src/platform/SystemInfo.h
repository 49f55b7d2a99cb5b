#pragma once
// What system we run on: the kernel and the distribution, for texts such as bug reports,
// and whether the kernel is new enough for the calls this layer makes.
#include <string>

namespace platform {

class SystemInfo {
 public:
  // "6.1.0-18-amd64"
  static std::string KernelRelease();
  // The kernel version as a number: 4.11 is 411, 6.1 is 601.
  static int KernelVersionNumber();
  // PRETTY_NAME of /etc/os-release, e.g. "Debian GNU/Linux 12 (bookworm)"; else "Linux".
  static std::string DistributionName();
  // The PRETTY_NAME an os-release text gives, shell quoting undone; "" when it gives none.
  static std::string PrettyNameOf(const std::string& text);
  // Linux 4.11 or later (statx).
  static bool MeetsMinimum();
  static constexpr int kMinimumKernel = 411;
  // The parsing used by KernelVersionNumber, for a release text.
  static int VersionNumberOf(const std::string& release);
};

}  // namespace platform
