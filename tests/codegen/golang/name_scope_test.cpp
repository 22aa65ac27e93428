/*
 * Checks how design names, types and metadata turn into Go source text, by comparing exact
 * strings. Each test builds small design graphs through a helper that owns every record, then
 * passes raw pointers into them to the free naming functions or to a NameScope. The scope carries
 * state: names it has handed out affect later answers, so the order of calls within a test is part
 * of what is expected. The naming tables are set up before each test, ahead of any call that reads
 * them.
 */
#include "codegen/golang/name_scope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "codegen/golang/goify.h"
#include "codegen/naming.h"
#include "dsl/expr/schema.h"
#include "platform/base/result.h"

namespace quorvel::codegen::golang {

namespace expr = ::quorvel::dsl::expr;

namespace {

using expr::Array;
using expr::AttributeExpr;
using expr::Map;
using expr::MetaExpr;
using expr::Object;
using expr::SchemaExpr;

// Owns the records of one small design graph.
class Design {
 public:
  // The returned pointer stays valid while more records are added, because a growing vector moves
  // the unique_ptrs and not the records they own. A null type is accepted here, and the tests for
  // unknown types depend on that.
  AttributeExpr* Att(expr::DataType* t, std::string description = "") {
    atts_.push_back(std::make_unique<AttributeExpr>(t, std::move(description)));
    return atts_.back().get();
  }
  Object* Obj(std::vector<std::pair<std::string, AttributeExpr*>> children) {
    objects_.push_back(std::make_unique<Object>());
    for (auto& [name, att] : children) objects_.back()->Set(name, att);
    return objects_.back().get();
  }
  // Returns an attribute that wraps the array rather than the array itself, so calls nest:
  // MapOf(key, ArrayOf(elem)) describes a map of arrays.
  AttributeExpr* ArrayOf(AttributeExpr* elem) {
    arrays_.push_back(std::make_unique<Array>(elem));
    return Att(arrays_.back().get());
  }
  AttributeExpr* MapOf(AttributeExpr* key, AttributeExpr* elem) {
    maps_.push_back(std::make_unique<Map>(key, elem));
    return Att(maps_.back().get());
  }
  SchemaExpr* Schema(std::string name, Object* content) {
    schemas_.push_back(std::make_unique<SchemaExpr>(std::move(name), Att(content)));
    return schemas_.back().get();
  }
  // The metadata record is created on the first call for an attribute, so an attribute never
  // passed here keeps a null Meta. Later calls add keys to the same record, and a repeated key has
  // its values replaced.
  void SetMeta(AttributeExpr* att, std::string key, std::vector<std::string> values) {
    if (att->Meta == nullptr) {
      metas_.push_back(std::make_unique<MetaExpr>());
      att->Meta = metas_.back().get();
    }
    (*att->Meta)[key] = std::move(values);
  }

 private:
  // The records point at one another with raw pointers and these vectors are the owners, so an
  // attribute or type must not be used after its Design is gone.
  std::vector<std::unique_ptr<AttributeExpr>> atts_;
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<std::unique_ptr<Array>> arrays_;
  std::vector<std::unique_ptr<Map>> maps_;
  std::vector<std::unique_ptr<SchemaExpr>> schemas_;
  std::vector<std::unique_ptr<MetaExpr>> metas_;
};

class GoNamingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitNamingTables();
    InitReservedGo();
  }
  // GoogleTest constructs a new fixture for each test, so no record is shared between tests and
  // all of them live until the test ends.
  Design d;
};

