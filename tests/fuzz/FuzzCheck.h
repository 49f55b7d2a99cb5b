#pragma once
// What a fuzz target checks beyond "no crash": a failed check prints what differed and
// aborts, which libFuzzer reports as a crash and saves the input for.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzzcheck {

[[noreturn]] inline void Fail(const char* file, int line, const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n%s\n", file, line, what, detail.c_str());
  std::abort();
}

// The bytes as text a person can read in a report: printable ASCII as is, the rest as \xNN.
inline std::string Shown(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

}  // namespace fuzzcheck

#define FUZZ_CHECK(cond, detail)                                           \
  do {                                                                     \
    if (!(cond)) fuzzcheck::Fail(__FILE__, __LINE__, #cond, (detail));     \
  } while (0)
