// The Scala keyword list, entry by entry: Scala 2's reserved words, each of
// which the installed compiler refuses as a plain name and takes in
// backquotes, and the words Scala 3 reserves besides. Every one of them is
// a keyword to the policy: written in backquotes as a name, never bound bare.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "codegen/golang/goify.h"
#include "codegen/naming.h"
#include "codegen/policy/policy.h"
#include "support/files.h"
#include "support/oracles.h"
#include "support/process.h"

namespace quorvel::codegen::policy {
namespace {

// The reserved words of the Scala 2 language reference.
const std::vector<std::string> kScala2 = {
    "abstract", "case",   "catch",   "class",     "def",    "do",      "else",   "extends", "false",
    "final",    "finally", "for",    "forSome",   "if",     "implicit", "import", "lazy",    "macro",
    "match",    "new",    "null",    "object",    "override", "package", "private", "protected", "return",
    "sealed",   "super",  "this",    "throw",     "trait",  "try",     "true",   "type",    "val",
    "var",      "while",  "with",    "yield",     "_"};
// The words Scala 3 reserves that Scala 2 does not.
const std::vector<std::string> kScala3 = {"enum", "export", "given", "then"};

TEST(ScalaKeywords, EveryReservedWordIsAKeyword) {
  InitNamingTables();
  golang::InitReservedGo();
  std::vector<std::string> all = kScala2;
  all.insert(all.end(), kScala3.begin(), kScala3.end());
  for (const std::string& w : all) {
    SCOPED_TRACE(w);
    EXPECT_TRUE(IsScalaKeyword(w));
    EXPECT_FALSE(IsScalaPlainIdentifier(w));
    EXPECT_EQ(ScalaIdentifier(w), "`" + w + "`");
    EXPECT_TRUE(IsScalaPlainIdentifier(ScalaBinder(w)));
    EXPECT_FALSE(CheckScalaTypeName("schema名称", w, w).ok());
  }
  for (const std::string w : {"Type", "value", "yields", "given_", "forsome"}) {
    SCOPED_TRACE(w);
    EXPECT_FALSE(IsScalaKeyword(w));
    EXPECT_EQ(ScalaIdentifier(w), w);
  }
}

// The list's Scala 2 part is the compiler's: each word, defined as a plain
// name, is a parse error on its own line, and in backquotes is none.
TEST(ScalaKeywords, TheCompilerRefusesEachScala2WordAsAPlainName) {
  QUORVEL_NEED_ORACLE(scalac, ::quorvel::testing::Tool("scalac"));
  ::quorvel::testing::TempDir dir;
  std::string plain, quoted;
  for (size_t i = 0; i < kScala2.size(); ++i) {
    plain += "object K" + std::to_string(i) + " { def " + kScala2[i] + " = 1 }\n";
    quoted += "object Q" + std::to_string(i) + " { def " + ScalaIdentifier(kScala2[i]) + " = 1 }\n";
  }
  plain += "object Control { def plain = 1 }\n";
  dir.Write("plain.scala", plain);
  dir.Write("quoted.scala", quoted);
  dir.Mkdir("out");
  auto r = ::quorvel::testing::RunProcess(::quorvel::testing::Tool("scalac").path,
                                          {"-J-XX:TieredStopAtLevel=1", "-Ystop-after:parser", "-d", dir.path() + "/out",
                                           dir.path() + "/plain.scala", dir.path() + "/quoted.scala"});
  const std::string messages = r.out + r.err;
  for (size_t i = 0; i < kScala2.size(); ++i) {
    SCOPED_TRACE(kScala2[i]);
    EXPECT_NE(messages.find("plain.scala:" + std::to_string(i + 1) + ": error"), std::string::npos) << messages;
  }
  EXPECT_EQ(messages.find("plain.scala:" + std::to_string(kScala2.size() + 1) + ":"), std::string::npos) << messages;
  EXPECT_EQ(messages.find("quoted.scala"), std::string::npos) << messages;
}

}  // namespace
}  // namespace quorvel::codegen::policy
