#pragma once
// The stable order of n rows under a three-way comparison, as a permutation: element i
// is the index of the row that goes to position i. A merge sort: it never reads outside
// the rows and always ends, even when the comparison contradicts itself (a handler that
// answers some pairs and leaves others to the text comparison).
#include <functional>
#include <vector>

namespace platform {

std::vector<int> ListBoxSortOrder(int n, const std::function<int(int a, int b)>& compare);

}  // namespace platform
