/*
 * Checks how a JSON body becomes a Record and how that Record is then judged. A RecordSpec lists
 * the fields, and DecodeJson fills a Record built on it; input that is missing, misplaced or of
 * the wrong type is expected to show up as an empty field rather than as a failure.
 * ValidateCommand and ValidateQuery then turn an empty required text into an error message. The
 * tests read fields back by JSON key, while Set reaches a field by its position in the spec.
 */
#include "web/record.h"

#include <gtest/gtest.h>

#include "web/queries.h"

namespace quorvel::web {

namespace base = ::quorvel::platform::base;

namespace {

// The order of the entries matters: Set(0, ...) means version, and validation reports the first
// failing field in this order. The first name of an entry appears in error messages
// ("Version.Required."), the second is the JSON key and the name used for lookup, and the last
// flag marks a required field.
const RecordSpec& Command() {
  static const RecordSpec spec{"GenerateThingCommand",
                               {{"Version", "version", FieldKind::kString, true},
                                {"ServiceName", "serviceName", FieldKind::kString, true},
                                {"WithTest", "withTest", FieldKind::kBool, true},
                                {"Names", "names", FieldKind::kStringList, false}}};
  return spec;
}

// Nested(2) gives "[[]]". The depth must not be negative, since the cast to size_t would turn it
// into a huge count.
std::string Nested(int depth) {
  return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

TEST(DecodeJson, FillsFieldsLeniently) {
  // The object itself is the first of the 64 levels allowed.
  const std::string deepest = R"({"version":"1","x":)" + Nested(63) + "}";
  // The object plus 64 arrays makes 65 levels, one too many. The version stands before the deep
  // part and must still come out empty, so a refused body may not leave half its fields filled.
  const std::string tooDeep = R"({"version":"1","x":)" + Nested(64) + "}";
  struct Case {
    const char* name;
    std::string body;
    std::string version;
    std::string serviceName;
    bool withTest;
    std::vector<std::string> names;
  };
  // Two rules are easy to break here: an exact key has no priority over a later key in another
  // case, and a bad list element keeps its place as an empty text, so ["a",1,null,"d"] still has
  // four elements.
  const Case cases[] = {
      {"all fields", R"({"version":"1.0","serviceName":"user","withTest":true,"names":["a","b"]})", "1.0", "user",
       true, {"a", "b"}},
      {"not JSON leaves everything empty", R"({"version":"1.0",)", "", "", false, {}},
      {"trailing text is not JSON", R"({"version":"1.0"} x)", "", "", false, {}},
      {"empty body", "", "", "", false, {}},
      {"byte-order mark", "\xef\xbb\xbf{\"version\":\"1\"}", "", "", false, {}},
      {"not an object", R"(["version"])", "", "", false, {}},
      {"wrong type leaves one field empty", R"({"version":1.5,"serviceName":"user","withTest":"yes"})", "", "user",
       false, {}},
      {"keys without regard to case", R"({"VERSION":"2","ServiceName":"s","WITHTEST":true})", "2", "s", true, {}},
      {"the later of two matching keys wins", R"({"version":"exact","Version":"folded"})", "folded", "", false, {}},
      {"later folded key wins", R"({"Version":"first","VERSION":"second"})", "second", "", false, {}},
      {"unknown keys ignored", R"({"other":1,"version":"v"})", "v", "", false, {}},
      {"null leaves a text empty", R"({"version":null,"withTest":null,"names":null})", "", "", false, {}},
      {"wrong list elements become empty", R"({"names":["a",1,null,"d"]})", "", "", false, {"a", "", "", "d"}},
      {"list of wrong type", R"({"names":"a"})", "", "", false, {}},
      {"unicode text", R"({"version":"\u7248\u672c <&>"})", "版本 <&>", "", false, {}},
      {"nested elements of a list are empty texts", R"({"names":["a",["b",["c"]],{"d":"e"},"f"]})", "", "", false,
       {"a", "", "", "f"}},
      {"an object for a list", R"({"names":{"a":"b"},"version":"v"})", "v", "", false, {}},
      {"keys of nested objects fill nothing", R"({"x":{"version":"inner"},"serviceName":"s"})", "", "s", false, {}},
      {"nesting at the bound", deepest, "1", "", false, {}},
      {"nesting past the bound leaves everything empty", tooDeep, "", "", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh Record for each case, so that an empty field cannot be hidden by a value from the
    // case before.
    Record r(Command());
    DecodeJson(c.body, r);
    EXPECT_EQ(r.String("version"), c.version);
    EXPECT_EQ(r.String("serviceName"), c.serviceName);
    EXPECT_EQ(r.Bool("withTest"), c.withTest);
    EXPECT_EQ(r.List("names"), c.names);
  }
}

TEST(ValidateCommand, NamesTheFirstFailedField) {
  struct Case {
    const char* name;
    const char* body;
    const char* error;  // nullptr: valid
  };
  const Case cases[] = {
      {"valid", R"({"version":"1","serviceName":"s"})", nullptr},
      {"empty body: first required field", "", "Version.Required.  Version Can not be empty"},
      {"white space only", R"({"version":" \t\n","serviceName":"s"})", "Version.Required.  Version Can not be empty"},
      {"unicode white space", R"({"version":"\u3000\u00a0","serviceName":"s"})",
       "Version.Required.  Version Can not be empty"},
      {"second field", R"({"version":"1","serviceName":""})", "ServiceName.Required.  ServiceName Can not be empty"},
      {"number for a required text", R"({"version":1,"serviceName":"s"})",
       "Version.Required.  Version Can not be empty"},
      {"required boolean always passes", R"({"version":"1","serviceName":"s","withTest":false})", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Record r(Command());
    DecodeJson(c.body, r);
    base::Status s = ValidateCommand(r);
    if (c.error == nullptr) {
      EXPECT_TRUE(s.ok()) << s.error().message;
    } else {
      // ASSERT ends the test here, so error() is not read from a status that is ok.
      ASSERT_FALSE(s.ok());
      EXPECT_EQ(s.error().message, c.error);
    }
  }
}

TEST(ValidateQuery, ServiceNameQuery) {
  Record q(ListServiceMethodQuery());
  base::Status s = ValidateQuery(q);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().message, "ServiceName.Required.  ServiceName Can not be empty");
  // Position 0 is the service name in this query's spec; filling it is all that the same Record
  // needs to pass.
  q.Set(0, std::string("user"));
  EXPECT_TRUE(ValidateQuery(q).ok());
}

TEST(Record, OptionsHoldEveryFieldUnderItsJsonKey) {
  Record r(Command());
  DecodeJson(R"({"version":"1"})", r);
  OptionMap o = r.Options();
  // Four entries although the body sets one field: unset fields appear with the empty value of
  // their kind. The std::get calls below also check that kind, since they throw when another type
  // is held.
  ASSERT_EQ(o.size(), 4u);
  EXPECT_EQ(std::get<std::string>(o.at("version")), "1");
  EXPECT_EQ(std::get<std::string>(o.at("serviceName")), "");
  EXPECT_EQ(std::get<bool>(o.at("withTest")), false);
  EXPECT_TRUE(std::get<std::vector<std::string>>(o.at("names")).empty());
}

TEST(Record, WrongKindIsAnInternalError) {
  Record r(Command());
  // A wrong kind, an unknown key and a value of the wrong type in Set all throw, unlike bad JSON
  // input, which only leaves fields empty.
  EXPECT_THROW((void)r.Bool("version"), base::InternalError);
  EXPECT_THROW((void)r.String("missing"), base::InternalError);
  EXPECT_THROW(r.Set(0, true), base::InternalError);
}

}  // namespace
}  // namespace quorvel::web
