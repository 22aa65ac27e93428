/*
 * Checks the data types of the model and the loosely typed values tested against them. Each type
 * answers for its kind, name and hash and says whether a value fits; containers pass that question
 * on to their element, key and value types. The later tests cover editing objects, where the order
 * of children must hold, and turning specially tagged lists and maps into plain ones.
 */
#include <stdexcept>

#include "fixture.h"

namespace quorvel::dsl::expr {

namespace base = ::quorvel::platform::base;

namespace {

using testing::Att;
using testing::ModelTest;
using testing::Names;
using testing::Obj;
using testing::Schema;
using V = LooseValue;
using VT = LooseValue::Type;

class TypesTest : public ModelTest {};

TEST_F(TypesTest, NamesHashesAndKindsOfEveryFamily) {
  SchemaExpr* order = Schema("Order", Obj({{"id", Att(&Int64)}}));
  auto* result = New<ResultSchemaExpr>(Schema("Report", Obj({})), "application/vnd.report");
  struct Case {
    const char* what;
    DataType* type;
    engine::Kind kind;
    std::string name;
    // Hashes nest. An array adds the hash of its element, and an object adds name/hash for each
    // child in order, so a child tags holding an array of strings gives "tags/_array_+string". A
    // schema adds only its name, which also keeps the hash finite when a schema contains itself.
    std::string hash;
  } cases[] = {
      {"boolean", &Boolean, 1, "boolean", "boolean"},
      {"int", &Int, 2, "int", "int"},
      {"int32", &Int32, 3, "int32", "int32"},
      {"int64", &Int64, 4, "int64", "int64"},
      {"uint", &UInt, 5, "uint", "uint"},
      {"uint32", &UInt32, 6, "uint32", "uint32"},
      {"uint64", &UInt64, 7, "uint64", "uint64"},
      {"float32", &Float32, 8, "float32", "float32"},
      {"float64", &Float64, 9, "float64", "float64"},
      {"string", &String, 10, "string", "string"},
      {"time is datetime", &Time, 11, "datetime", "datetime"},
      {"bytes", &Bytes, 12, "bytes", "bytes"},
      {"any", &Any, 18, "any", "any"},
      {"array of strings", New<Array>(Att(&String)), 13, "array", "_array_+string"},
      {"array of a schema", New<Array>(Att(order)), 13, "array", "_array_+_type_+Order"},
      {"empty object", Obj({}), 14, "object", "_object_"},
      {"object", Obj({{"id", Att(&Int64)}, {"tags", Att(New<Array>(Att(&String)))}}), 14, "object",
       "_object_+id/int64+tags/_array_+string"},
      {"map", New<Map>(Att(&String), Att(Schema("User", Obj({})))), 15, "map", "_map_+string:_type_+User"},
      {"schema", order, 16, "Order", "_type_+Order"},
      {"result schema", result, 17, "Report", "_type_+Report"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.type->Kind(), c.kind);
    EXPECT_EQ(c.type->Name(), c.name);
    EXPECT_EQ(c.type->Hash(), c.hash);
  }
}

TEST_F(TypesTest, UnknownPrimitiveIsAnInternalError) {
  // In the table above 13 is the kind of arrays, so a primitive with that kind has no name to
  // give.
  Primitive odd(13);
  EXPECT_THROW(odd.Name(), base::InternalError);
  EXPECT_THROW(odd.Hash(), base::InternalError);
  // The lookup returns the shared global, so primitives can be compared by pointer. A kind that is
  // not primitive, such as 14 for objects, gives null instead of throwing.
  EXPECT_EQ(PrimitiveOfKind(11), &Time);
  EXPECT_EQ(PrimitiveOfKind(14), nullptr);
}

TEST_F(TypesTest, PrimitiveCompatibility) {
  struct Case {
    const char* what;
    V value;
    // Types missing from this list must refuse the value. Small integers fit each numeric type,
    // signed or not, while an int64 does not fit Int or the 32-bit types. A string fits Bytes, but
    // bytes do not fit String.
    std::vector<Primitive*> accepted;
  } cases[] = {
      {"absent", V(), {&Any}},
      {"bool", V(true), {&Boolean, &Any}},
      {"int32", V::Signed(VT::Int32, 3), {&Int, &Int32, &Int64, &UInt, &UInt32, &UInt64, &Float32, &Float64, &Any}},
      {"uint8", V::Unsigned(VT::UInt8, 3), {&Int, &Int32, &Int64, &UInt, &UInt32, &UInt64, &Float32, &Float64, &Any}},
      {"int64", V::Signed(VT::Int64, 3), {&Int64, &UInt64, &Float32, &Float64, &Any}},
      {"float32", V::Float(VT::Float32, 1.5), {&Float32, &Float64, &Any}},
      {"string", V("x"), {&String, &Bytes, &Any}},
      {"bytes", V::Bytes("x"), {&Bytes, &Any}},
      {"time", V::TimeAt(0), {&Time, &Any}},
      {"list", V::List({}), {&Any}},
  };
  // Each value is tried against this whole list, so the refusals are tested without being written
  // down.
  Primitive* all[] = {&Boolean, &Int, &Int32, &Int64, &UInt, &UInt32, &UInt64,
                      &Float32, &Float64, &String, &Time, &Bytes, &Any};
  for (const auto& c : cases) {
    for (Primitive* p : all) {
      SCOPED_TRACE(std::string(c.what) + " in " + p->Name());
      bool want = std::find(c.accepted.begin(), c.accepted.end(), p) != c.accepted.end();
      EXPECT_EQ(p->IsCompatible(c.value), want);
    }
  }
}

TEST_F(TypesTest, ContainerCompatibility) {
  Array* strings = New<Array>(Att(&String));
  // An element without a type fits no value, so this array accepts just the empty list. The map
  // without types below is more lenient and accepts its entry.
  Array* untyped = New<Array>(Att(nullptr));
  Map* stringToInt = New<Map>(Att(&String), Att(&Int));
  Map* untypedMap = New<Map>(Att(nullptr), Att(nullptr));
  // An object looks only at whether the value is a map or a record, not at the children, so even
  // the entry that the typed map refuses passes.
  Object* obj = Obj({});
  V strList = V::List({V("a"), V("b")});
  // One element that does not fit is enough to refuse the list: "a" is a string, 1 is not.
  V mixedList = V::List({V("a"), V(1)}, VT::ArrayVal);
  V good = V::Entries({{V("k"), V(1)}}, VT::Val);
  V badElem = V::Entries({{V("k"), V("x")}});
  struct Case {
    const char* what;
    DataType* type;
    V value;
    bool want;
  } cases[] = {
      {"array of strings, strings", strings, strList, true},
      {"array of strings, mixed", strings, mixedList, false},
      {"array, empty list untyped", untyped, V::List({}), true},
      {"array, one element untyped", untyped, V::List({V("a")}), false},
      {"array, not a list", strings, V("a"), false},
      {"array, absent", strings, V(), false},
      {"object, map", obj, badElem, true},
      {"object, record", obj, V::Entries({}, VT::Record), true},
      {"object, list", obj, strList, false},
      {"object, absent", obj, V(), false},
      {"map, fitting", stringToInt, good, true},
      {"map, bad element", stringToInt, badElem, false},
      {"map, empty", stringToInt, V::Entries({}), true},
      {"map, untyped accepts all", untypedMap, badElem, true},
      {"map, not a map", stringToInt, strList, false},
      {"schema, its object", Schema("S", Obj({})), good, true},
      {"schema, untyped attribute", New<SchemaExpr>("S", Att(nullptr)), V(), true},
  };
  // A schema passes the question on to the type of its attribute. With no type there, even an
  // absent value is accepted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.type->IsCompatible(c.value), c.want);
  }
}

TEST_F(TypesTest, ObjectSetDeleteRenameKeepOrder) {
  AttributeExpr *a = Att(&String), *b = Att(&Int), *c = Att(&Boolean), *b2 = Att(&Bytes);
  Object* o = Obj({{"a", a}, {"b", b}, {"c", c}});
  // Setting a name that exists swaps the attribute and keeps the position; a new name, such as d
  // below, goes to the end.
  o->Set("b", b2);
  EXPECT_EQ(Names(o), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(o->Attribute("b"), b2);
  o->Set("d", a);
  EXPECT_EQ(Names(o), (std::vector<std::string>{"a", "b", "c", "d"}));
  o->Delete("b");
  EXPECT_EQ(Names(o), (std::vector<std::string>{"a", "c", "d"}));
  // Deleting or renaming a name that is not there does nothing and raises no error.
  o->Delete("missing");
  o->Rename("missing", "x");
  EXPECT_EQ(Names(o), (std::vector<std::string>{"a", "c", "d"}));
  // The child keeps its position and its attribute pointer; only the name changes.
  o->Rename("c", "see");
  EXPECT_EQ(Names(o), (std::vector<std::string>{"a", "see", "d"}));
  EXPECT_EQ(o->Attribute("see"), c);
  EXPECT_EQ(o->Attribute("zzz"), nullptr);
}

TEST_F(TypesTest, ObjectMergeStoresDeepCopies) {
  // One attribute under two names shows that Merge copies per child: a and b must end up as
  // separate records, and neither may be the one passed in.
  AttributeExpr* shared = Att(&String, "shared");
  Object* target = Obj({{"a", Att(&Int)}});
  Object* other = Obj({{"a", shared}, {"b", shared}});
  target->Merge(*other);
  EXPECT_EQ(Names(target), (std::vector<std::string>{"a", "b"}));
  EXPECT_NE(target->Attribute("a"), shared);
  EXPECT_EQ(target->Attribute("a")->Type, &String);
  EXPECT_EQ(target->Attribute("a")->Description, "shared");
  EXPECT_NE(target->Attribute("a"), target->Attribute("b"));
}

TEST_F(TypesTest, ToSliceAndToMapMakePlainContainers) {
  // The nesting is list, map, list, each with a special tag, so a conversion that stopped at the
  // top level would leave the inner tags in place.
  V inner = V::List({V(1)}, VT::ArrayVal);
  V mapVal = V::Entries({{V("k"), inner}}, VT::MapVal);
  V arrayVal = V::List({mapVal, V("s")}, VT::ArrayVal);
  LooseList out = ToSlice(arrayVal);
  ASSERT_EQ(out.size(), 2u);
  ASSERT_EQ(out[0].type(), VT::Map);
  ASSERT_EQ(out[0].MapEntries().size(), 1u);
  // The innermost list was tagged ArrayVal and has become a plain List, two levels down.
  EXPECT_EQ(out[0].MapEntries()[0].second.type(), VT::List);
  EXPECT_EQ(out[1].type(), VT::String);
  // ToMap converts the values inside the entries as well, not just the map.
  LooseEntries m = ToMap(mapVal);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].first.AsString(), "k");
  EXPECT_EQ(m[0].second.type(), VT::List);
}

TEST_F(TypesTest, NativeContainers) {
  Array* ints = New<Array>(Att(&Int));
  V list = ints->MakeSlice({V(1), V(2)});
  EXPECT_EQ(list.type(), VT::List);
  EXPECT_EQ(list.Items().size(), 2u);
  // MakeSlice checks the elements against the element type and throws if one does not fit, rather
  // than build a list of the wrong type.
  EXPECT_THROW(ints->MakeSlice({V("x")}), base::InternalError);
  Map* m = New<Map>(Att(&String), Att(&Any));
  EXPECT_EQ(m->MakeMap({{V("k"), V(true)}}).type(), VT::Map);
  // The value type Any accepts true, so it is the key 1, not a string, that causes the error.
  EXPECT_THROW(m->MakeMap({{V(1), V(true)}}), base::InternalError);
}

}  // namespace
}  // namespace quorvel::dsl::expr
