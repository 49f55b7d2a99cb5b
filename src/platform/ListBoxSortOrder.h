#pragma once
// The stable order of n rows under a three-way comparison, as a permutation: element i
// is the index of the row that goes to position i. A merge sort: it never reads outside
// the rows and always ends, even when the comparison contradicts itself (a handler that
// answers some pairs and leaves others to the text comparison).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::vector<int> ListBoxSortOrder(int n, const std::function<int(int a, int b)>& compare);

// The same stable order for a column of cells compared as texts (TextCompare) or as
// numbers, from one key per cell; `direction` -1 reverses the order of unequal cells.
std::vector<int> ListBoxSortOrderByText(const std::vector<std::string_view>& cells, int direction);
std::vector<int> ListBoxSortOrderByNumber(const std::vector<std::string_view>& cells, int direction);

// A cell read as a number: whole numbers exactly (64 bits), others as doubles; a text
// without a number at its start reads as 0.
struct CellNumber {
  bool whole = true;
  int64_t i = 0;
  long double d = 0;
};
CellNumber ReadCellNumber(std::string_view text);
int CompareCellNumbers(const CellNumber& a, const CellNumber& b);

}  // namespace platform
