#pragma once
// What a fuzz target checks beyond "no crash": a failed check prints what differed and
// aborts, which libFuzzer reports as a crash and saves the input for.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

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

// Texts as a list a person can read: each in brackets.
inline std::string Listed(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += "[" + Shown(t) + "]";
  return out;
}

// A text in shell double quotes, '"', '\\', '$' and '`' escaped by a backslash, as desktop
// entries, user-dirs.dirs and os-release all write it.
inline std::string DoubleQuoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A folder of this run's own in /tmp, made on first use and removed with all it holds
// when the run ends.
inline const std::string& RunFolder() {
  static const std::string folder = [] {
    char name[] = "/tmp/fuzz-run-XXXXXX";
    if (!::mkdtemp(name)) std::abort();
    static std::string made = name;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return made;
  }();
  return folder;
}

// `bytes` written over the file `name` of this run's folder; its path. For the readers
// that the program hands a file, so that the target reads it the same way.
inline std::string AsFile(const std::string& name, std::string_view bytes) {
  const std::string path = RunFolder() + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace fuzzcheck

#define FUZZ_CHECK(cond, detail)                                           \
  do {                                                                     \
    if (!(cond)) fuzzcheck::Fail(__FILE__, __LINE__, #cond, (detail));     \
  } while (0)
