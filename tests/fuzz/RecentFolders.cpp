// The recent search folders file read from arbitrary bytes, from the file on disk through
// the program's reader: the entries it takes (first list, at most twelve, no repeats)
// are written, and the file written for them gives back the same entries. (Whether each
// folder still exists is a question for the file system, not for the reader, and is
// left out.)
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "core/Prefs.h"
#include "platform/FolderItem.h"

namespace {

// The entries the program's reader takes out of `text`, put in place of the file; false
// when it is no such file.
bool EntriesOf(const std::string& text, std::vector<std::string>& out) {
  bool damaged = false;
  const auto read = Prefs::ReadSearchFile(
      platform::FolderItem(fuzzcheck::AsFile("com.Corvistone.TallowfenSearch.plist", text)), damaged);
  if (!read) {
    FUZZ_CHECK(text.size() > Prefs::kSearchFileCap, "a file of " + std::to_string(text.size()) + " bytes was not read");
    return false;
  }
  out = *read;
  return !damaged;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> entries;
  if (!EntriesOf(std::string(reinterpret_cast<const char*>(data), size), entries)) return 0;
  FUZZ_CHECK(entries.size() <= static_cast<size_t>(Prefs::kMaxSearchTargets), "too many entries");

  Prefs::SearchTargets.Clear();
  for (const std::string& e : entries) Prefs::SearchTargets.Append(e);
  const std::string written = Prefs::SearchPrefsFileText();
  std::vector<std::string> again;
  FUZZ_CHECK(EntriesOf(written, again), "the written file does not read:\n" + fuzzcheck::Shown(written));
  FUZZ_CHECK(again == entries, "entries differ after writing:\n" + fuzzcheck::Shown(written));

  // One more entry at the front, as a search adds it, keeps the list within bounds.
  Prefs::AddSearchTarget(std::string(reinterpret_cast<const char*>(data), size > 8 ? 8 : size) + "!");
  FUZZ_CHECK(Prefs::SearchTargets.Count() <= Prefs::kMaxSearchTargets, "the list grew past its bound");
  return 0;
}
