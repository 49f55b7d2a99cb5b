// The mount table (/proc/self/mountinfo), whose mount points, roots and sources are
// names whoever mounted chose (a user's FUSE mount anywhere in their home). Checks more
// than "no crash": a line written the way the kernel writes it (space, tab, newline and
// backslash as octal escapes, every other byte as it is), after whatever text, reads back
// as exactly the fields it was made from.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "platform/MountTable.h"

namespace {

std::string Escaped(const std::string& field) {
  std::string out;
  for (char c : field) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\%03o", static_cast<unsigned char>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

// A word of the line that the kernel writes from its own names (options, tags, a type).
std::string Word(FuzzedDataProvider& in, const char* fallback) {
  std::string w;
  for (char c : in.ConsumeRandomLengthString(24))
    if (c != ' ' && c != '\t' && c != '\n' && c != '\0') w += c;
  return w.empty() || w == "-" ? fallback : w;
}

std::string Path(FuzzedDataProvider& in) {
  std::string p = "/" + in.ConsumeRandomLengthString(64);
  for (char& c : p)
    if (c == '\0') c = '/';  // no NUL reaches a path
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const uint32_t major = in.ConsumeIntegral<uint32_t>() & 0xFFF;
  const uint32_t minor = in.ConsumeIntegral<uint32_t>() & 0xFFFFF;
  const std::string root = Path(in);
  const std::string mountPoint = Path(in);
  const std::string options = Word(in, "rw");
  const int optionalFields = in.ConsumeIntegralInRange(0, 3);
  std::string tags;
  for (int i = 0; i < optionalFields; ++i) tags += " " + Word(in, "shared:1");
  std::string type = Word(in, "ext4");
  for (char& c : type)
    if (c == '\\') c = '_';
  std::string source = in.ConsumeRandomLengthString(64);
  for (char& c : source)
    if (c == '\0') c = '?';
  if (source.empty()) source = "none";
  const std::string superOptions = Word(in, "rw");
  const std::string before = in.ConsumeRemainingBytesAsString();

  const std::string line = "36 35 " + std::to_string(major) + ":" + std::to_string(minor) + " " + Escaped(root) +
                           " " + Escaped(mountPoint) + " " + options + tags + " - " + type + " " +
                           Escaped(source) + " " + superOptions + "\n";
  const std::vector<platform::MountEntry> table = platform::ParseMountInfo(before + "\n" + line);
  FUZZ_CHECK(!table.empty(), "the line was not read: " + fuzzcheck::Shown(line));
  const platform::MountEntry& e = table.back();
  const std::string shown = fuzzcheck::Shown(line);
  FUZZ_CHECK(e.MountPoint == mountPoint, "mount point " + fuzzcheck::Shown(e.MountPoint) + " of " + shown);
  FUZZ_CHECK(e.Root == root, "root " + fuzzcheck::Shown(e.Root) + " of " + shown);
  FUZZ_CHECK(e.Source == source, "source " + fuzzcheck::Shown(e.Source) + " of " + shown);
  FUZZ_CHECK(e.Options == options, "options " + fuzzcheck::Shown(e.Options) + " of " + shown);
  FUZZ_CHECK(e.Major == major && e.Minor == minor, "device numbers of " + shown);
  FUZZ_CHECK(e.FsType == type, "type " + fuzzcheck::Shown(e.FsType) + " of " + shown);
  FUZZ_CHECK(e.ReadOnly == (options == "ro" || options.rfind("ro,", 0) == 0), "read-only flag of " + shown);
  for (const platform::MountEntry& m : platform::ParseMountInfo(before)) (void)m.IsSystem(), (void)m.IsNetwork();
  return 0;
}
