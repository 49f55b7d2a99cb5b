// os-release, whose name the bug report and the about texts show. Checks more than "no
// crash": a name written as the file's rules allow (shell double quotes, with '"', '\',
// '$' and '`' escaped by a backslash, or single quotes around a name without one), after
// other lines, reads back as exactly that name.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "platform/SystemInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const bool single = in.ConsumeBool();
  std::string name;
  for (char c : in.ConsumeRandomLengthString(80))
    if (c != '\n' && c != '\0' && !(single && c == '\'')) name += c;
  if (name.empty()) name = "Linux";
  std::string before = in.ConsumeRemainingBytesAsString();

  (void)platform::SystemInfo::PrettyNameOf(before);
  // Only the first PRETTY_NAME counts; keep the written one the first.
  for (size_t at; (at = before.find("PRETTY_NAME")) != std::string::npos;) before.erase(at, 1);

  std::string value;
  if (single) {
    value = "'" + name + "'";
  } else {
    value = fuzzcheck::DoubleQuoted(name);
  }
  const std::string line = "PRETTY_NAME=" + value;
  const std::string read = platform::SystemInfo::PrettyNameOf(before + "\n" + line + "\n");
  FUZZ_CHECK(read == name, fuzzcheck::Shown(read) + " from " + fuzzcheck::Shown(line));
  return 0;
}
