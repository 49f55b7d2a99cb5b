// user-dirs.dirs, which any program the user runs may write. Checks more than "no
// crash": every folder read is absolute, and a folder written the way the desktop's own
// tool writes it (shell double quotes with '"', '\', '$' and '`' escaped; "$HOME/..." for
// one inside the home folder), after any other text, reads back as exactly that folder.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "platform/SpecialFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const bool belowHome = in.ConsumeBool();
  std::string rest;
  for (char c : in.ConsumeRandomLengthString(80))
    if (c != '\n' && c != '\0') rest += c;
  const std::string before = in.ConsumeRemainingBytesAsString();
  const std::string home = "/home/fuzz";
  const std::string key = "XDG_DESKTOP_DIR";

  const std::string any = platform::SpecialFolder::UserDirOf(before, key, home);
  FUZZ_CHECK(any.empty() || any[0] == '/', "a relative folder " + fuzzcheck::Shown(any));

  const std::string folder = belowHome ? home + "/" + rest : "/" + rest;
  const std::string line = key + "=" + fuzzcheck::DoubleQuoted(belowHome ? "$HOME/" + rest : folder);
  const std::string read = platform::SpecialFolder::UserDirOf(before + "\n" + line + "\n", key, home);
  FUZZ_CHECK(read == folder, fuzzcheck::Shown(read) + " from " + fuzzcheck::Shown(line));
  return 0;
}
