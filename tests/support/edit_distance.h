// The full edit distance (insertions, deletions, substitutions of one
// character each cost 1), computed plainly, nothing skipped early: what the
// ranking's bounded distance is tested against. Str is std::string (bytes)
// or std::u32string (code points).
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace qd::test {

template <class Str>
size_t edit_distance(const Str& a, const Str& b) {
  std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (size_t j = 1; j <= b.size(); ++j)
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

}  // namespace qd::test
