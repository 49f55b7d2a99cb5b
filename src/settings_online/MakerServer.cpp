/*
 * Builds server addresses from the environment or a default, and keeps one shared set of time
 * limits.
 */
#include "settings_online/MakerServer.h"

#include <cstdlib>

namespace MakerServer {

std::string Address() {
  const char* env = std::getenv("TALLOWFEN_SERVER");
  std::string address = env && *env ? env : kDefaultServer;
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

std::string Url(const std::string& path) { return Address() + path; }

Timings& Times() {
  static Timings times;
  return times;
}

}  // namespace MakerServer
