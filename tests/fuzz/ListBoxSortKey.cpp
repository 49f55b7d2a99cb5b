// The list's sort keys against the comparison they stand for: for any two texts (file
// names are any bytes) the byte order of their keys is the order TextCompare gives, and
// a cell read as a number compares with itself as equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ListBoxSortOrder.h"
#include "platform/Text.h"

namespace {

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

int KeyOrder(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (c != 0) return Sign(c);
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input is two texts separated by the first NUL byte (or split in half).
  const std::string all(reinterpret_cast<const char*>(data), size);
  const size_t cut = all.find('\0');
  const std::string a = cut == std::string::npos ? all.substr(0, size / 2) : all.substr(0, cut);
  const std::string b = cut == std::string::npos ? all.substr(size / 2) : all.substr(cut + 1);
  const int byKeys = KeyOrder(platform::TextSortKey(a), platform::TextSortKey(b));
  const int byText = Sign(platform::TextCompare(a, b));
  if (byKeys != byText) std::abort();
  // Keys of equal texts are equal, and a key is made the same way every time.
  if (platform::TextSortKey(a) != platform::TextSortKey(a)) std::abort();
  const platform::CellNumber na = platform::ReadCellNumber(a);
  if (platform::CompareCellNumbers(na, na) != 0) std::abort();
  const platform::CellNumber nb = platform::ReadCellNumber(b);
  if (platform::CompareCellNumbers(na, nb) != -platform::CompareCellNumbers(nb, na)) std::abort();
  return 0;
}
