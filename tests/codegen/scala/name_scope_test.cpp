/*
 * Checks the Scala type text derived from hand-built attribute graphs. Design builds and owns the
 * nodes, the fixture prepares the naming tables and a fresh NameScope for each test, and the tests
 * walk tables of cases comparing the result with a literal string. Types that cannot be named are
 * expected to throw an InternalError with an exact message. The graphs are linked by raw pointers,
 * so they are valid only while their Design lives.
 */
#include "codegen/scala/name_scope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codegen/naming.h"
#include "dsl/expr/schema.h"
#include "platform/base/result.h"

namespace quorvel::codegen::scala {

namespace expr = ::quorvel::dsl::expr;

namespace {

using expr::Array;
using expr::AttributeExpr;
using expr::Map;
using expr::Object;
using expr::SchemaExpr;
using expr::ValidationExpr;

// Owns the records of one small design graph.
class Design {
 public:
  // Each builder hands out a raw pointer to a node held by unique_ptr, so a later push_back may
  // move the owning pointers but not the nodes, and earlier results stay valid.
  AttributeExpr* Att(expr::DataType* t) {
    atts_.push_back(std::make_unique<AttributeExpr>(t));
    return atts_.back().get();
  }
  // An attribute marked required the way the design reader marks it: its
  // own name in its own validation.
  AttributeExpr* Required(expr::DataType* t, std::string name = "x") {
    // The default name "x" matches no field: for a top-level attribute the non-empty Required list
    // is enough to count as required. Children of an object pass their own field name instead.
    AttributeExpr* a = Att(t);
    validations_.push_back(std::make_unique<ValidationExpr>());
    validations_.back()->Required.push_back(std::move(name));
    a->Validation = validations_.back().get();
    return a;
  }
  // Fields are set in the order given, and the expected object text relies on that order, with id
  // before tags.
  Object* Obj(std::vector<std::pair<std::string, AttributeExpr*>> children) {
    objects_.push_back(std::make_unique<Object>());
    for (auto& [name, att] : children) objects_.back()->Set(name, att);
    return objects_.back().get();
  }
  Array* ArrayOf(AttributeExpr* elem) {
    arrays_.push_back(std::make_unique<Array>(elem));
    return arrays_.back().get();
  }
  Map* MapOf(AttributeExpr* key, AttributeExpr* elem) {
    maps_.push_back(std::make_unique<Map>(key, elem));
    return maps_.back().get();
  }
  // The schema's body is an empty object, because the expected texts use only its name, as in
  // order_item giving OrderItem.
  SchemaExpr* Schema(std::string name) {
    schemas_.push_back(std::make_unique<SchemaExpr>(std::move(name), Att(Obj({}))));
    return schemas_.back().get();
  }

