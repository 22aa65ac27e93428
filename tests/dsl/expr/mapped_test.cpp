#include "dsl/expr/mapped.h"

#include "fixture.h"

namespace quorvel::dsl::expr {
namespace {

using testing::Att;
using testing::ModelTest;
using testing::Names;
using testing::Obj;
using testing::Schema;

class MappedTest : public ModelTest {};

TEST_F(MappedTest, ColonNamesSplitIntoAttributeAndElementNames) {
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
    auto [elem, found] = ma->FindKey(c.att);
    EXPECT_TRUE(found);
    EXPECT_EQ(elem, c.elem);
  }
  AttributeExpr* restored = ma->Attribute();
  EXPECT_EQ(Names(AsObject(restored->Type)), (std::vector<std::string>{"userId:user-id", "x:y", "plain"}));
  EXPECT_EQ(Names(ma->Obj()), (std::vector<std::string>{"userId", "x", "plain"}));
  EXPECT_EQ(ma->FindKey("ghost"), (std::pair<std::string, bool>{"", false}));
}

TEST_F(MappedTest, UnknownNamesAreInternalErrorsWithTheirTexts) {
  MappedAttributeExpr* ma = NewMappedAttributeExpr(Att(Obj({{"a", Att(&String)}})));
  struct Case {
    const char* what;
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
      ADD_FAILURE() << "no error";
    } catch (const base::InternalError& e) {
      EXPECT_EQ(std::string(e.what()), c.want);
    }
  }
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
  EXPECT_EQ(dynamic_cast<Object*>(ma->AttributeExpr->Type), ma->Obj());
  EXPECT_NE(ma->Obj()->Attribute("id"), id);
  EXPECT_EQ(AsObject(s)->Attribute("id"), id);
  EXPECT_TRUE(ma->IsRequired("id"));
  EXPECT_NE(ma->AttributeExpr->Validation, s->Attribute()->Validation);
}

TEST_F(MappedTest, NewSharesMetaAndDefault) {
  AttributeExpr* a = Att(Obj({{"a", Att(&String)}}));
  a->Meta = New<MetaExpr>();
  a->DefaultValue = LooseValue("d");
  a->ZeroValue = LooseValue("z");
  MappedAttributeExpr* ma = NewMappedAttributeExpr(a);
  EXPECT_EQ(ma->AttributeExpr->Meta, a->Meta);
  EXPECT_EQ(ma->AttributeExpr->DefaultValue.AsString(), "d");
  EXPECT_TRUE(ma->AttributeExpr->ZeroValue.absent());
  EXPECT_TRUE(NewMappedAttributeExpr(nullptr)->IsEmpty());
  EXPECT_TRUE(NewEmptyMappedAttributeExpr()->IsEmpty());
}

TEST_F(MappedTest, MergeReplacesInPlaceAndKeepsMappings) {
  AttributeExpr* otherA = Att(&Int);
  MappedAttributeExpr* ma = NewMappedAttributeExpr(Att(Obj({{"a", Att(&String)}})));
  MappedAttributeExpr* other = NewMappedAttributeExpr(Att(Obj({{"a:A", otherA}, {"b", Att(&Bytes)}})));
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
  d->Delete("a");
  EXPECT_EQ(ma->ElemName("a"), "A");
}

TEST_F(MappedTest, WalkStopsAtTheFirstError) {
  MappedAttributeExpr* ma = NewMappedAttributeExpr(Att(Obj({{"a:A", Att(&String)}, {"b", Att(&Int)}, {"c", Att(&Int)}})));
  ma->AttributeExpr->Validation = New<ValidationExpr>();
  ma->AttributeExpr->Validation->AddRequired("a");
  std::vector<std::string> seen;
  base::Status st = WalkMappedAttr(ma, [&](const std::string& n, const std::string& e, bool req, AttributeExpr*) {
    seen.push_back(n + "/" + e + (req ? "!" : ""));
    if (n == "b") return base::Status(base::Error{"stop at b"});
    return base::Ok();
  });
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message, "stop at b");
  EXPECT_EQ(seen, (std::vector<std::string>{"a/A!", "b/b"}));
  EXPECT_TRUE(WalkMappedAttr(NewEmptyMappedAttributeExpr(), [](auto&&...) { return base::Status(base::Error{"x"}); }).ok());
}

}  // namespace
}  // namespace quorvel::dsl::expr
