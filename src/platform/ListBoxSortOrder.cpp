#include "platform/ListBoxSortOrder.h"

#include <algorithm>
#include <numeric>

namespace platform {

std::vector<int> ListBoxSortOrder(int n, const std::function<int(int a, int b)>& compare) {
  std::vector<int> order(static_cast<size_t>(std::max(n, 0)));
  std::iota(order.begin(), order.end(), 0);
  std::vector<int> buffer(order.size());
  const size_t size = order.size();
  // Bottom-up: merge runs of width 1, 2, 4, ... from `order` into `buffer` and swap.
  for (size_t width = 1; width < size; width *= 2) {
    for (size_t left = 0; left < size; left += 2 * width) {
      size_t mid = std::min(left + width, size);
      size_t right = std::min(left + 2 * width, size);
      size_t i = left, j = mid, k = left;
      while (i < mid && j < right) {
        // Take from the right run only when it is strictly smaller: equal rows keep order.
        if (compare(order[j], order[i]) < 0) buffer[k++] = order[j++];
        else buffer[k++] = order[i++];
      }
      while (i < mid) buffer[k++] = order[i++];
      while (j < right) buffer[k++] = order[j++];
    }
    order.swap(buffer);
  }
  return order;
}

}  // namespace platform

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/Text.h"

namespace platform {

namespace {

template <class Key, class Less>
std::vector<int> OrderByKeys(const std::vector<Key>& keys, int direction, Less less) {
  std::vector<int> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const Key& ka = keys[static_cast<size_t>(a)];
    const Key& kb = keys[static_cast<size_t>(b)];
    return direction < 0 ? less(kb, ka) : less(ka, kb);
  });
  return order;
}

}  // namespace

std::vector<int> ListBoxSortOrderByText(const std::vector<const std::string*>& cells, int direction) {
  std::vector<std::string> keys;
  keys.reserve(cells.size());
  for (const std::string* c : cells) keys.push_back(TextSortKey(*c));
  // std::string's operator< compares as unsigned bytes (char_traits<char>::compare is memcmp).
  return OrderByKeys(keys, direction, [](const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    return c != 0 ? c < 0 : a.size() < b.size();
  });
}

CellNumber ReadCellNumber(const std::string& text) {
  CellNumber v;
  const char* s = text.c_str();
  while (*s == ' ' || *s == '\t') ++s;
  const char* p = s;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  while (*p >= '0' && *p <= '9') ++p;
  const bool fraction = *p == '.' || *p == 'e' || *p == 'E';
  if (!fraction && p > digits) {
    errno = 0;
    char* end = nullptr;
    const long long i = std::strtoll(s, &end, 10);
    if (errno != ERANGE) {
      v.i = i;
      return v;
    }
  }
  char* end = nullptr;
  const long double d = std::strtold(s, &end);
  if (end == s || d != d) return v;  // no number (or not a number): 0
  v.whole = false;
  v.d = d;
  return v;
}

int CompareCellNumbers(const CellNumber& a, const CellNumber& b) {
  if (a.whole && b.whole) return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
  const long double x = a.whole ? static_cast<long double>(a.i) : a.d;
  const long double y = b.whole ? static_cast<long double>(b.i) : b.d;
  return x < y ? -1 : (x > y ? 1 : 0);
}

std::vector<int> ListBoxSortOrderByNumber(const std::vector<const std::string*>& cells, int direction) {
  std::vector<CellNumber> keys;
  keys.reserve(cells.size());
  for (const std::string* c : cells) keys.push_back(ReadCellNumber(*c));
  return OrderByKeys(keys, direction,
                     [](const CellNumber& a, const CellNumber& b) { return CompareCellNumbers(a, b) < 0; });
}

}  // namespace platform
