// When an option value is written as given and when it is quoted.
#include "maubrey/codegen/support/yaml_scalar.h"

#include <gtest/gtest.h>

#include "maubrey/codegen/support/names.h"

namespace quorvel::maubrey::codegen::support {
namespace {

TEST(YamlScalarTest, PlainOrQuoted) {
  // The second field is the full text expected in the file, with the quotes and escapes included.
  struct Case {
    std::string text;
    std::string written;
  };
  // A colon matters only before a blank or at the end, and "#" only at the start or after a blank,
  // so "a:b" and "a#b" stay plain. Text that a reader could take for another type is quoted: YAML
  // 1.1 reads 1:30 in base 60 as 90, "<<" is its merge key and "---" starts a document. Bytes that
  // cannot stand as they are become escapes, such as \N for U+0085 and \L for U+2028.
  const Case cases[] = {
      // Written as given.
      {"user", "user"},
      {"用户的描述", "用户的描述"},
      {"github.com/acme/demo", "github.com/acme/demo"},
      {"zs@acme.com", "zs@acme.com"},
      {"hello world", "hello world"},
      {"a:b", "a:b"},
      {"a#b", "a#b"},
      {"C++ 50%", "C++ 50%"},
      {"/users", "/users"},
      {"/{Id}", "/{Id}"},
      {"1 apple", "1 apple"},
      {"v1.0", "v1.0"},
      {"", ""},
      // Quoted.
      {"a: b", "\"a: b\""},
      {"a #b", "\"a #b\""},
      {"end:", "\"end:\""},
      {"line\nkey: x", "\"line\\nkey: x\""},
      {"tab\there", "\"tab\\there\""},
      {"- item", "\"- item\""},
      {"#x", "\"#x\""},
      {"&a", "\"&a\""},
      {"*a", "\"*a\""},
      {"!tag", "\"!tag\""},
      {"{a}", "\"{a}\""},
      {"[a]", "\"[a]\""},
      {"|", "\"|\""},
      {">", "\">\""},
      {"'q'", "\"'q'\""},
      {"\"q\"", "\"\\\"q\\\"\""},
      {"%x", "\"%x\""},
      {"@x", "\"@x\""},
      {"`x", "\"`x\""},
      {"? x", "\"? x\""},
      {" lead", "\" lead\""},
      {"trail ", "\"trail \""},
      {"yes", "\"yes\""},
      {"No", "\"No\""},
      {"on", "\"on\""},
      {"OFF", "\"OFF\""},
      {"y", "\"y\""},
      {"true", "\"true\""},
      {"null", "\"null\""},
      {"~", "\"~\""},
      // Readers that fold case take these for booleans and null too.
      {"yEs", "\"yEs\""},
      {"nULL", "\"nULL\""},
      {"12", "\"12\""},
      {"1.0", "\"1.0\""},
      {"0x1F", "\"0x1F\""},
      {"1e3", "\"1e3\""},
      {"+7", "\"+7\""},
      {".inf", "\".inf\""},
      {".NaN", "\".NaN\""},
      {"1:30", "\"1:30\""},
      // Sexagesimal groups run from 0 to 59.
      {"1:59", "\"1:59\""},
      {"1:60", "1:60"},
      {"2006-01-02", "\"2006-01-02\""},
      {"<<", "\"<<\""},
      {"---", "\"---\""},
      {"back\\slash\n", "\"back\\\\slash\\n\""},
      {std::string("nul\0", 4), "\"nul\\0\""},
      {"\x1b", "\"\\e\""},
      {"\xc2\x85", "\"\\N\""},
      {"\xe2\x80\xa8", "\"\\L\""},
      {"\xff", "\"\\xFF\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(YamlScalar(c.text), c.written);
    // The expected answer is derived from the table: a scalar is plain exactly when writing it
    // changes nothing.
    EXPECT_EQ(IsPlainYamlScalar(c.text), c.text == c.written);
  }
}

TEST(YamlScalarTest, LongKeysAreExplicit) {
  EXPECT_EQ(YamlKey("primitive", 4), "primitive");
  EXPECT_EQ(YamlKey("yes", 4), "\"yes\"");
  // YAML allows at most 1024 characters for a key on one line. The switch comes earlier: 1000
  // characters still give an ordinary key, 1001 give the explicit "? " form, quoted even though
  // the text itself is harmless. The line break and four spaces, taken from the second argument,
  // put the colon that follows at the indent of the mapping.
  const std::string longKey(1001, 'k');
  EXPECT_EQ(YamlKey(longKey, 4), "? \"" + longKey + "\"\n    ");
  EXPECT_EQ(YamlKey(std::string(1000, 'k'), 4), std::string(1000, 'k'));
}

TEST(SegmentTest, WhatCanNameAFile) {
  // The flag excuses only the empty value: "." is refused even when it is set.
  struct Case {
    std::string value;
    bool emptyAllowed;
    const char* problem;  // nullptr: accepted
  };
  // Dots are refused only as the exact names "." and "..", so "..." and ".keep" pass. U+009B is a
  // control character spread over two bytes, so looking for ASCII controls alone would miss it.
  const Case cases[] = {
      {"user", false, nullptr},
      {"用户", false, nullptr},
      {"user.v2", false, nullptr},
      {"...", false, nullptr},
      {".keep", false, nullptr},
      {"a b", false, nullptr},
      {"", true, nullptr},
      {"", false, "must not be empty"},
      {".", true, "must not be \".\" or \"..\""},
      {"..", false, "must not be \".\" or \"..\""},
      {"a/b", true, "must not contain \"/\""},
      {"a\\b", false, "must not contain \"\\\""},
      {std::string("a\0b", 3), false, "must not contain NUL"},
      {"a\nb", false, "must not contain control characters"},
      {"\x7f", false, "must not contain control characters"},
      {"\xc2\x9b", false, "must not contain control characters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    auto problem = SegmentProblem(c.value, c.emptyAllowed);
    if (c.problem == nullptr) {
      // The message is evaluated only when the check fails, and then problem does hold a value.
      EXPECT_FALSE(problem.has_value()) << *problem;
    } else {
      ASSERT_TRUE(problem.has_value());
      EXPECT_EQ(*problem, c.problem);
    }
  }
  // The value is shown with its newline escaped, so the message stays on one line.
  EXPECT_EQ(CheckSegment("schemaName", "a\nb").error().message,
            "schemaName \"a\\nb\" cannot name a design file: it must not contain control characters");
}

}  // namespace
}  // namespace quorvel::maubrey::codegen::support
