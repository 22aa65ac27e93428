// The one list of the words Go reserves, entry by entry against the
// reference toolchain (the go_words oracle prints go/token's keywords and
// go/types' universe): each keyword, each predeclared name the generated
// code uses and each package it imports is never written bare where a
// design name becomes an identifier.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "codegen/golang/goify.h"
#include "codegen/naming.h"
#include "codegen/policy/policy.h"
#include "support/oracles.h"
#include "support/process.h"

namespace quorvel::codegen::golang {
namespace {

struct GoWords {
  std::set<std::string> keywords;
  std::map<std::string, std::string> universe;  // name -> type, const, nil or func
};

GoWords ReadGoWords() {
  GoWords words;
  auto r = ::quorvel::testing::RunProcess(::quorvel::testing::BuiltOracle("go_words").path, {});
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string kind, name;
  while (lines >> kind >> name) {
    if (kind == "keyword") {
      words.keywords.insert(name);
    } else {
      words.universe[name] = kind;
    }
  }
  return words;
}

class GoWordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitNamingTables();
    InitReservedGo();
  }
};

TEST_F(GoWordsTest, EveryKeywordOfGoAndNoOtherWord) {
  QUORVEL_NEED_ORACLE(goWords, ::quorvel::testing::BuiltOracle("go_words"));
  const GoWords words = ReadGoWords();
  ASSERT_EQ(words.keywords.size(), 25u);
  for (const std::string& k : words.keywords) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(IsGoKeyword(k));
    EXPECT_EQ(Goify(k, false), k + "_");
    EXPECT_EQ(policy::GoIdentifier(k), k + "_");
    EXPECT_EQ(policy::GoPackageName(k), k + "_");
    // Followed by a suffix, a keyword is a name of its own.
    EXPECT_EQ(policy::GoIdentifierStart(k), k);
  }
  for (const auto& [name, kind] : words.universe) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(IsGoKeyword(name));
  }
  for (const std::string plain : {"user", "Type", "types", "gofunc", ""}) EXPECT_FALSE(IsGoKeyword(plain)) << plain;
}

// The predeclared types and constants are what generated code spells its
// field types and values with, delete is the built-in it could call, and
// the packages are those it imports: a local, receiver or parameter of that
// name would hide them; so would one named append or new, the built-ins a
// repository calls beside the local named after its schema. The universe's
// other names (any, comparable, error and the other built-in functions) are
// not reserved; generated code does not refer to them where a design name
// could hide them.
TEST_F(GoWordsTest, PredeclaredNamesTheGeneratedCodeUsesAreNeverBare) {
  QUORVEL_NEED_ORACLE(goWords, ::quorvel::testing::BuiltOracle("go_words"));
  const GoWords words = ReadGoWords();
  std::vector<std::string> reserved = {"delete", "fmt", "http", "json", "os", "url", "time"};
  const std::set<std::string> notUsed = {"any", "comparable", "error"};
  for (const auto& [name, kind] : words.universe) {
    if ((kind == "type" && !notUsed.count(name)) || kind == "const" || kind == "nil") reserved.push_back(name);
  }
  for (const std::string f : {"append", "delete", "new"}) {
    EXPECT_TRUE(words.universe.count(f) && words.universe.at(f) == "func") << f;
  }
  // The built-ins called beside a design name's local: never such a local,
  // though the naming of types and fields keeps them.
  for (const std::string f : {"append", "new"}) {
    SCOPED_TRACE(f);
    EXPECT_TRUE(IsCalledBuiltin(f));
    EXPECT_FALSE(ReservedGo().count(f));
    EXPECT_EQ(Goify(f, false), f);
    EXPECT_EQ(policy::GoIdentifier(f), f + "_");
  }
  for (const auto& [name, kind] : words.universe) {
    if (name != "append" && name != "new") {
      EXPECT_FALSE(IsCalledBuiltin(name)) << name;
    }
  }
  for (const std::string& w : reserved) {
    SCOPED_TRACE(w);
    EXPECT_TRUE(ReservedGo().count(w));
    EXPECT_FALSE(IsGoKeyword(w));
    EXPECT_EQ(Goify(w, false), w + "_");
    EXPECT_EQ(policy::GoIdentifier(w), w + "_");
  }
  // With the keywords, that is every reserved word.
  EXPECT_EQ(reserved.size() + words.keywords.size(), ReservedGo().size());
  for (const std::string w : {"error", "len", "any", "user"}) {
    SCOPED_TRACE(w);
    EXPECT_FALSE(ReservedGo().count(w));
    EXPECT_EQ(policy::GoIdentifier(w), w);
  }
}

}  // namespace
}  // namespace quorvel::codegen::golang
