// The main settings file read from arbitrary bytes as the program reads it, from the file
// on disk through the settings reader: whatever it takes in, the file it then writes
// reads back to the same values and the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "core/Prefs.h"
#include "platform/FolderItem.h"

namespace {

void ClearArrays() {
  Prefs::ShortPrefs.Clear();
  Prefs::StringPrefs.Clear();
  Prefs::BoolPrefs.Clear();
  Prefs::DoublePrefs.Clear();
  Prefs::SizeArrays();
}

// Reads `text` into the arrays through the settings file, as the program does; false
// when it is no settings file.
bool ReadInto(const std::string& text) {
  ClearArrays();
  return Prefs::ReadPrefsFile(platform::FolderItem(fuzzcheck::AsFile("Tallowfen 3.1 Preferences", text)));
}

struct Values {
  platform::Array<int32_t> shorts;
  platform::Array<std::string> strings;
  platform::Array<bool> bools;
  platform::Array<double> doubles;
  std::string lastFolder;

  static Values Now() {
    Values v;
    v.shorts = Prefs::ShortPrefs;
    v.strings = Prefs::StringPrefs;
    for (int32_t i = 0; i <= Prefs::BoolPrefs.Ubound(); ++i) v.bools.Append(bool(Prefs::BoolPrefs(i)));
    v.doubles = Prefs::DoublePrefs;
    v.lastFolder = Prefs::LastBrowserFolderStr;
    return v;
  }
  // The first difference, or empty.
  std::string DifferenceFrom(const Values& o) const {
    if (!(shorts == o.shorts)) return "short values differ";
    if (!(bools == o.bools)) return "flags differ";
    if (!(doubles == o.doubles)) return "doubles differ";
    for (int32_t i = 0; i <= strings.Ubound(); ++i)
      if (strings(i) != o.strings(i))
        return "text " + std::to_string(i) + ": \"" + fuzzcheck::Shown(strings(i)) + "\" then \"" +
               fuzzcheck::Shown(o.strings(i)) + "\"";
    if (lastFolder != o.lastFolder) return "last folder differs";
    return {};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (!ReadInto(input)) return 0;
  const std::string written = Prefs::PrefsFileText();  // also stores the last folder's text
  const Values first = Values::Now();

  FUZZ_CHECK(ReadInto(written), "the written file does not read:\n" + fuzzcheck::Shown(written));
  const Values second = Values::Now();
  const std::string difference = first.DifferenceFrom(second);
  FUZZ_CHECK(difference.empty(), difference + "\nwritten:\n" + fuzzcheck::Shown(written));
  const std::string again = Prefs::PrefsFileText();
  FUZZ_CHECK(again == written, fuzzcheck::Shown(written) + "\nthen\n" + fuzzcheck::Shown(again));
  return 0;
}