TEST_F(GoNamingTest, Goify) {
  struct Case {
    std::string text;
    bool firstUpper;
    std::string want;
  };
  // The reserved-word check applies to the final casing: "Map" with a lower first letter becomes
  // "map" and then "map_", while "type" with an upper one is plain "Type". Text from a colon on is
  // dropped, as in "id:ID", unless the colon comes first. Text with no usable characters falls
  // back to "Val" or "val", but empty text stays empty.
  const Case cases[] = {
      {"user_id", true, "UserId"},
      {"user_id", false, "userId"},
      {"type", false, "type_"},
      {"type", true, "Type"},
      {"string", false, "string_"},
      {"Map", false, "map_"},
      {"fmt", false, "fmt_"},
      {"iota", false, "iota_"},
      {"id:ID", true, "Id"},
      {":x", true, "X"},
      {"", true, ""},
      {"", false, ""},
      {"_-_", true, "Val"},
      {"_-_", false, "val"},
      {"HTTPServer", true, "HTTPServer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Goify(c.text, c.firstUpper), c.want);
  }
  // Pins the size of the reserved table, so adding or removing a word means changing this number
  // too.
  EXPECT_EQ(ReservedGo().size(), 55u);
}

TEST_F(GoNamingTest, GoifyAtt) {
  AttributeExpr* plain = d.Att(&expr::String);
  AttributeExpr* renamed = d.Att(&expr::String);
  // Only the first value names the field, and it still goes through the casing rules: "Identifier"
  // becomes "identifier" when a lower first letter is asked for.
  d.SetMeta(renamed, "struct:field:name", {"Identifier", "x"});
  AttributeExpr* emptyList = d.Att(&expr::String);
  // A key with an empty list counts as no override. The name passed in is used, including its
  // reserved-word treatment, which gives "type_".
  d.SetMeta(emptyList, "struct:field:name", {});
  EXPECT_EQ(GoifyAtt(plain, "user_name", true), "UserName");
  EXPECT_EQ(GoifyAtt(renamed, "user_name", true), "Identifier");
  EXPECT_EQ(GoifyAtt(renamed, "user_name", false), "identifier");
  EXPECT_EQ(GoifyAtt(emptyList, "type", false), "type_");
}

TEST_F(GoNamingTest, Unique) {
  NameScope scope = NewNameScope();
  // Name only looks a name up and does not reserve it, which is why the first Unique call after it
  // still gets the bare "User".
  EXPECT_EQ(scope.Name("User"), "User");
  EXPECT_EQ(scope.Unique("User"), "User");
  EXPECT_EQ(scope.Unique("User"), "User1");
  EXPECT_EQ(scope.Unique("User"), "User2");
  // The name's own count stays 1.
  EXPECT_EQ(scope.Name("User"), "User2");
  // A taken name takes the first suffix before any number, and further suffixes are ignored. The
  // suffixed name is counted by itself: "UserData" is followed by "UserData1", and "User" then
  // resumes at "User3", since an empty suffix acts like none.
  EXPECT_EQ(scope.Unique("User", {"Data"}), "UserData");
  EXPECT_EQ(scope.Unique("User", {"Data", "Ignored"}), "UserData1");
  EXPECT_EQ(scope.Unique("User", {""}), "User3");
  // A free name ignores the suffix.
  EXPECT_EQ(scope.Unique("Order", {"Data"}), "Order");
}

TEST_F(GoNamingTest, HashedUnique) {
  SchemaExpr* user = d.Schema("user", d.Obj({}));
  SchemaExpr* other = d.Schema("User", d.Obj({}));
  NameScope scope;
  // The two schemas differ only in the case of their names, yet count as different types. A schema
  // seen before gets its remembered name back, so the name asked for matters only the first time:
  // "Whatever" still yields "User1".
  EXPECT_EQ(scope.HashedUnique(*user, "User"), "User");
  EXPECT_EQ(scope.HashedUnique(*user, "User"), "User");
  EXPECT_EQ(scope.HashedUnique(*other, "User"), "User1");
  EXPECT_EQ(scope.HashedUnique(*other, "Whatever"), "User1");
  // Another scope knows none of these.
  NameScope fresh;
  EXPECT_EQ(fresh.HashedUnique(*other, "User"), "User");
}

TEST_F(GoNamingTest, GoTypeDef) {
  SchemaExpr* address = d.Schema("Address", d.Obj({{"city", d.Att(&expr::String)}}));
  SchemaExpr* item = d.Schema("order_item", d.Obj({}));

  AttributeExpr* name = d.Att(&expr::String, "the name");
  d.SetMeta(name, "struct:tag:json", {"name"});
  AttributeExpr* userObject = d.Att(d.Obj({{"name", name}, {"address", d.Att(address)}}));

  // The line break and the spaces after it check that each description line gets its own comment
  // marker with the indentation stripped. The expected text has a tab before the first comment
  // line only.
  AttributeExpr* described = d.Att(&expr::Int64, "first line\n  second line");
  AttributeExpr* multiline = d.Att(d.Obj({{"count", described}}));

  // Covers both sides of the pointer flag. String and time fields become pointers when it is set,
  // whereas []byte and interface{} stay as they are.
  AttributeExpr* pointers = d.Att(d.Obj({{"title", d.Att(&expr::String)},
                                         {"raw", d.Att(&expr::Bytes)},
                                         {"extra", d.Att(&expr::Any)},
                                         {"when", d.Att(&expr::Time)}}));
  AttributeExpr* nested = d.Att(d.Obj({{"inner", d.Att(d.Obj({{"id", d.Att(&expr::Int)}}))}}));

  struct Case {
    std::string label;
    AttributeExpr* att;
    bool ptr;
    std::string want;
  };
  const Case cases[] = {
      {"object with tags and description", userObject, false,
       "struct {\n\t// the name\n\tName string `json:\"name\"`\n\tAddress *Address\n}"},
      {"description of two lines", multiline, false,
       "struct {\n\t// first line\n// second line\n\tCount int64\n}"},
      {"array of schema", d.ArrayOf(d.Att(item)), false, "[]*OrderItem"},
      {"array of bytes", d.ArrayOf(d.Att(&expr::Bytes)), false, "[][]byte"},
      {"array of strings", d.ArrayOf(d.Att(&expr::String)), false, "[]string"},
      {"map to schema", d.MapOf(d.Att(&expr::String), d.Att(item)), false, "map[string]*OrderItem"},
      {"map of arrays", d.MapOf(d.Att(&expr::Int), d.ArrayOf(d.Att(&expr::Float64))), false,
       "map[int][]float64"},
      {"datetime", d.Att(&expr::Time), false, "time.Time"},
      {"any", d.Att(&expr::Any), false, "interface{}"},
      {"schema", d.Att(address), false, "Address"},
      {"pointer primitives", pointers, true,
       "struct {\n\tTitle *string\n\tRaw []byte\n\tExtra interface{}\n\tWhen *time.Time\n}"},
      {"no pointer primitives", pointers, false,
       "struct {\n\tTitle string\n\tRaw []byte\n\tExtra interface{}\n\tWhen time.Time\n}"},
      {"inline object child is a pointer", nested, false, "struct {\n\tInner *struct {\n\tId int\n}\n}"},
      {"empty object", d.Att(d.Obj({})), false, "struct {\n}"},
  };
  // One scope serves all cases, so a schema used in several of them keeps its name. A new case
  // with a different schema that maps to "Address" or "OrderItem" would get a numbered name.
  NameScope scope;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(scope.GoTypeDef(c.att, c.ptr, true), c.want);
  }
}

