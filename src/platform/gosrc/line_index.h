// Line numbers of offsets in constant time, for a printer that asks for the
// line of nearly every token it writes and of both ends of most nodes,
// jumping back and forth as it measures: the line of every 32nd offset is
// kept, and a lookup steps from there over the few line starts left.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/gosrc/token.h"

namespace quorvel::platform::gosrc {

class LineIndex {
 public:
  // starts: the offsets at which lines begin, ascending, the first 0;
  // offsets after end are looked up as end is.
  LineIndex(const std::vector<Pos>& starts, Pos end) : starts_(starts) {
    if (starts_.empty()) starts_.push_back(0);
    starts_.push_back(std::numeric_limits<Pos>::max());
    size_t blocks = static_cast<size_t>(std::max<Pos>(end, 0) >> kShift) + 1;
    blocks_.resize(blocks);
    uint32_t k = 0;
    for (size_t b = 0; b < blocks; b++) {
      auto off = static_cast<Pos>(b << kShift);
      while (starts_[k + 1] <= off) k++;
      blocks_[b] = k;
    }
  }

  // The 1-based line of offset p, 0 for kNoPos (or any negative offset).
  int Line(Pos p) const {
    if (p < 0) return 0;
    size_t b = std::min(static_cast<size_t>(p) >> kShift, blocks_.size() - 1);
    uint32_t k = blocks_[b];
    while (starts_[k + 1] <= p) k++;
    return static_cast<int>(k) + 1;
  }

  // The offset at which a 1-based line begins.
  Pos Start(int line) const { return starts_[static_cast<size_t>(line - 1)]; }

 private:
  static constexpr int kShift = 5;
  std::vector<Pos> starts_;      // with a sentinel that no offset reaches
  std::vector<uint32_t> blocks_;  // the line index of offset b << kShift
};

}  // namespace quorvel::platform::gosrc
