#include "platform/ListBoxColumnWidths.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Text.h"

namespace platform {

namespace {

struct WidthEntry {
  double fixed = 0;   // pixels, when weight is 0
  double weight = 0;  // share of the rest, for star entries
};

// One entry of the text: "25", "30%", "*", "2*" or blank. A number is read from the
// start of the entry, as the framework reads numbers; an entry without one is 0.
WidthEntry ParseEntry(const std::string& raw, int totalWidth) {
  std::string s = Trim(raw);
  if (s.empty() || s == "*") return {0, 1};
  char* end = nullptr;
  double n = std::strtod(s.c_str(), &end);
  if (end == s.c_str()) n = 0;
  std::string rest = Trim(end);
  if (!rest.empty() && rest[0] == '*') return {0, std::max(n, 0.0)};
  if (!rest.empty() && rest[0] == '%') return {std::max(n, 0.0) * totalWidth / 100.0, 0};
  return {std::max(n, 0.0), 0};
}

std::vector<WidthEntry> ParseEntries(const std::string& widths, int columnCount, int totalWidth) {
  std::vector<WidthEntry> entries;
  size_t start = 0;
  while (static_cast<int>(entries.size()) < columnCount) {
    if (start > widths.size()) {
      entries.push_back({0, 1});
      continue;
    }
    size_t comma = widths.find(',', start);
    if (comma == std::string::npos) comma = widths.size();
    entries.push_back(ParseEntry(widths.substr(start, comma - start), totalWidth));
    start = comma + 1;
  }
  return entries;
}

}  // namespace

std::vector<int> ListBoxColumnWidths(const std::string& widths, int columnCount, int totalWidth) {
  if (columnCount <= 0) return {};
  totalWidth = std::max(totalWidth, 0);
  std::vector<WidthEntry> entries = ParseEntries(widths, columnCount, totalWidth);
  std::vector<int> result(entries.size(), 0);
  int fixedSum = 0;
  double weightSum = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].weight > 0) {
      weightSum += entries[i].weight;
    } else {
      result[i] = static_cast<int>(std::floor(entries[i].fixed));
      fixedSum += result[i];
    }
  }
  int rest = std::max(totalWidth - fixedSum, 0);
  if (weightSum <= 0) return result;
  // Floor every share, then hand the leftover pixels to the star columns from the left.
  int given = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].weight <= 0) continue;
    result[i] = static_cast<int>(std::floor(rest * entries[i].weight / weightSum));
    given += result[i];
  }
  for (size_t i = 0; i < entries.size() && given < rest; ++i) {
    if (entries[i].weight <= 0) continue;
    ++result[i];
    ++given;
  }
  return result;
}

}  // namespace platform
