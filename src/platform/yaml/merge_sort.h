// The sort that puts map keys in order, for the map itself and for the
// writer's faster path, so that both give the same order.
#pragma once

#include <algorithm>
#include <vector>

namespace quorvel::platform::yaml {

// A stable merge sort that stays within bounds whatever the comparison says,
// and so gives its result for any comparison, even one that is not an order.
template <typename T, typename Less>
void MergeSort(std::vector<T>& v, Less less) {
  if (v.size() < 2) return;
  std::vector<T> tmp(v.size());
  for (size_t width = 1; width < v.size(); width *= 2) {
    for (size_t lo = 0; lo < v.size(); lo += 2 * width) {
      size_t mid = std::min(lo + width, v.size()), hi = std::min(lo + 2 * width, v.size());
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) tmp[k++] = less(v[j], v[i]) ? v[j++] : v[i++];
      while (i < mid) tmp[k++] = v[i++];
      while (j < hi) tmp[k++] = v[j++];
    }
    v.swap(tmp);
  }
}

}  // namespace quorvel::platform::yaml
