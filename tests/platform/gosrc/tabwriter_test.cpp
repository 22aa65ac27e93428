// The aligner on its own: columns padded to their widest cell, leading
// empty cells as tabs (more than one where a wide cell shares their
// column), vanishing columns, escaped text taken as it is (its tabs and
// line ends are text, its runes count once each), form feeds that close
// every column, and text after the last line end left as it is.
#include "platform/gosrc/tabwriter.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel::platform::gosrc {
namespace {

TEST(AlignCellsTest, LaysOutCells) {
  struct Case {
    const char* name;
    std::string in;
    std::string want;
  };
  const Case cases[] = {
      {"columns", "a\tb\nccc\td\n",
       "a   b\nccc d\n"},
      {"indentation", "\tx\n\t\ty\n\tz\n",
       "\tx\n\t\ty\n\tz\n"},
      {"vanishing column", "a\v\vb\nc\v\vd\n",
       "a b\nc d\n"},
      {"vanishing column with text", "a\vx\vb\nc\v\vd\n",
       "a x b\nc   d\n"},
      {"escaped tab is text", "\xFF""a\tb\xFF""\tx\nc\ty\n",
       "a\tb x\nc   y\n"},
      {"empty escaped cell", "\xFF""\xFF""\tx\nab\ty\n",
       "\tx\nab y\n"},
      {"escaped line end", "p\t\xFF""a\nb\xFF""\tq\nr\ts\n",
       "p a\nb q\nr s\n"},
      {"unterminated line", "a\tb\nc\td",
       "a b\ncd"},
      {"formfeed closes columns", "a\tb\fcccc\td\n",
       "a b\ncccc d\n"},
      {"runes count once", "\xC3""\xA9""\xC3""\xA9""\tx\nab\ty\n",
       "\xC3""\xA9""\xC3""\xA9"" x\nab y\n"},
      {"lone line", "abc\n",
       "abc\n"},
      {"lone lines between blocks", "a\tb\nplain\ncc\td\n",
       "a b\nplain\ncc d\n"},
      {"trailing cells", "x\ty\tz\nlonger\tw\n\tv\n",
       "x      y z\nlonger w\n\tv\n"},
      {"nothing", "",
       ""},
      {"wide cell widens the indentation beside it", "\t\tfoo\n\tlongername\tx\n\t\tbar\n",
       "\t\t\tfoo\n\tlongername x\n\t\t\tbar\n"},
      {"indentation beside a vanishing column", "\t\ta\n\t\v\vb\n",
       "\t\ta\n\t\tb\n"},
      {"escaped empty indentation", "\xFF""\xFF""\tx\n\ty\n",
       "\tx\n\ty\n"},
      {"indented lines then columns", "\tx\n\ty\n\ta\tb\n\tccc\td\n",
       "\tx\n\ty\n\ta   b\n\tccc d\n"},
      {"indented unterminated line", "\ta\tb\n\t\tc",
       "\ta b\nc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = "kept|";
    AlignCells(c.in, out);
    EXPECT_EQ(out, "kept|" + c.want);
  }
}

}  // namespace
}  // namespace quorvel::platform::gosrc
