#pragma once
// Where the maker's server is, and how long each conversation with it may take. The
// address comes from TALLOWFEN_SERVER ("http://host[:port]", no path), or the default
// below; the time limits are variables so that tests can shorten them.
#include <cstdint>
#include <string>

namespace MakerServer {

inline constexpr const char* kDefaultServer = "http://www.corvistone.example";
// The maker's bug-report mail address.
inline constexpr const char* kBugReportAddress = "bugs@corvistone.example";

// The server's base address: scheme, host and port, without a trailing "/".
std::string Address();
// The address of `path` ("/cgi-bin/versioncheck.php") on the server.
std::string Url(const std::string& path);

// Time limits, in milliseconds.
struct Timings {
  int32_t probeTick = 500;            // the online probe looks every so often ...
  int32_t probeTicks = 6;             // ... and gives up at this tick
  int32_t requestDelayOwner = 1000;   // from the probe's answer to the version request
  int32_t requestDelayNoOwner = 5000;
  int32_t versionRequest = 10000;     // the whole version request
  int32_t windowTimeout = 10000;      // the Version Check window's wait for any outcome
  int32_t downloadRequest = 30000;    // the whole download request
  int32_t bugReport = 30000;          // the whole bug-report post
  int32_t dailyFirstTick = 15000;     // the schedule: first look after start-up ...
  int32_t dailyTick = 3600000;        // ... then every hour
};
Timings& Times();

}  // namespace MakerServer
