#include "platform/detail/OwnIcon.h"

#include <limits.h>
#include <stdlib.h>

#include <memory>
#include <string>

// Outside any namespace, as Qt's resource macro requires.
static void InitOwnIconResource() { Q_INIT_RESOURCE(tallowfen); }

namespace platform::detail {

QIcon OwnIcon() {
  // A static library's resources reach the program only when something names them.
  static const bool registered = (InitOwnIconResource(), true);
  (void)registered;
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/tallowfen/icon-%1.png").arg(size), QSize(size, size));
  return icon;
}

bool IsOwnExecutable(const char* path) {
  static const std::string own = [] {
    std::unique_ptr<char, decltype(&::free)> real(::realpath("/proc/self/exe", nullptr), &::free);
    return real ? std::string(real.get()) : std::string();
  }();
  if (own.empty() || !path || !*path) return false;
  if (own == path) return true;
  std::unique_ptr<char, decltype(&::free)> real(::realpath(path, nullptr), &::free);
  return real && own == real.get();
}

}  // namespace platform::detail
