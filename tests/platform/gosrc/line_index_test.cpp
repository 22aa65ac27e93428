// The printer's line index answers as a binary search over the line starts
// does, for every offset of texts whose lines are shorter and longer than
// its blocks, and for offsets before and after the text.
#include "platform/gosrc/line_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gosrc/scanner.h"

namespace quorvel::platform::gosrc {
namespace {

TEST(LineIndexTest, AgreesWithBinarySearch) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"one line without end", "package p"},
      {"short lines", "a\nbb\n\nccc\nd\n"},
      {"lines across blocks", std::string(31, 'x') + "\n" + std::string(32, 'y') + "\n" + std::string(70, 'z') +
                                  "\n\n\n" + std::string(5, 'w')},
      {"line ends only", std::string(100, '\n')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Pos> starts = ComputeLineStarts(c.text);
    const auto end = static_cast<Pos>(c.text.size()) + 1;
    LineIndex index(starts, end);
    EXPECT_EQ(index.Line(kNoPos), 0);
    for (Pos p = 0; p <= end + 40; p++) {
      int want = static_cast<int>(std::upper_bound(starts.begin(), starts.end(), p) - starts.begin());
      ASSERT_EQ(index.Line(p), want) << "offset " << p;
      ASSERT_EQ(index.Start(want), starts[static_cast<size_t>(want - 1)]);
    }
  }
}

}  // namespace
}  // namespace quorvel::platform::gosrc
