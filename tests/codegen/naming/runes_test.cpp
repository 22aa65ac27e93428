#include "codegen/runes.h"
#include "support/oracles.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace quorvel::codegen {
namespace {

struct Props {
  std::string flags = "-";
  Rune lower = 0;
  Rune upper = 0;
};

Props Ours(Rune r) {
  Props p;
  std::string f;
  if (IsLetter(r)) f += "L";
  if (IsDigit(r)) f += "D";
  if (IsLowerLetter(r)) f += "l";
  if (IsUpperLetter(r)) f += "u";
  if (IsSpace(r)) f += "s";
  if (!f.empty()) p.flags = f;
  p.lower = ToLowerRune(r);
  p.upper = ToUpperRune(r);
  return p;
}

// The character classes and case mappings agree with Go's unicode package
// for every code point that Go's tables assign (the naming of generated Go
// code must match what Go itself considers a letter). Characters added by
// later Unicode versions than Go's are left out of the comparison.
TEST(Runes, ClassesMatchGo) {
  QUORVEL_NEED_ORACLE(reference, ::quorvel::testing::BuiltOracle("unicode_classes"));
  const std::string& cmd = reference.path;
  const ::quorvel::testing::ProcessResult run = ::quorvel::testing::RunShell(cmd);
  ASSERT_NE(run.status, -1);
  std::map<Rune, Props> go;
  if (!run.out.empty()) {
    FILE* listing = fmemopen(const_cast<char*>(run.out.data()), run.out.size(), "r");
    ASSERT_NE(listing, nullptr);
    char flags[16];
    unsigned cp, lower, upper;
    while (fscanf(listing, "%x %15s %x %x", &cp, flags, &lower, &upper) == 4) {
      go[cp] = Props{flags, lower, upper};
    }
    fclose(listing);
  }
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_GT(go.size(), 100000u);

  int mismatches = 0;
  for (Rune r = 0; r <= 0x10FFFF; ++r) {
    auto it = go.find(r);
    if (it == go.end()) continue;
    const Props& want = it->second;
    Props got = Ours(r);
    if (got.flags != want.flags || got.lower != want.lower || got.upper != want.upper) {
      if (++mismatches <= 20) {
        ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(r) << ": ours " << got.flags << " "
                      << static_cast<unsigned>(got.lower) << " " << static_cast<unsigned>(got.upper)
                      << ", Go " << want.flags << " " << static_cast<unsigned>(want.lower) << " "
                      << static_cast<unsigned>(want.upper);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(Runes, DecodeLikeGo) {
  struct Case {
    std::string text;
    std::vector<Rune> want;
  };
  const Case cases[] = {
      {"a用", {'a', 0x7528}},
      {"\xff", {kRuneError}},
      {"\xe7\x94", {kRuneError, kRuneError}},          // truncated sequence
      {"\xc0\x80", {kRuneError, kRuneError}},          // overlong NUL
      {"\xed\xa0\x80", {kRuneError, kRuneError, kRuneError}},  // surrogate
      {"\xf0\x9f\x98\x80", {0x1F600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DecodeRunes(c.text), c.want);
  }
  EXPECT_EQ(EncodeRunes({'a', 0x7528, 0x1F600}), "a用\xf0\x9f\x98\x80");
}

}  // namespace
}  // namespace quorvel::codegen
