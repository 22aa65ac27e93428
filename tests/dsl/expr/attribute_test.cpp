/*
 * Checks attributes together with the validations, metadata and default values they carry: which
 * names count as required, how two attributes merge or inherit, and how children are found,
 * deleted and printed. Trees are built from the fixture's helpers, and many checks compare
 * pointers to tell a shared node from a copied one. User types are looked through, so an edit made
 * by way of an attribute can land in the schema's own object. Several tests also make sure that
 * the shared Empty() type is left unchanged.
 */
#include <memory>
#include <optional>
#include <sstream>

#include "fixture.h"

namespace quorvel::dsl::expr {

namespace base = ::quorvel::platform::base;

namespace {

using testing::Att;
using testing::ModelTest;
using testing::Names;
using testing::Obj;
using testing::Required;
using testing::Schema;

class AttributeTest : public ModelTest {};

// The child answers for its own name, while neither the parent attribute nor the schema lists it.
// Code that asks only the parent would miss this kind of required field.
TEST_F(AttributeTest, RequiredNessLivesInTheChildsOwnValidation) {
  AttributeExpr* name = Required(Att(&String), "name");
  SchemaExpr* user = Schema("User", Obj({{"name", name}, {"age", Att(&Int)}}));
  EXPECT_TRUE(name->IsRequired("name"));
  EXPECT_FALSE(user->Attribute()->IsRequired("name"));
  EXPECT_FALSE(user->IsRequired("name"));
}

// The chain is top, S2, S1, inner. The list comes from the innermost attribute, and the one set on
// top is passed over because its type is a user type.
TEST_F(AttributeTest, AllRequiredFollowsUserTypesDown) {
  AttributeExpr* inner = Att(Obj({}));
  inner->Validation = New<ValidationExpr>();
  inner->Validation->AddRequired(std::vector<std::string>{"a", "b"});
  SchemaExpr* s1 = New<SchemaExpr>("S1", inner);
  SchemaExpr* s2 = New<SchemaExpr>("S2", Att(s1));
  AttributeExpr* top = Att(s2);
  top->Validation = New<ValidationExpr>();
  top->Validation->AddRequired("ignored");
  EXPECT_EQ(top->AllRequired(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(top->IsRequired("b"));
  EXPECT_FALSE(top->IsRequired("ignored"));
  EXPECT_TRUE(Att(&String)->AllRequired().empty());
}

TEST_F(AttributeTest, AddAndRemoveRequired) {
  ValidationExpr v;
  // The second "a" is dropped, and the order of first appearance is kept.
  v.AddRequired(std::vector<std::string>{"a", "b", "a"});
  EXPECT_EQ(v.Required, (std::vector<std::string>{"a", "b"}));
  // Removing a name that is not listed changes nothing.
  v.RemoveRequired("x");
  EXPECT_EQ(v.Required, (std::vector<std::string>{"a", "b"}));
  v.AddRequired("c");
  v.RemoveRequired("a");
  EXPECT_EQ(v.Required, (std::vector<std::string>{"b", "c"}));
}

// Merging widens the range: minimums 5 and 3 give 3, maximums 5 and 9 give 9. An absent bound does
// not mean unbounded here; it takes the bound of the other side.
TEST_F(AttributeTest, ValidationMergeTakesTheWiderRule) {
  using D = std::optional<double>;
  struct Case {
    const char* what;
    // An empty optional stands for an absent bound. The rows below fill these fields by position,
    // so the order matters.
    D minHere, minOther, maxHere, maxOther;
    D wantMin, wantMax;
  } cases[] = {
      {"smaller minimum wins", 5, 3, {}, {}, 3, {}},
      {"larger maximum wins", {}, {}, 5, 9, {}, 9},
      {"absent minimum takes the other", {}, 3, {}, {}, 3, {}},
      {"other absent keeps own", 5, {}, 5, {}, 5, 5},
      {"larger other minimum is ignored", 3, 5, 9, 5, 3, 9},
      {"both absent stay absent", {}, {}, {}, {}, {}, {}},
  };
  // Rules keep bounds behind shared pointers, with null for absent.
  auto ptr = [](D d) { return d ? std::make_shared<const double>(*d) : nullptr; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ValidationExpr here, other;
    here.MutableRules().Minimum = ptr(c.minHere);
    other.MutableRules().Minimum = ptr(c.minOther);
    here.MutableRules().Maximum = ptr(c.maxHere);
    other.MutableRules().Maximum = ptr(c.maxOther);
    here.Merge(other);
    // Turned back into an optional so that an absent bound can be compared like a number.
    EXPECT_EQ(here.Rules().Minimum ? D(*here.Rules().Minimum) : D(), c.wantMin);
    EXPECT_EQ(here.Rules().Maximum ? D(*here.Rules().Maximum) : D(), c.wantMax);
  }
}

// Each kind of rule merges in its own way. A pattern already set is kept, an empty format is
// filled in, maximum lengths 4 and 8 give 8, and a missing minimum length takes the other's 1.
// Required names are joined without repeats, own names first.
TEST_F(AttributeTest, ValidationMergeOfTextsListsAndLengths) {
  ValidationExpr here, other;
  here.MutableRules().Pattern = "^a";
  other.MutableRules().Pattern = "^b";
  other.MutableRules().Format = "email";
  other.MutableRules().Values = std::make_shared<std::vector<LooseValue>>(std::vector<LooseValue>{LooseValue("x")});
  here.MutableRules().MaxLength = std::make_shared<const int64_t>(4);
  other.MutableRules().MaxLength = std::make_shared<const int64_t>(8);
  other.MutableRules().MinLength = std::make_shared<const int64_t>(1);
  here.AddRequired("a");
  other.AddRequired(std::vector<std::string>{"b", "a"});
  here.Merge(other);
  EXPECT_EQ(here.Rules().Pattern, "^a");
  EXPECT_EQ(here.Rules().Format, "email");
  // Compares the pointers, not the contents: the merged side shares the list of values.
  EXPECT_EQ(here.Rules().Values, other.Rules().Values);
  EXPECT_EQ(*here.Rules().MaxLength, 8);
  EXPECT_EQ(*here.Rules().MinLength, 1);
  EXPECT_EQ(here.Required, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(here.HasRequiredOnly());
  ValidationExpr requiredOnly;
  requiredOnly.AddRequired("a");
  EXPECT_TRUE(requiredOnly.HasRequiredOnly());
}

// The bound is the same object in both, which does no harm since it is const. The required names
// and the pattern belong to each side alone, so changing the copy leaves the original as it was.
TEST_F(AttributeTest, ValidationDupSharesBoundsAndCopiesRequired) {
  ValidationExpr v;
  v.MutableRules().Minimum = std::make_shared<const double>(1);
  v.AddRequired("a");
  ValidationExpr* d = v.Dup();
  EXPECT_EQ(d->Rules().Minimum, v.Rules().Minimum);
  d->AddRequired("b");
  d->MutableRules().Pattern = "^b";
  EXPECT_EQ(v.Required, (std::vector<std::string>{"a"}));
  EXPECT_EQ(v.Rules().Pattern, "");
}

TEST_F(AttributeTest, BoxedValueIsSetReplacedEmptiedAndCopied) {
  BoxedValue v;
  EXPECT_TRUE(v.absent());
  EXPECT_TRUE(v->absent());
  v = LooseValue::List({LooseValue("x")});
  ASSERT_FALSE(v.absent());
  BoxedValue copy = v;
  EXPECT_EQ(copy.Mutable()->MutableItems(), v.Mutable()->MutableItems());
  // Replaces the value of v only; the copy taken before still has its one item.
  v = LooseValue("y");
  EXPECT_EQ(v->AsString(), "y");
  EXPECT_EQ(copy->Items().size(), 1u);
  // Assigning an empty value brings the box back to the absent state, in which Mutable() returns
  // null. Callers must check for absence before they write through it.
  v = LooseValue();
  EXPECT_TRUE(v.absent());
  EXPECT_EQ(v.Mutable(), nullptr);
  copy = v;
  EXPECT_TRUE(copy.absent());
}

TEST_F(AttributeTest, ValidationWithoutRulesMergesAndCopiesAsEmptyRules) {
  // bare never calls MutableRules(), so it has required names and no rules. It is used on both
  // sides of a merge and as the source of a copy.
  ValidationExpr bare, ruled;
  bare.AddRequired("a");
  ruled.MutableRules().Format = "uuid";
  ruled.MutableRules().MinLength = std::make_shared<const int64_t>(3);
  ValidationExpr here = bare;
  here.Merge(ruled);
  EXPECT_EQ(here.Rules().Format, "uuid");
  EXPECT_EQ(here.Rules().MinLength, ruled.Rules().MinLength);
  EXPECT_FALSE(here.HasRequiredOnly());
  // Merging from the side without rules must not wipe the rules already there; only the required
  // name is added.
  ruled.Merge(bare);
  EXPECT_EQ(ruled.Rules().Format, "uuid");
  EXPECT_EQ(ruled.Required, (std::vector<std::string>{"a"}));
  EXPECT_TRUE(bare.Dup()->HasRequiredOnly());
  EXPECT_EQ(ruled.Dup()->Rules().MinLength, ruled.Rules().MinLength);
  ValidationExpr touched;
  // Asking for the rules without setting one does not count as having rules. The answer is also
  // true with no required name at all, so it means that no other rule is set.
  touched.MutableRules();
  EXPECT_TRUE(touched.HasRequiredOnly());
}

TEST_F(AttributeTest, MergeIntoEmptyNeverChangesEmpty) {
  AttributeExpr* child = Att(&String);
  AttributeExpr* target = Att(Empty());
  // Empty() is one shared type, so adding a child to its object would change every attribute that
  // uses it. The target has to get a new object type instead.
  target->Merge(Att(Obj({{"x", child}})));
  ASSERT_NE(target->Type, Empty());
  EXPECT_EQ(AsObject(target->Type)->Attribute("x"), child);
  EXPECT_TRUE(AsObject(Empty()->Attribute()->Type)->empty());

  AttributeExpr* stays = Att(Empty());
  // With no children to add there is no need for a new type, and the attribute keeps pointing at
  // Empty().
  stays->Merge(Att(Obj({})));
  EXPECT_EQ(stays->Type, Empty());
}

TEST_F(AttributeTest, MergeStoresTheOthersChildrenItself) {
  AttributeExpr* a2 = Att(&Int);
  AttributeExpr* c = Att(&Bytes);
  Object* o = Obj({{"a", Att(&String)}, {"b", Att(&String)}});
  SchemaExpr* s = Schema("S", o);
  AttributeExpr* target = Att(s);
  AttributeExpr* other = Att(Obj({{"c", c}, {"a", a2}}));
  other->Validation = New<ValidationExpr>();
  other->Validation->AddRequired("c");
  // The merge writes through the schema into o itself, so other users of S see the change too. "a"
  // is replaced in its old position and "c" is added at the end; both are the other side's nodes,
  // not copies.
  target->Merge(other);
  EXPECT_EQ(Names(o), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(o->Attribute("a"), a2);
  EXPECT_EQ(o->Attribute("c"), c);
  ASSERT_NE(target->Validation, nullptr);
  // The target had no validation and gets one of its own, so later changes to it do not reach the
  // other attribute.
  EXPECT_NE(target->Validation, other->Validation);
  EXPECT_EQ(target->Validation->Required, (std::vector<std::string>{"c"}));
  // Merging null is allowed and does nothing, unlike a non-object on either side, which throws.
  target->Merge(nullptr);
  EXPECT_THROW(target->Merge(Att(&String)), base::InternalError);
  try {
    Att(&String)->Merge(other);
    FAIL();
  } catch (const base::InternalError& e) {
    EXPECT_STREQ(e.what(), "cannot merge non object attributes");
  }
}

TEST_F(AttributeTest, FindAndDeleteLookAtDirectChildrenOnly) {
  AttributeExpr* city = Att(&String);
  SchemaExpr* address = Schema("Address", Obj({{"city", city}}));
  AttributeExpr* addr = Att(address);
  AttributeExpr* top = Att(Obj({{"address", addr}, {"id", Att(&Int)}}));
  top->Validation = New<ValidationExpr>();
  top->Validation->AddRequired(std::vector<std::string>{"id", "address"});
  EXPECT_EQ(top->Find("address"), addr);
  // The city sits one level further down, inside the address schema. Asked on addr it is found,
  // since a schema is looked through to its direct children.
  EXPECT_EQ(top->Find("city"), nullptr);
  EXPECT_EQ(addr->Find("city"), city);
  EXPECT_EQ(Att(&String)->Find("x"), nullptr);
  // Deleting a child also takes its name off the required list; otherwise the list would name a
  // child that no longer exists.
  top->Delete("id");
  EXPECT_EQ(Names(AsObject(top->Type)), (std::vector<std::string>{"address"}));
  EXPECT_EQ(top->Validation->Required, (std::vector<std::string>{"address"}));
  // This removes the child from the schema's own object, and so for every attribute of type
  // Address.
  addr->Delete("city");
  EXPECT_TRUE(AsObject(address->Attribute()->Type)->empty());
}

TEST_F(AttributeTest, DefaultsTagsAndPointers) {
  AttributeExpr* withDefault = Att(&Int);
  withDefault->DefaultValue = LooseValue(3);
  AttributeExpr* tagged = Att(&String);
  tagged->Meta = New<MetaExpr>();
  (*tagged->Meta)["struct:tag:json"] = {"x"};
  AttributeExpr* top = Att(Obj({{"n", withDefault}, {"s", tagged}}));
  top->Validation = New<ValidationExpr>();
  // "ghost" names no child. It has no default either, so it still counts as required without
  // default, while "n" does not because of its default.
  top->Validation->AddRequired(std::vector<std::string>{"n", "s", "ghost"});
  EXPECT_TRUE(top->HasDefaultValue("n"));
  EXPECT_FALSE(top->HasDefaultValue("s"));
  EXPECT_FALSE(top->IsRequiredNoDefault("n"));
  EXPECT_TRUE(top->IsRequiredNoDefault("s"));
  EXPECT_TRUE(top->IsRequiredNoDefault("ghost"));
  // top has no metadata of its own; the tag is found on its child "s".
  EXPECT_TRUE(top->HasTag("struct:tag:json"));
  EXPECT_FALSE(top->HasTag("struct:tag:orm"));
  EXPECT_FALSE(Att(&String)->HasTag("struct:tag:json"));
  EXPECT_EQ(TaggedAttribute(top, "struct:tag:json"), "s");
  EXPECT_EQ(TaggedAttribute(top, "nope"), "");
  EXPECT_EQ(TaggedAttribute(nullptr, "nope"), "");
  EXPECT_FALSE(top->IsPrimitivePointer("n", true));
  EXPECT_THROW(Att(&String)->IsPrimitivePointer("n", true), base::InternalError);
}

TEST_F(AttributeTest, SetDefaultStoresPlainContainers) {
  using VT = LooseValue::Type;
  AttributeExpr* a = Att(&Any);
  // The conversion goes all the way down: the outer MapVal is stored as a Map, and the ArrayVal
  // nested in it as a List.
  a->SetDefault(LooseValue::Entries({{LooseValue("k"), LooseValue::List({}, VT::ArrayVal)}}, VT::MapVal));
  EXPECT_EQ(a->DefaultValue->type(), VT::Map);
  EXPECT_EQ(a->DefaultValue->MapEntries()[0].second.type(), VT::List);
  a->SetDefault(LooseValue::List({}, VT::ArrayVal));
  EXPECT_EQ(a->DefaultValue->type(), VT::List);
  a->SetDefault(LooseValue("x"));
  EXPECT_EQ(a->DefaultValue->AsString(), "x");
}

TEST_F(AttributeTest, SupportedFormats) {
  struct Case {
    const char* format;
    bool want;
  } cases[] = {{"date-time", true}, {"date", true}, {"rfc1123", true}, {"cidr", true},
               {"Date", false},     {"time", false}, {"", false}};
  AttributeExpr a;
  // The count is fixed here, so adding or removing a format means changing this number as well.
  EXPECT_EQ(ValidationFormats().size(), 14u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(a.IsSupportedValidationFormat(c.format), c.want);
  }
}

TEST_F(AttributeTest, PrepareMakesMetaAndExampleName) {
  AttributeExpr* a = Att(&String);
  a->Prepare();
  ASSERT_NE(a->Meta, nullptr);
  MetaExpr* m = a->Meta;
  // A second call must keep the existing metadata, or whatever was put there since the first would
  // be lost.
  a->Prepare();
  EXPECT_EQ(a->Meta, m);
  ExampleExpr ex;
  ex.Summary = "Basic";
  EXPECT_EQ(ex.ExprName(), "example \"Basic\"");
  EXPECT_EQ(a->ExprName(), "attribute");
}

TEST_F(AttributeTest, InheritFillsFromTheParent) {
  // The parent marks its required fields in two ways: "name" in the child's own validation, "age"
  // in the parent's list. Both have to reach the inheriting side.
  AttributeExpr* pname = Required(Att(&String, "the name"), "name");
  pname->DefaultValue = LooseValue("anon");
  AttributeExpr* parent = Att(Obj({{"name", pname}, {"age", Att(&Int)}}));
  parent->Validation = New<ValidationExpr>();
  parent->Validation->AddRequired("age");
  AttributeExpr* name = Att(&String);
  AttributeExpr* untyped = Att(nullptr);
  AttributeExpr* child = Att(Obj({{"name", name}, {"age", untyped}, {"own", Att(&Bytes)}}));
  // Children are matched by name and only gaps are filled: "name" gains a description and a
  // default, "age" gains a type. "own" has no counterpart in the parent.
  child->Inherit(parent);
  EXPECT_EQ(name->Description, "the name");
  EXPECT_EQ(name->DefaultValue->AsString(), "anon");
  EXPECT_TRUE(name->IsRequired("name"));
  EXPECT_EQ(untyped->Type, &Int);
  EXPECT_TRUE(child->IsRequired("age"));

  AttributeExpr* empty = Att(Empty());
  // As with merging, the inherited children need a new object, so that the shared empty type stays
  // empty.
  empty->Inherit(parent);
  EXPECT_NE(empty->Type, Empty());
  EXPECT_TRUE(AsObject(Empty()->Attribute()->Type)->empty());
}

TEST_F(AttributeTest, DebugPrintsTheTreeAndShortensRepeats) {
  AttributeExpr* leaf = Att(&String);
  // The same leaf hangs under three names. It is printed in full for a and b, and from the third
  // visit on it is cut to dots, which also bounds the output for trees that lead back to
  // themselves.
  AttributeExpr* top = Att(Obj({{"a", leaf}, {"b", leaf}, {"c", leaf}, {"l", Att(New<Array>(Att(&Int)))}}));
  std::ostringstream out;
  top->Debug("root", out);
  EXPECT_EQ(out.str(),
            "root: \"object\"\n"
            "   - a: \"string\"\n"
            "   - b: \"string\"\n"
            "   - c: ...\n"
            "   - l: \"array\"\n"
            "       Elem: \"int\"\n");
}

// With no such key, x, y, x is taken over as it is, repeats included. With y already there, x is
// appended once and the rest is skipped, giving y, x.
TEST_F(AttributeTest, MetaDupAndMerge) {
  struct Case {
    const char* what;
    MetaExpr here;
    MetaExpr other;
    std::vector<std::string> want;
  } cases[] = {
      {"absent key keeps duplicates", {}, {{"a", {"x", "y", "x"}}}, {"x", "y", "x"}},
      {"present key appends new values once", {{"a", {"y"}}}, {{"a", {"x", "y", "x"}}}, {"y", "x"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.here.Merge(c.other);
    EXPECT_EQ(c.here["a"], c.want);
  }
  MetaExpr m{{"k", {"v"}}};
  MetaExpr* d = m.Dup();
  (*d)["k"].push_back("w");
  EXPECT_EQ(m["k"], (std::vector<std::string>{"v"}));
}

}  // namespace
}  // namespace quorvel::dsl::expr