TEST_F(GoNamingTest, UserTypesShareOneNameInAScope) {
  SchemaExpr* lower = d.Schema("user", d.Obj({}));
  SchemaExpr* upper = d.Schema("User", d.Obj({}));
  // Fields are visited in order, so the schema under "a" claims "User" and the one under "b" gets
  // "User1". The third field repeats the first schema to show that its name is reused.
  AttributeExpr* both = d.Att(d.Obj({{"a", d.Att(lower)}, {"b", d.Att(upper)}, {"c", d.Att(lower)}}));
  NameScope scope;
  EXPECT_EQ(scope.GoTypeDef(both, false, true), "struct {\n\tA *User\n\tB *User1\n\tC *User\n}");
}

TEST_F(GoNamingTest, FullTypeNamesAndRefs) {
  SchemaExpr* item = d.Schema("Item", d.Obj({{"id", d.Att(&expr::Int)}}));
  AttributeExpr* itemAtt = d.Att(item);
  AttributeExpr* inline_ = d.Att(d.Obj({{"id", d.Att(&expr::Int)}}));
  AttributeExpr* items = d.ArrayOf(d.Att(item));
  AttributeExpr* byName = d.MapOf(d.Att(&expr::String), d.Att(item));
  AttributeExpr* str = d.Att(&expr::String);

  struct Case {
    std::string label;
    std::string got;
    std::string want;
  };
  NameScope scope;
  // The calls run while this table is built, before the loop and its traces. The package qualifies
  // schema names only, also inside arrays and maps, and leaves primitives and inline structs
  // alone. A container's element is already a pointer to the schema, so the container's name and
  // its reference are the same text.
  const Case cases[] = {
      {"ref of schema with package", scope.GoFullTypeRef(itemAtt, "domain"), "*domain.Item"},
      {"name of schema with package", scope.GoFullTypeName(itemAtt, "domain"), "domain.Item"},
      {"ref of schema", scope.GoTypeRef(itemAtt), "*Item"},
      {"name of schema", scope.GoTypeName(itemAtt), "Item"},
      {"ref of inline object", scope.GoFullTypeRef(inline_, "domain"), "struct {\n\tId int\n}"},
      {"array of schema", scope.GoFullTypeName(items, "domain"), "[]*domain.Item"},
      {"ref of array", scope.GoFullTypeRef(items, "domain"), "[]*domain.Item"},
      {"map of schema", scope.GoFullTypeName(byName, "domain"), "map[string]*domain.Item"},
      {"primitive", scope.GoFullTypeRef(str, "domain"), "string"},
      {"var of schema", scope.GoVar("v", item), "&v"},
      {"var of object", scope.GoVar("v", inline_->Type), "v"},
      {"var of primitive", scope.GoVar("v", &expr::String), "v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.got, c.want);
  }
}

TEST_F(GoNamingTest, AttributeTags) {
  AttributeExpr* none = d.Att(&expr::String);
  AttributeExpr* fieldNameOnly = d.Att(&expr::String);
  d.SetMeta(fieldNameOnly, "struct:field:name", {"X"});
  AttributeExpr* two = d.Att(&expr::String);
  d.SetMeta(two, "struct:tag:valid", {"Required"});
  // Set after "valid" but expected before it, which shows that tags follow key order and not the
  // order of insertion. Several values are joined with commas, and keys without the struct:tag:
  // prefix add nothing.
  d.SetMeta(two, "struct:tag:json", {"name", "omitempty"});
  d.SetMeta(two, "swagger:example", {"x"});
  AttributeExpr* emptyValues = d.Att(&expr::String);
  d.SetMeta(emptyValues, "struct:tag:orm", {});
  AttributeExpr* emptyMeta = d.Att(&expr::String);
  d.SetMeta(emptyMeta, "struct:tag:pg", {"id"});
  // Leaves a metadata record that exists but is empty, a different input from the null Meta of an
  // attribute that never had any.
  emptyMeta->Meta->clear();
  AttributeExpr* quoted = d.Att(&expr::String);
  d.SetMeta(quoted, "struct:tag:json", {"a\"b\\c"});
  AttributeExpr* backquoted = d.Att(&expr::String);
  d.SetMeta(backquoted, "struct:tag:json", {"a`b"});

  struct Case {
    std::string label;
    AttributeExpr* att;
    std::string want;
  };
  const Case cases[] = {
      {"no meta", none, ""},
      {"only struct:field:name", fieldNameOnly, ""},
      {"empty meta", emptyMeta, ""},
      {"two tags in key order", two, " `json:\"name,omitempty\" valid:\"Required\"`"},
      {"tag without values", emptyValues, " `orm:\"\"`"},
      // A value is escaped as the Go literal the tag's reader unquotes; a
      // tag a back-quoted literal cannot hold is written double-quoted.
      {"quote and backslash in a value", quoted, " `json:\"a\\\"b\\\\c\"`"},
      {"back-quote in a value", backquoted, " \"json:\\\"a`b\\\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A non-empty result starts with a space, so it can be appended directly after a field's type.
    EXPECT_EQ(AttributeTags(nullptr, c.att), c.want);
  }
}

TEST_F(GoNamingTest, UnknownTypesAreInternalErrors) {
  AttributeExpr* untyped = d.Att(nullptr);
  // The array itself is a known type and only its element has none, so the error has to come from
  // the descent into the element.
  AttributeExpr* arrayOfUntyped = d.ArrayOf(d.Att(nullptr));
  NameScope scope;
  struct Case {
    std::string label;
    // Holding the call as a function delays it until the loop runs it inside the try block. Called
    // while the table is built, it would throw outside any handler here.
    std::function<void()> call;
    std::string message;
  };
  const Case cases[] = {
      {"GoTypeDef of absent type", [&] { scope.GoTypeDef(untyped, false, true); }, "unknown data type <nil>"},
      {"GoTypeDef of array of absent type", [&] { scope.GoTypeDef(arrayOfUntyped, false, true); },
       "unknown data type <nil>"},
      {"GoFullTypeName of absent type", [&] { scope.GoFullTypeName(untyped, "p"); }, "unknown data type <nil>"},
      {"GoNativeTypeName of array", [&] { GoNativeTypeName(arrayOfUntyped->Type); },
       "cannot compute native Go type for *expr.Array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      c.call();
      // Reached only when the call returns normally. It records a failure without leaving the
      // loop, so the remaining cases still run.
      ADD_FAILURE() << "no internal error";
    } catch (const platform::base::InternalError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST_F(GoNamingTest, NativeTypeNames) {
  struct Case {
    const expr::Primitive* t;
    std::string want;
  };
  // These names need no scope, since a primitive maps to fixed Go text.
  const Case cases[] = {
      {&expr::Boolean, "bool"},   {&expr::Int, "int"},         {&expr::Int32, "int32"},
      {&expr::Int64, "int64"},    {&expr::UInt, "uint"},       {&expr::UInt32, "uint32"},
      {&expr::UInt64, "uint64"},  {&expr::Float32, "float32"}, {&expr::Float64, "float64"},
      {&expr::String, "string"},  {&expr::Time, "time.Time"},  {&expr::Bytes, "[]byte"},
      {&expr::Any, "interface{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(GoNativeTypeName(c.t), c.want);
  }
}

}  // namespace
}  // namespace quorvel::codegen::golang
