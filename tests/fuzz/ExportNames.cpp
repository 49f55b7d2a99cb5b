// The escaped names of the exported file list, on arbitrary bytes: every name is written
// as one printable field (no tab, line end or other control character a terminal would
// obey) that reads back to the very bytes, and a text read back is one the writer gives.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "finder/FileListExport.h"

namespace {
// A control character of C0, DEL or C1 (as UTF-8) left in the text.
bool HoldsControl(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) return true;
  }
  return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = FileListExport::EscapeName(bytes);
  FUZZ_CHECK(!HoldsControl(text), fuzzcheck::Shown(bytes) + " gave " + fuzzcheck::Shown(text));
  std::string back;
  FUZZ_CHECK(FileListExport::UnescapeName(text, back) && back == bytes, fuzzcheck::Shown(bytes));

  // The input read as an escaped text: when it reads, writing its bytes gives it again.
  if (FileListExport::UnescapeName(bytes, back))
    FUZZ_CHECK(FileListExport::EscapeName(back) == bytes, fuzzcheck::Shown(bytes));
  return 0;
}