 private:
  std::vector<std::unique_ptr<AttributeExpr>> atts_;
  std::vector<std::unique_ptr<ValidationExpr>> validations_;
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<std::unique_ptr<Array>> arrays_;
  std::vector<std::unique_ptr<Map>> maps_;
  std::vector<std::unique_ptr<SchemaExpr>> schemas_;
};

// GoogleTest builds a new fixture for each test, so no graph or scope state carries over. The
// scope is declared after the design and is therefore destroyed before the nodes it was given.
class ScalaNamingTest : public ::testing::Test {
 protected:
  void SetUp() override { InitNamingTables(); }
  Design d;
  NameScope scope;
};

// Pins how Option is decided. A validation with a non-empty Required list drops it and forceOption
// puts it back on primitives, lists and schemas. The flags do not act alike on collections:
// forceNoOption strips Option from an optional int64 but not from an optional list or map, and
// forceOption wraps a required list but leaves a required map bare.
TEST_F(ScalaNamingTest, TypeDef) {
  SchemaExpr* item = d.Schema("order_item");
  AttributeExpr* emptyRequired = d.Att(&expr::Int64);
  emptyRequired->Validation = new ValidationExpr();  // present but empty: not required
  // Validation is a raw pointer and this one was not made through Design, so the test must own it.
  // It is freed at the end of the body, after the loop has used it.
  std::unique_ptr<ValidationExpr> owner(emptyRequired->Validation);

  struct Case {
    std::string label;
    AttributeExpr* att;
    bool forceNoOption;
    bool forceOption;
    std::string want;
  };
  // An object is never wrapped itself; its fields decide one by one. With no flags, the required
  // id gives Long and the optional tags give Option[List[String]]. forceOption reaches the fields,
  // so the required user_id becomes Option[String].
  const Case cases[] = {
      {"required int64", d.Required(&expr::Int64), false, false, "Long"},
      {"optional int64", d.Att(&expr::Int64), false, false, "Option[Long]"},
      {"empty required list", emptyRequired, false, false, "Option[Long]"},
      {"force option on required", d.Required(&expr::Int64), false, true, "Option[Long]"},
      {"force no option on optional", d.Att(&expr::Int64), true, false, "Long"},
      {"required list", d.Required(d.ArrayOf(d.Att(&expr::String))), false, false, "List[String]"},
      {"optional list", d.Att(d.ArrayOf(d.Att(&expr::String))), false, false, "Option[List[String]]"},
      {"force option list", d.Required(d.ArrayOf(d.Att(&expr::String))), false, true,
       "Option[List[String]]"},
      {"force no option optional list", d.Att(d.ArrayOf(d.Att(&expr::String))), true, false,
       "Option[List[String]]"},
      {"list of schemas", d.Required(d.ArrayOf(d.Att(item))), false, false, "List[OrderItem]"},
      {"optional schema", d.Att(item), false, false, "Option[OrderItem]"},
      {"required schema", d.Required(item), false, false, "OrderItem"},
      {"force option schema", d.Required(item), false, true, "Option[OrderItem]"},
      {"optional map", d.Att(d.MapOf(d.Att(&expr::String), d.Att(&expr::Int))), false, false,
       "Option[Map[String,Int]]"},
      {"optional map with force no option", d.Att(d.MapOf(d.Att(&expr::String), d.Att(&expr::Int))), true,
       false, "Option[Map[String,Int]]"},
      {"required map with force option", d.Required(d.MapOf(d.Att(&expr::String), d.Att(item))), false, true,
       "Map[String,OrderItem]"},
      {"object", d.Att(d.Obj({{"id", d.Required(&expr::Int64, "id")},
                               {"tags", d.Att(d.ArrayOf(d.Att(&expr::String)))}})),
       false, false, "(\n\tid: Long,\n\ttags: Option[List[String]],\n)"},
      {"object with force option", d.Att(d.Obj({{"user_id", d.Required(&expr::String, "user_id")}})), false,
       true, "(\n\tuser_id: Option[String],\n)"},
      {"datetime", d.Required(&expr::Time), false, false, "String"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The second and third arguments stay the same for all cases; only the two force flags vary,
    // with forceNoOption passed before forceOption.
    EXPECT_EQ(scope.ScalaTypeDef(c.att, false, true, c.forceNoOption, c.forceOption), c.want);
  }
}

// The package prefixes schema names only, also inside a List, and an empty package adds no dot.
// Option is left off the outer type even though these attributes are optional, yet an object's
// fields keep it, as in n: Option[Int].
TEST_F(ScalaNamingTest, FullTypeNames) {
  SchemaExpr* item = d.Schema("order_item");
  struct Case {
    std::string label;
    std::string got;
    std::string want;
  };
  const Case cases[] = {
      {"schema", scope.ScalaTypeName(d.Att(item)), "OrderItem"},
      {"schema with package", scope.ScalaFullTypeName(d.Att(item), "domain"), "domain.OrderItem"},
      {"ref", scope.ScalaFullTypeRef(d.Att(item), "domain"), "domain.OrderItem"},
      {"array", scope.ScalaFullTypeName(d.Att(d.ArrayOf(d.Att(item))), "domain"), "List[domain.OrderItem]"},
      {"map", scope.ScalaFullTypeName(d.Att(d.MapOf(d.Att(&expr::String), d.Att(item))), ""),
       "Map[String,OrderItem]"},
      {"primitive", scope.ScalaFullTypeName(d.Att(&expr::UInt32), "domain"), "Int"},
      {"object", scope.ScalaFullTypeName(d.Att(d.Obj({{"n", d.Att(&expr::Int)}})), "domain"),
       "(\n\tn: Option[Int],\n)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.got, c.want);
  }
}

// Unsigned types share the name of the signed type of their width, so UInt32 gives Int, whose
// largest value is 2147483647.
TEST_F(ScalaNamingTest, NativeTypeName) {
  struct Case {
    const expr::Primitive* t;
    std::string want;
  };
  const Case cases[] = {
      {&expr::Boolean, "Boolean"}, {&expr::Int, "Int"},       {&expr::Int32, "Int"},
      {&expr::UInt, "Int"},        {&expr::UInt32, "Int"},    {&expr::Int64, "Long"},
      {&expr::UInt64, "Long"},     {&expr::Float32, "Float"}, {&expr::Float64, "Double"},
      {&expr::String, "String"},   {&expr::Time, "String"},   {&expr::Bytes, "Byte"},
      {&expr::Any, "Any"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t->Name());
    EXPECT_EQ(ScalaNativeTypeName(c.t), c.want);
  }
}

// This lookup starts from a type's name as text and differs from the one by type: uint32 gives
// Uint32 rather than Int, and bytes gives Bytes rather than Byte. Names without a mapping are
// turned into type names, as order_item into OrderItem. Matching is case-sensitive, so int64 gives
// Long but Int64 stays as it is.
TEST_F(ScalaNamingTest, NativeTypeNameFromAttributeTypeName) {
  struct Case {
    std::string name;
    std::string want;
  };
  const Case cases[] = {
      {"array", "List[String]"}, {"int32", "Int"},       {"int64", "Long"},      {"float32", "Float"},
      {"float64", "Double"},     {"datetime", "String"}, {"string", "String"},   {"boolean", "Boolean"},
      {"int", "Int"},            {"uint32", "Uint32"},   {"uint64", "Uint64"},   {"bytes", "Bytes"},
      {"any", "Any"},            {"order_item", "OrderItem"}, {"Int64", "Int64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ScalaNativeTypeNameFromAttributeTypeName(c.name), c.want);
  }
}

TEST_F(ScalaNamingTest, UnknownTypesAreInternalErrors) {
  AttributeExpr* untyped = d.Att(nullptr);
  // The list itself has a type and only its element has none, so the error must come from
  // descending into the element.
  AttributeExpr* list = d.Att(d.ArrayOf(d.Att(nullptr)));
  struct Case {
    std::string label;
    // The calls are wrapped so that they run inside the try block of the loop, not while the table
    // is being built.
    std::function<void()> call;
    std::string message;
  };
  const Case cases[] = {
      {"ScalaTypeDef of absent type", [&] { scope.ScalaTypeDef(untyped, false, true, false, false); },
       "unknown data type <nil>"},
      {"element of absent type", [&] { scope.ScalaTypeDef(list, false, true, false, false); },
       "unknown data type <nil>"},
      {"ScalaFullTypeName of absent type", [&] { scope.ScalaFullTypeName(untyped, ""); },
       "unknown data type <nil>"},
      {"ScalaNativeTypeName of array", [&] { ScalaNativeTypeName(list->Type); },
       "cannot compute native Scala type for *expr.Array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      c.call();
      // Reached only when the call returns normally. An exception of another type is not caught
      // here and fails the whole test.
      ADD_FAILURE() << "no internal error";
    } catch (const platform::base::InternalError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace quorvel::codegen::scala
