/*
 * Covers three operations on types: copying them, looking through user types to the type beneath,
 * and flattening nested objects into one level. The copy tests compare pointers, since what
 * matters is which nodes are new and which are shared. The flattening tests look at the source
 * schemas as well as the target, because FlatObject renames children in the source while
 * FlatObjectInMostName leaves their names alone. Types that contain themselves appear in each
 * part, and the code must end on them with a copy or an error.
 */
#include "fixture.h"

namespace quorvel::dsl::expr {

namespace base = ::quorvel::platform::base;

namespace {

using testing::Att;
using testing::ModelTest;
using testing::Names;
using testing::Obj;
using testing::Schema;

class DupTest : public ModelTest {};

TEST_F(DupTest, CopyOfEmptyKeepsEmptyItself) {
  AttributeExpr* a = Att(Empty(), "nothing");
  AttributeExpr* d = DupAttribute(a);
  EXPECT_NE(d, a);
  // The attribute is new but its type is still the one Empty(), which other code recognizes by its
  // address. Primitive types are likewise returned as they are.
  EXPECT_EQ(d->Type, Empty());
  EXPECT_EQ(d->Description, "nothing");
  EXPECT_EQ(DupType(&String), &String);
}

TEST_F(DupTest, RecursiveSchemaCopiesOnceAndRefersToItsCopy) {
  // Node { children: array of Node, self: Node }
  SchemaExpr* node = Schema("Node", Obj({}));
  // The schema starts out with an empty object because its children refer back to the schema,
  // which has to exist first.
  Object* o = AsObject(node);
  o->Set("children", Att(New<Array>(Att(node))));
  o->Set("self", Att(node));
  auto* copy = dynamic_cast<SchemaExpr*>(DupType(node));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, node);
  EXPECT_EQ(copy->SchemaName, "Node");
  Object* co = AsObject(copy);
  ASSERT_NE(co, nullptr);
  EXPECT_NE(co, o);
  auto* arr = dynamic_cast<Array*>(co->Attribute("children")->Type);
  ASSERT_NE(arr, nullptr);
  // Both ways back, through the array and directly, must lead to the copy and not to the original.
  // For that the copier has to know the copy before it is done with the children.
  EXPECT_EQ(arr->ElemType->Type, copy);
  EXPECT_EQ(co->Attribute("self")->Type, copy);
}

// Not everything is copied alike: examples are left out, the validation and the metadata become
// new objects, and the minimum inside the validation stays shared.
TEST_F(DupTest, CopySharesValuesAndDropsExamples) {
  AttributeExpr* a = Att(&String);
  a->DefaultValue = LooseValue::List({LooseValue("x")});
  a->UserExamples.push_back(New<ExampleExpr>());
  a->Validation = New<ValidationExpr>();
  a->Validation->MutableRules().Minimum = std::make_shared<const double>(2);
  a->Validation->AddRequired("a");
  a->Meta = New<MetaExpr>(MetaExpr{{"k", {"v"}}});
  AttributeExpr* d = DupAttribute(a);
  EXPECT_TRUE(d->UserExamples.empty());
  EXPECT_EQ(d->DefaultValue.Mutable()->MutableItems(), a->DefaultValue.Mutable()->MutableItems());
  ASSERT_NE(d->Validation, a->Validation);
  EXPECT_EQ(d->Validation->Rules().Minimum, a->Validation->Rules().Minimum);
  EXPECT_EQ(d->Validation->Required, a->Validation->Required);
  ASSERT_NE(d->Meta, a->Meta);
  EXPECT_EQ(*d->Meta, *a->Meta);
  // Missing metadata and a missing validation stay null in the copy; no empty ones are made.
  AttributeExpr* noMeta = DupAttribute(Att(&Int));
  EXPECT_EQ(noMeta->Meta, nullptr);
  EXPECT_EQ(noMeta->Validation, nullptr);
}

TEST_F(DupTest, ACopierReturnsItsOwnCopiesUnchanged) {
  dupper d;
  AttributeExpr* copy = d.DupAttribute(Att(Obj({{"a", Att(&Int)}})));
  // A copier knows the attributes it has made and hands them back. The free function below starts
  // with no such memory, so it copies the same attribute again.
  EXPECT_EQ(d.DupAttribute(copy), copy);
  EXPECT_NE(DupAttribute(copy), copy);
}

TEST_F(DupTest, TwoUserTypesOfOneNameShareOneCopy) {
  // The schemas differ in their children but not in their name, and the copier takes them for one
  // type. Names of user types therefore have to be unique within a copied tree; the test does not
  // say whose children survive.
  SchemaExpr* a1 = Schema("A", Obj({{"x", Att(&Int)}}));
  SchemaExpr* a2 = Schema("A", Obj({{"y", Att(&Int)}}));
  Object* o = Obj({{"first", Att(a1)}, {"second", Att(a2)}});
  auto* co = dynamic_cast<Object*>(DupType(o));
  ASSERT_NE(co, nullptr);
  EXPECT_EQ(co->Attribute("first")->Type, co->Attribute("second")->Type);
}

TEST_F(DupTest, UnknownTypeFamilyIsAnInternalError) {
  struct Odd : DataType {
    std::string Hash() const override { return "odd"; }
    bool IsCompatible(const LooseValue&) const override { return false; }
    engine::Kind Kind() const override { return 99; }
    std::string Name() const override { return "odd"; }
  } odd;
  try {
    DupType(&odd);
    FAIL();
  } catch (const base::InternalError& e) {
    // The message carries the name of the struct, Odd, and not the "odd" that its Name() returns.
    EXPECT_STREQ(e.what(), "unknown type Odd");
  }
}

TEST_F(DupTest, AccessorsSeeThroughSchemasOnly) {
  Object* o = Obj({});
  Array* arr = New<Array>(Att(&Int));
  Map* m = New<Map>(Att(&String), Att(&Int));
  SchemaExpr* inner = New<SchemaExpr>("Inner", Att(o));
  SchemaExpr* outer = New<SchemaExpr>("Outer", Att(inner));
  // Wraps a schema that leads to an object, yet AsObject gives null for it: result schemas are not
  // looked through.
  auto* result = New<ResultSchemaExpr>(inner);
  EXPECT_EQ(AsObject(outer), o);
  EXPECT_EQ(AsObject(o), o);
  EXPECT_EQ(AsObject(arr), nullptr);
  EXPECT_EQ(AsObject(result), nullptr);
  EXPECT_EQ(AsObject(nullptr), nullptr);
  EXPECT_EQ(AsArray(New<SchemaExpr>("L", Att(arr))), arr);
  EXPECT_EQ(AsMap(New<SchemaExpr>("M", Att(m))), m);
  EXPECT_EQ(AsMap(o), nullptr);
  EXPECT_TRUE(IsPrimitive(New<SchemaExpr>("P", Att(&String))));
  EXPECT_FALSE(IsPrimitive(o));
}

TEST_F(DupTest, ASchemaWrappingItselfIsAnInternalErrorNotAHang) {
  // Made without an attribute first, since the attribute needs the schema it is to wrap. Each call
  // below follows schemas down and would never reach an end here unless it noticed the loop.
  auto* loop = New<SchemaExpr>("Loop", nullptr);
  loop->SetAttribute(Att(loop));
  EXPECT_THROW(AsObject(loop), base::InternalError);
  EXPECT_THROW(Att(loop)->AllRequired(), base::InternalError);
  EXPECT_THROW(Att(loop)->Find("x"), base::InternalError);
}

class FlatTest : public ModelTest {};

TEST_F(FlatTest, FlatObjectPrefixesNamesInPlace) {
  SchemaExpr* customer = Schema("Customer", Obj({{"name", Att(&String)}, {"phone", Att(&String)}}));
  Object* order = Obj({{"id", Att(&Int64)}, {"customer", Att(customer)}});
  Object* target = Obj({});
  ASSERT_TRUE(FlatObject(target, order).ok());
  EXPECT_EQ(Names(target), (std::vector<std::string>{"id", "customer.name", "customer.phone"}));
  // The rename is done on the schema's own children, so everything else that uses Customer sees
  // the prefixed names too.
  EXPECT_EQ(Names(AsObject(customer)), (std::vector<std::string>{"customer.name", "customer.phone"}));
}

TEST_F(FlatTest, FlatteningTwiceAndSharedSchemasRenameAgain) {
  SchemaExpr* address = Schema("Address", Obj({{"city", Att(&String)}}));
  Object* order = Obj({{"address", Att(address)}});
  Object* first = Obj({});
  ASSERT_TRUE(FlatObject(first, order).ok());
  EXPECT_EQ(Names(first), (std::vector<std::string>{"address.city"}));
  Object* second = Obj({});
  ASSERT_TRUE(FlatObject(second, order).ok());
  // The first run left the child named address.city, and the second puts the prefix in front of
  // that again. Flattening the same source twice therefore does not give the same names.
  EXPECT_EQ(Names(second), (std::vector<std::string>{"address.address.city"}));

  SchemaExpr* place = Schema("Place", Obj({{"city", Att(&String)}}));
  Object* person = Obj({{"home", Att(place)}, {"work", Att(place)}});
  Object* target = Obj({});
  ASSERT_TRUE(FlatObject(target, person).ok());
  // Both fields use one schema: home turns city into home.city, then work turns that into
  // work.home.city. The entry stored first keeps the name it had when it was added.
  EXPECT_EQ(Names(target), (std::vector<std::string>{"home.city", "work.home.city"}));
}

TEST_F(FlatTest, InlineObjectsAndDeepSchemasAddTheirPrefixes) {
  SchemaExpr* geo = Schema("Geo", Obj({{"lat", Att(&Float64)}}));
  Object* inlineObj = Obj({{"geo", Att(geo)}, {"zip", Att(&String)}});
  // geo is reached by way of loc and also as an array element. The array is a leaf, so tags is
  // kept whole and lat gets only the prefixes loc and geo.
  Object* src = Obj({{"loc", Att(inlineObj)}, {"tags", Att(New<Array>(Att(geo)))}});
  Object* target = Obj({});
  ASSERT_TRUE(FlatObject(target, src).ok());
  EXPECT_EQ(Names(target), (std::vector<std::string>{"loc.geo.lat", "loc.zip", "tags"}));
}

TEST_F(FlatTest, FlatObjectInMostNameKeepsInnerNames) {
  SchemaExpr* customer = Schema("Customer", Obj({{"name", Att(&String)}, {"phone", Att(&String)}}));
  Object* order = Obj({{"id", Att(&Int64)}, {"customer", Att(customer)}, {"items", Att(New<Array>(Att(customer)))}});
  Object* target = Obj({});
  ASSERT_TRUE(FlatObjectInMostName(target, order).ok());
  EXPECT_EQ(Names(target), (std::vector<std::string>{"id", "name", "phone", "items"}));
  EXPECT_EQ(Names(AsObject(customer)), (std::vector<std::string>{"name", "phone"}));

  // Outer and inner object both have an "id". The inner one wins but takes the place of the outer,
  // so the order is id, name.
  AttributeExpr* innerId = Att(&String);
  SchemaExpr* withId = Schema("C", Obj({{"name", Att(&String)}, {"id", innerId}}));
  Object* src = Obj({{"id", Att(&Int64)}, {"c", Att(withId)}});
  Object* t2 = Obj({});
  ASSERT_TRUE(FlatObjectInMostName(t2, src).ok());
  EXPECT_EQ(Names(t2), (std::vector<std::string>{"id", "name"}));
  EXPECT_EQ(t2->Attribute("id"), innerId);
}

TEST_F(FlatTest, ASchemaThatContainsItselfIsAnErrorNotACrash) {
  // The message names the child that leads back, as the flattening has
  // named it so far.
  struct Case {
    const char* what;
    bool inMost;
    const char* nodeMessage;
    const char* wrapMessage;
  } cases[] = {
      {"prefixing", false, "属性root.next的类型包含自身, 无法展开", "属性root.wrap.back的类型包含自身, 无法展开"},
      {"innermost names", true, "属性next的类型包含自身, 无法展开", "属性back的类型包含自身, 无法展开"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, because the prefixing run renames children and would spoil the
    // messages of the next one.
    SchemaExpr* node = Schema("Node", Obj({{"id", Att(&Int)}}));
    AsObject(node)->Set("next", Att(node));
    // Through an inline object too.
    SchemaExpr* a = Schema("A", Obj({}));
    // Here the way back to A leads through an inline object, so watching only direct children of
    // schemas would not catch it.
    AsObject(a)->Set("wrap", Att(Obj({{"back", Att(a)}})));
    // Both messages say that the type of the attribute contains itself and cannot be expanded.
    // With prefixes the path is spelled out, as in root.wrap.back; with innermost names it is just
    // back.
    for (auto [s, message] : {std::pair{node, c.nodeMessage}, std::pair{a, c.wrapMessage}}) {
      Object* src = Obj({{"root", Att(s)}});
      Object* target = Obj({});
      base::Status st = c.inMost ? FlatObjectInMostName(target, src) : FlatObject(target, src);
      ASSERT_FALSE(st.ok());
      EXPECT_EQ(st.error().message, message);
    }
    // Through an array it is a leaf and flattens fine.
    SchemaExpr* tree = Schema("Tree", Obj({}));
    AsObject(tree)->Set("kids", Att(New<Array>(Att(tree))));
    Object* target = Obj({});
    Object* src = Obj({{"t", Att(tree)}});
    EXPECT_TRUE((c.inMost ? FlatObjectInMostName(target, src) : FlatObject(target, src)).ok());
    EXPECT_EQ(target->size(), 1u);
  }
}

TEST_F(FlatTest, AChildWithoutTypeIsAnError) {
  Object* target = Obj({});
  // A missing type is reported through the status and does not throw.
  EXPECT_FALSE(FlatObject(target, Obj({{"x", Att(nullptr)}})).ok());
  EXPECT_FALSE(FlatObjectInMostName(target, Obj({{"x", Att(nullptr)}})).ok());
}

TEST_F(FlatTest, ASchemaWhoseAttributeIsNotAnObjectIsAnInternalError) {
  // An array directly under a field is a leaf, but a schema is expected to lead to an object. One
  // that wraps an array therefore throws instead of returning an error status.
  SchemaExpr* list = New<SchemaExpr>("L", Att(New<Array>(Att(&Int))));
  Object* target = Obj({});
  EXPECT_THROW((void)FlatObject(target, Obj({{"l", Att(list)}})), base::InternalError);
}

}  // namespace
}  // namespace quorvel::dsl::expr
