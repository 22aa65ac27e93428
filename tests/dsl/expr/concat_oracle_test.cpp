// Type names of bodies are title-cased: the result must match the reference
// title casing byte for byte, Unicode included.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "dsl/expr/http.h"
#include "fixture.h"
#include "support/oracles.h"
#include "support/process.h"

namespace quorvel::dsl::expr {
namespace {

TEST(ConcatOracleTest, TitleCaseMatchesTheReference) {
  QUORVEL_NEED_ORACLE(reference, ::quorvel::testing::BuiltOracle("go_title"));
  const std::vector<std::string> inputs = {
      "createUser", "get-user", "a.b c", "éclair", "ǆemal", "ﬁx", "用户名", "x y\tz", "über straße",
      "αβγ δ", "1abc", "a1b", "\xff" "abc", "ĳssel", "ß", "ǳ-ǆ", "a\u00a0b", "a\u3000b", "a\u2000b",
      "Ωmega", "ŉ", "x·y", "a-é", "a—é", "createUserNo Content", "q'x", "dž", "ﬀ ﬀ",
  };
  // Every rune up to the end of plane 2, followed by a letter: checks both
  // its own title case and whether it ends a word.
  std::vector<std::string> runes;
  for (uint32_t r = 0x80; r < 0x30000; ++r) {
    if (r >= 0xD800 && r <= 0xDFFF) continue;
    std::string s;
    if (r < 0x800) {
      s = {static_cast<char>(0xC0 | (r >> 6)), static_cast<char>(0x80 | (r & 0x3F))};
    } else if (r < 0x10000) {
      s = {static_cast<char>(0xE0 | (r >> 12)), static_cast<char>(0x80 | ((r >> 6) & 0x3F)),
           static_cast<char>(0x80 | (r & 0x3F))};
    } else {
      s = {static_cast<char>(0xF0 | (r >> 18)), static_cast<char>(0x80 | ((r >> 12) & 0x3F)),
           static_cast<char>(0x80 | ((r >> 6) & 0x3F)), static_cast<char>(0x80 | (r & 0x3F))};
    }
    runes.push_back(s + "y");
  }
  std::string inputPath = std::string(QUORVEL_BINARY_DIR) + "/concat_title_input.txt";
  {
    std::ofstream in(inputPath);
    for (const auto& s : inputs) in << s << "\n";
    for (const auto& s : runes) in << s << "\n";
  }
  const std::string& oracle = reference.path;
  const ::quorvel::testing::ProcessResult run = ::quorvel::testing::RunShell(oracle + " < " + inputPath);
  ASSERT_NE(run.status, -1);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string& out = run.out;
  std::istringstream lines(out);
  for (const auto& s : inputs) {
    SCOPED_TRACE(s);
    std::string want;
    ASSERT_TRUE(std::getline(lines, want));
    // Without "_" the first part is title-cased; empty further parts add
    // nothing.
    auto got = concat({s, "", ""});
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, want);
  }
  int mismatches = 0;
  for (const auto& s : runes) {
    std::string want;
    ASSERT_TRUE(std::getline(lines, want));
    auto got = concat({s, "", ""});
    ASSERT_TRUE(got.ok());
    if (*got != want && ++mismatches <= 10) ADD_FAILURE() << "rune line " << s << ": " << *got << " != " << want;
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace quorvel::dsl::expr
