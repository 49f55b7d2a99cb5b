// A folder's ".hidden" list, from arbitrary bytes: each listed name is one non-empty line
// of the text without its line end, in the text's order, and a list written one name a
// line (LF or CRLF) reads back as exactly those names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "platform/FolderItem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> names = platform::HiddenNamesIn(text);
  size_t from = 0;
  for (const std::string& n : names) {
    FUZZ_CHECK(!n.empty() && n.find('\n') == std::string::npos, fuzzcheck::Shown(n));
    const size_t at = text.find(n, from);
    FUZZ_CHECK(at != std::string::npos, fuzzcheck::Shown(n) + " is not in the text's order");
    from = at + n.size();
  }

  // The text's lines taken as names (none empty or ending in CR), written back as a list.
  std::vector<std::string> written;
  std::string list;
  for (size_t i = 0; i < text.size();) {
    size_t end = text.find('\n', i);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(i, end - i);
    i = end + 1;
    if (name.empty() || name.back() == '\r') continue;
    list += name + ((written.size() & 1) ? "\r\n" : "\n");
    written.push_back(std::move(name));
  }
  FUZZ_CHECK(platform::HiddenNamesIn(list) == written, fuzzcheck::Shown(list));
  return 0;
}
