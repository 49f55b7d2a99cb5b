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
