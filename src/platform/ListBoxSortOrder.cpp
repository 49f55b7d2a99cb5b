#include "platform/ListBoxSortOrder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <thread>
#include <unordered_map>

#include "platform/Text.h"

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

namespace platform {

namespace {

// A column of a few texts repeated (a type, a kind): each text's rank among them, then the
// rows counted into their ranks, which keeps equal rows in their order. Nothing when the
// column has more texts than that.
bool OrderByFewTexts(const std::vector<std::string_view>& cells, int direction, std::vector<int>& order) {
  constexpr size_t kMostTexts = 256;
  const size_t n = cells.size();
  std::unordered_map<std::string_view, int32_t> ids;
  ids.reserve(2 * kMostTexts);
  std::vector<int32_t> idOf(n);
  std::vector<std::string_view> texts;
  for (size_t i = 0; i < n; ++i) {
    auto [it, added] = ids.try_emplace(cells[i], static_cast<int32_t>(texts.size()));
    if (added) {
      if (texts.size() == kMostTexts) return false;
      texts.push_back(cells[i]);
    }
    idOf[i] = it->second;
  }
  // Texts the comparison finds equal (differing in case only) share a rank.
  const std::vector<int> byText = ListBoxSortOrderByText(texts, 1);
  std::vector<int32_t> rankOf(texts.size());
  int32_t rank = 0;
  for (size_t k = 0; k < byText.size(); ++k) {
    if (k > 0 && TextCompare(texts[static_cast<size_t>(byText[k - 1])], texts[static_cast<size_t>(byText[k])]) != 0)
      ++rank;
    rankOf[static_cast<size_t>(byText[k])] = rank;
  }
  if (direction < 0)
    for (int32_t& r : rankOf) r = rank - r;
  std::vector<size_t> start(static_cast<size_t>(rank) + 2, 0);
  for (size_t i = 0; i < n; ++i) ++start[static_cast<size_t>(rankOf[static_cast<size_t>(idOf[i])]) + 1];
  for (size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
  order.assign(n, 0);
  for (size_t i = 0; i < n; ++i) order[start[static_cast<size_t>(rankOf[static_cast<size_t>(idOf[i])])]++] = static_cast<int>(i);
  return true;
}

}  // namespace

std::vector<int> ListBoxSortOrderByText(const std::vector<std::string_view>& cells, int direction) {
  // Long columns of few texts are counted into place instead (the texts themselves are
  // sorted below, being few).
  if (std::vector<int> order; cells.size() > 4096 && OrderByFewTexts(cells, direction, order)) return order;
  // Each row's key with its first eight bytes as one number, so that most comparisons
  // are one integer compare on a small item; the keys themselves lie in a few long
  // buffers, and equal keys keep the rows' order.
  struct Item {
    uint64_t head;
    uint32_t at;   // the key's start in its part's buffer
    uint32_t len;  // and its length
    int32_t index;
    int32_t part;
  };
  const size_t n = cells.size();
  std::vector<Item> items(n);
  // Long lists make their keys on a few threads: the keys are most of the work.
  const size_t parts = n >= 20000 ? std::min<size_t>(4, std::max(1u, std::thread::hardware_concurrency())) : 1;
  std::vector<std::string> keys(parts);
  auto make = [&](size_t part) {
    const size_t from = n * part / parts, to = n * (part + 1) / parts;
    std::string& buffer = keys[part];
    size_t bytes = 0;
    for (size_t i = from; i < to; ++i) bytes += cells[i].size();
    buffer.reserve(bytes + bytes / 8);
    for (size_t i = from; i < to; ++i) {
      Item& it = items[i];
      it.at = static_cast<uint32_t>(buffer.size());
      AppendTextSortKey(buffer, cells[i]);
      it.len = static_cast<uint32_t>(buffer.size() - it.at);
      it.index = static_cast<int32_t>(i);
      it.part = static_cast<int32_t>(part);
      uint64_t head = 0;
      for (size_t b = 0; b < 8; ++b)
        head = (head << 8) | (b < it.len ? static_cast<unsigned char>(buffer[it.at + b]) : 0u);
      it.head = head;
    }
  };
  std::vector<std::thread> helpers;
  for (size_t p = 1; p < parts; ++p) helpers.emplace_back(make, p);
  make(0);
  for (std::thread& t : helpers) t.join();
  auto compare = [&](const Item& a, const Item& b) {
    if (a.head != b.head) return a.head < b.head ? -1 : 1;
    const size_t common = std::min(a.len, b.len);
    const int c = common > 8 ? std::memcmp(keys[static_cast<size_t>(a.part)].data() + a.at + 8,
                                           keys[static_cast<size_t>(b.part)].data() + b.at + 8, common - 8)
                             : 0;
    if (c != 0) return c;
    return a.len < b.len ? -1 : (a.len > b.len ? 1 : 0);
  };
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    const int c = direction < 0 ? -compare(a, b) : compare(a, b);
    return c != 0 ? c < 0 : a.index < b.index;
  });
  std::vector<int> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = items[i].index;
  return order;
}

CellNumber ReadCellNumber(std::string_view view) {
  // The C readers need the text to end in a NUL; cells of numbers are short.
  char small[64];
  std::string large;
  const char* s = small;
  if (view.size() < sizeof small) {
    std::memcpy(small, view.data(), view.size());
    small[view.size()] = 0;
  } else {
    large.assign(view);
    s = large.c_str();
  }
  CellNumber v;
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

std::vector<int> ListBoxSortOrderByNumber(const std::vector<std::string_view>& cells, int direction) {
  // Whole numbers, as sizes and times are, sort as small items of one integer each.
  std::vector<CellNumber> numbers(cells.size());
  bool whole = true;
  for (size_t i = 0; i < cells.size(); ++i) {
    numbers[i] = ReadCellNumber(cells[i]);
    whole = whole && numbers[i].whole;
  }
  if (whole) {
    struct Whole {
      int64_t value;
      int32_t index;
    };
    std::vector<Whole> items(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) items[i] = {numbers[i].i, static_cast<int32_t>(i)};
    std::sort(items.begin(), items.end(), [&](const Whole& a, const Whole& b) {
      if (a.value != b.value) return direction < 0 ? a.value > b.value : a.value < b.value;
      return a.index < b.index;
    });
    std::vector<int> order(items.size());
    for (size_t i = 0; i < items.size(); ++i) order[i] = items[i].index;
    return order;
  }
  struct Item {
    CellNumber n;
    int index;
  };
  std::vector<Item> items(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) items[i] = {numbers[i], static_cast<int>(i)};
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    const int c = CompareCellNumbers(a.n, b.n) * (direction < 0 ? -1 : 1);
    return c != 0 ? c < 0 : a.index < b.index;
  });
  std::vector<int> order(items.size());
  for (size_t i = 0; i < items.size(); ++i) order[i] = items[i].index;
  return order;
}

}  // namespace platform
