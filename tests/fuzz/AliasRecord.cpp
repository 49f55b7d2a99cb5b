// The stored reference record from arbitrary bytes: a record that parses writes itself
// out in bytes that parse to the same values and write the same bytes; one that does not
// parse is refused with the format exception and nothing else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/AliasRecord.h"
#include "platform/Exceptions.h"

namespace {

bool Same(const platform::AliasRecord& a, const platform::AliasRecord& b) {
  return a.Path() == b.Path() && a.RelativePath() == b.RelativePath() && a.VolumeIdentity() == b.VolumeIdentity() &&
         a.MountPoint() == b.MountPoint() && a.Device() == b.Device() && a.Inode() == b.Inode() &&
         a.Size() == b.Size() && a.ModificationNs() == b.ModificationNs() && a.BirthNs() == b.BirthNs() &&
         a.ItemKind() == b.ItemKind();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<platform::AliasRecord> record = platform::AliasRecord::TryParse(bytes);
  if (!record) {
    bool refused = false;
    try {
      platform::AliasRecord::Parse(bytes);
    } catch (platform::UnsupportedFormatException&) {
      refused = true;
    }
    FUZZ_CHECK(refused, "TryParse refused what Parse took: " + fuzzcheck::Shown(bytes));
    return 0;
  }
  FUZZ_CHECK(!record->Path().empty(), "a record without its path");
  const std::string written = record->Serialize();
  const std::optional<platform::AliasRecord> again = platform::AliasRecord::TryParse(written);
  FUZZ_CHECK(again.has_value(), "written record does not parse: " + fuzzcheck::Shown(written));
  FUZZ_CHECK(Same(*record, *again), "values differ after writing: " + fuzzcheck::Shown(written));
  FUZZ_CHECK(again->Serialize() == written, "written bytes change: " + fuzzcheck::Shown(written));
  return 0;
}
