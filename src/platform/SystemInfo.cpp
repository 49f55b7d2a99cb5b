/*
 * Reads the kernel release from uname and the distribution's name from the os-release files, and
 * keeps the parsing of both texts in functions that take the text as an argument.
 */
#include "platform/SystemInfo.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/detail/Path.h"

namespace platform {

std::string SystemInfo::KernelRelease() {
  struct utsname u;
  return ::uname(&u) == 0 ? std::string(u.release) : std::string();
}

// "6.1.0-18-amd64" gives 6 * 100 + 1 = 601. A text that does not start with a number and a dot
// gives 0, as does the empty release of a failed uname, and MeetsMinimum is then false.
int SystemInfo::VersionNumberOf(const std::string& release) {
  char* end = nullptr;
  long major = std::strtol(release.c_str(), &end, 10);
  if (end == release.c_str() || *end != '.') return 0;
  long minor = std::strtol(end + 1, nullptr, 10);
  // A minor above 99 counts as 99; otherwise 5.100 would come out as 600, the number of 6.0.
  return static_cast<int>(major * 100 + (minor > 99 ? 99 : minor));
}

int SystemInfo::KernelVersionNumber() { return VersionNumberOf(KernelRelease()); }

std::string SystemInfo::PrettyNameOf(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    std::string v = line.substr(12);
    if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') {
      v = v.substr(1, v.size() - 2);
    } else if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
      // Shell double quotes: a backslash takes away the meaning of '"', '\\', '$' and '`'.
      std::string inner;
      for (size_t i = 1; i + 1 < v.size(); ++i) {
        if (v[i] == '\\' && i + 2 < v.size() && std::strchr("\"\\$`", v[i + 1])) ++i;
        inner += v[i];
      }
      v = inner;
    }
    if (!v.empty()) return v;
  }
  return {};
}

std::string SystemInfo::DistributionName() {
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    // A file that yields no text counts as an empty one, so the next path is tried.
    const std::string name = PrettyNameOf(detail::ReadWholeFile(path, detail::kSmallTextFileCap).value_or(""));
    if (!name.empty()) return name;
  }
  return "Linux";
}

bool SystemInfo::MeetsMinimum() { return KernelVersionNumber() >= kMinimumKernel; }

}  // namespace platform
