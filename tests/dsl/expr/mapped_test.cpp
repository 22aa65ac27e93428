/*
 * Checks mapped attributes: object attributes whose child names can carry a transport name after a
 * colon. Building one strips the suffix from the child names and keeps the pairs in two maps, so a
 * name can be looked up from either side and Attribute() can join the two again. Much of the
 * checking is about sharing, that is, which nodes a mapped attribute has in common with its source
 * and which must be its own. An edit of a node that is still shared would show up in the schema it
 * came from.
 */
#include "dsl/expr/mapped.h"

#include <set>
#include <string>

#include "fixture.h"

namespace quorvel::dsl::expr {

namespace base = ::quorvel::platform::base;

namespace {

using testing::Att;
using testing::ModelTest;
using testing::Names;
using testing::Obj;
using testing::Schema;

class MappedTest : public ModelTest {};

TEST_F(MappedTest, ColonNamesSplitIntoAttributeAndElementNames) {
  // Two parts of a name count: "x:y:z" gives attribute x and element y, and z is dropped, so
  // Attribute() later gives back "x:y". A name without a colon maps to itself.
  MappedAttributeExpr* ma = NewMappedAttributeExpr(
      Att(Obj({{"userId:user-id", Att(&String)}, {"x:y:z", Att(&Int)}, {"plain", Att(&Bytes)}})));
  EXPECT_EQ(Names(ma->Obj()), (std::vector<std::string>{"userId", "x", "plain"}));
  struct Case {
    std::string att, elem;
  } cases[] = {{"userId", "user-id"}, {"x", "y"}, {"plain", "plain"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.att);
    EXPECT_EQ(ma->ElemName(c.att), c.elem);
    EXPECT_EQ(ma->KeyName(c.elem), c.att);
    // FindKey looks up in the same direction as ElemName, but reports a miss through the flag
    // instead of throwing.
    auto [elem, found] = ma->FindKey(c.att);
    EXPECT_TRUE(found);
    EXPECT_EQ(elem, c.elem);
  }
  // The joined names go into a new object: the mapped one must still have its short names
  // afterwards. "plain" comes back without a colon because both of its names are equal.
  AttributeExpr* restored = ma->Attribute();
  EXPECT_EQ(Names(AsObject(restored->Type)), (std::vector<std::string>{"userId:user-id", "x:y", "plain"}));
  EXPECT_EQ(Names(ma->Obj()), (std::vector<std::string>{"userId", "x", "plain"}));
  EXPECT_EQ(ma->FindKey("ghost"), (std::pair<std::string, bool>{"", false}));
}

// ElemName and KeyName return a bare string, so a miss has no return value of its own and must
// throw.
TEST_F(MappedTest, UnknownNamesAreInternalErrorsWithTheirTexts) {
  MappedAttributeExpr* ma = NewMappedAttributeExpr(Att(Obj({{"a", Att(&String)}})));
  struct Case {
    const char* what;
    // The call is wrapped so that it runs inside the try block below and not while the table is
    // built.
    std::function<void()> call;
    std::string want;
  } cases[] = {
      {"ElemName", [&] { ma->ElemName("nope"); }, "Key nope is not defined"},
      {"KeyName", [&] { ma->KeyName("nope"); }, "transport element nope is not defined and is not a key"},
      {"Map", [&] { ma->Map("e", "nope"); }, "nope is not the name of a child of the mapped attribute"},
      {"non object", [&] { NewMappedAttributeExpr(Att(&String)); },
       "cannot create a mapped attribute with a non object attribute"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      // Reached only when the call returned normally; otherwise a missing exception would pass
      // unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const base::InternalError& e) {
      EXPECT_EQ(std::string(e.what()), c.want);
    }
  }
  // Map takes the element name first and the attribute name second. It replaces the default pair
  // a/a, and both directions must follow.
  ma->Map("A", "a");
  EXPECT_EQ(ma->ElemName("a"), "A");
  EXPECT_EQ(ma->KeyName("A"), "a");
}

TEST_F(MappedTest, FromASchemaCopiesAndLeavesTheSchemaAlone) {
  AttributeExpr* id = Att(&Int);
  SchemaExpr* s = Schema("User", Obj({{"id", id}}));
  s->Attribute()->Validation = New<ValidationExpr>();
  s->Attribute()->Validation->AddRequired("id");
  MappedAttributeExpr* ma = NewMappedAttributeExpr(Att(s));
  // The type is the copied object itself, no longer the schema around it, so edits of children do
  // not go through the user type.
  EXPECT_EQ(dynamic_cast<Object*>(ma->AttributeExpr->Type), ma->Obj());
  EXPECT_NE(ma->Obj()->Attribute("id"), id);
  EXPECT_EQ(AsObject(s)->Attribute("id"), id);
  // The required names come from the schema's own attribute, since the attribute wrapped around
  // the schema has no validation here. They sit in a separate record because Delete edits that
  // list.
  EXPECT_TRUE(ma->IsRequired("id"));
  EXPECT_NE(ma->AttributeExpr->Validation, s->Attribute()->Validation);
}

// The attribute tree as text, and every attribute and user type in it.
struct Tree {
  std::string text;
  // Addresses only, used to tell whether two trees have a node in common.
  std::set<const void*> records;
};

// Writes one line per attribute, two spaces deeper per level, and then goes down into its type. A
// child at depth 1 gives "  id: string [the id]", with " !name" added for each required name. No
// address gets into the text, so separate copies of a tree compare equal.
void Walk(const AttributeExpr* a, const std::string& label, int depth, Tree& t, std::set<const void*>& types) {
  t.records.insert(a);
  t.text += std::string(static_cast<size_t>(depth) * 2, ' ') + label + ": " + (a->Type ? a->Type->Name() : "-") +
            " [" + a->Description + "]";
  if (a->Validation) {
    for (const auto& r : a->Validation->Required) t.text += " !" + r;
  }
  t.text += "\n";
  if (auto* ut = dynamic_cast<CustomType*>(a->Type)) {
    // Empty is a single record that duplication returns unchanged, so a copy points to it as well.
    // Recording it would make the check for shared nodes fail.
    if (ut == Empty()) return;
    t.records.insert(ut);
    // A user type met again is not walked again (recursive schemas).
    if (!types.insert(ut).second) return;
    Walk(ut->Attribute(), "=", depth + 1, t, types);
    return;
  }
  if (auto* o = dynamic_cast<Object*>(a->Type)) {
    for (const auto& nat : *o) Walk(nat.Attribute, nat.Name, depth + 1, t, types);
  }
  if (auto* arr = dynamic_cast<Array*>(a->Type)) Walk(arr->ElemType, "[]", depth + 1, t, types);
}

// The set of types already seen starts empty for each tree; carried over, it would cut the second
// text short.
Tree TreeOf(const AttributeExpr* a) {
  Tree t;
  std::set<const void*> types;
  Walk(a, "", 0, t, types);
  return t;
}

// A view differs from a mapped copy only in what it is made of: edited at
// its top level and copied by Attribute(), both give the same tree, a copy
// that shares nothing with the source, and the source keeps its children.
TEST_F(MappedTest, AViewCopiedGivesWhatACopyGives) {
  struct Case {
    const char* name;
    AttributeExpr* (*make)();
  };
  const Case cases[] = {
      {"inline object with schema children",
       [] {
         SchemaExpr* line = Schema("Line", Obj({{"qty", testing::Required(Att(&Int), "qty")}}));
         // The same schema is used as a child and as an array element, so the copy meets one user
         // type twice.
         return Att(Obj({{"id", Att(&String, "the id")},
                         {"drop", Att(&Int)},
                         {"line", Att(line)},
                         {"lines", Att(New<Array>(Att(line)))}}));
       }},
      {"a schema with its own validation",
       [] {
         SchemaExpr* s = Schema("User", Obj({{"id", Att(&Int)}, {"drop", Att(&String)}}));
         s->Attribute()->Validation = New<ValidationExpr>();
         s->Attribute()->Validation->AddRequired(std::vector<std::string>{"id", "drop"});
         return Att(s);
       }},
      {"a schema that contains itself",
       [] {
         // The schema has to exist before its children can refer to it, so the references back are
         // added with Set. It also has its own "drop" below the top level, which a Delete on the
         // mapped attribute must not reach.
         SchemaExpr* node = Schema("Node", Obj({{"drop", Att(&String)}}));
         AsObject(node)->Set("children", Att(New<Array>(Att(node))));
         AsObject(node)->Set("parent", Att(node));
         return Att(Obj({{"node", Att(node)}, {"drop", Att(&Int)}}));
       }},
      {"transport names", [] { return Att(Obj({{"id:ident", Att(&String)}, {"drop:gone", Att(&Int)}})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AttributeExpr* src = c.make();
    // Taken before anything is built from the source, so that it also shows changes made while
    // building the copy or the view.
    const Tree before = TreeOf(src);
    MappedAttributeExpr* copy = NewMappedAttributeExpr(src);
    MappedAttributeExpr* view = NewMappedAttributeView(src);
    copy->Delete("drop");
    view->Delete("drop");
    const Tree fromCopy = TreeOf(copy->Attribute());
    const Tree fromView = TreeOf(view->Attribute());
    EXPECT_EQ(fromView.text, fromCopy.text);
    // No node of the result may come from the source tree, even though the view was not built as a
    // copy.
    for (const void* r : fromView.records) EXPECT_EQ(before.records.count(r), 0u);
    EXPECT_EQ(TreeOf(src).text, before.text);
  }
}

// Meta stays the same record on both sides, so a change to it is seen through either. The default
// value comes over, while the zero value is left out.
TEST_F(MappedTest, NewSharesMetaAndDefault) {
  AttributeExpr* a = Att(Obj({{"a", Att(&String)}}));
  a->Meta = New<MetaExpr>();
  a->DefaultValue = LooseValue("d");
  a->ZeroValue = LooseValue("z");
  MappedAttributeExpr* ma = NewMappedAttributeExpr(a);
  EXPECT_EQ(ma->AttributeExpr->Meta, a->Meta);
  EXPECT_EQ(ma->AttributeExpr->DefaultValue->AsString(), "d");
  EXPECT_TRUE(ma->AttributeExpr->ZeroValue.absent());
  // A null source gives an empty mapped attribute, not an error.
  EXPECT_TRUE(NewMappedAttributeExpr(nullptr)->IsEmpty());
  EXPECT_TRUE(NewEmptyMappedAttributeExpr()->IsEmpty());
}

TEST_F(MappedTest, MergeReplacesInPlaceAndKeepsMappings) {
  AttributeExpr* otherA = Att(&Int);
  MappedAttributeExpr* ma = NewMappedAttributeExpr(Att(Obj({{"a", Att(&String)}})));
  MappedAttributeExpr* other = NewMappedAttributeExpr(Att(Obj({{"a:A", otherA}, {"b", Att(&Bytes)}})));
  // The existing child a keeps its position but takes type and element name from the other side; b
  // is new and goes to the end.
  ma->Merge(other);
  EXPECT_EQ(Names(ma->Obj()), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(ma->ElemName("a"), "A");
  EXPECT_EQ(ma->Obj()->Attribute("a")->Type, &Int);
  ma->Merge(nullptr);
  EXPECT_EQ(ma->Obj()->size(), 2u);
}

TEST_F(MappedTest, DeleteDropsChildMappingAndRequired) {
  MappedAttributeExpr* ma = NewMappedAttributeExpr(Att(Obj({{"a:A", Att(&String)}, {"b", Att(&Int)}})));
  ma->AttributeExpr->Validation = New<ValidationExpr>();
  ma->AttributeExpr->Validation->AddRequired(std::vector<std::string>{"a", "b"});
  // Delete takes the attribute name, while the reverse map is keyed by the element name A. Both
  // entries have to go, or KeyName("A") would still answer with a child that no longer exists.
  ma->Delete("a");
  EXPECT_EQ(Names(ma->Obj()), (std::vector<std::string>{"b"}));
  EXPECT_EQ(ma->nameMap.count("a"), 0u);
  EXPECT_EQ(ma->reverseMap.count("A"), 0u);
  EXPECT_EQ(ma->AttributeExpr->Validation->Required, (std::vector<std::string>{"b"}));
}

TEST_F(MappedTest, DupCopiesMapsAndAttribute) {
  MappedAttributeExpr* ma = NewMappedAttributeExpr(Att(Obj({{"a:A", Att(&String)}})));
  MappedAttributeExpr* d = DupMappedAtt(ma);
  EXPECT_NE(d->AttributeExpr, ma->AttributeExpr);
  EXPECT_EQ(d->ElemName("a"), "A");
  // Deleting from the duplicate shows that the name maps are separate too, not just the attribute.
  d->Delete("a");
  EXPECT_EQ(ma->ElemName("a"), "A");
}

TEST_F(MappedTest, WalkVisitsEveryChildInOrderWithItsElementNameAndRequirement) {
  MappedAttributeExpr* ma = NewMappedAttributeExpr(Att(Obj({{"a:A", Att(&String)}, {"b", Att(&Int)}, {"c", Att(&Int)}})));
  ma->AttributeExpr->Validation = New<ValidationExpr>();
  ma->AttributeExpr->Validation->AddRequired("a");
  std::vector<std::string> seen;
  WalkMappedAttr(ma, [&](const std::string& n, const std::string& e, bool req, AttributeExpr*) {
    // One entry per visit: attribute name, element name, and "!" if required, so a mapped to A and
    // required gives "a/A!".
    seen.push_back(n + "/" + e + (req ? "!" : ""));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"a/A!", "b/b", "c/c"}));
  size_t visits = 0;
  WalkMappedAttr(NewEmptyMappedAttributeExpr(), [&](auto&&...) { ++visits; });
  EXPECT_EQ(visits, 0u);
}

}  // namespace
}  // namespace quorvel::dsl::expr
