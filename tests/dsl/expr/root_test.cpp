/*
 * Checks the root record of the model: lookups by name, the reset, the walk that hands its
 * contents to the engine in sets, and whole engine runs. Root() gives the same record on every
 * call, so tests that go through several cases reset it between them. The walk does more than
 * read: it creates a missing project or API record and sorts the HTTP services in place. In an
 * engine run a parser first fills the root, and the passes then reach the new entries through
 * those sets.
 */
#include "dsl/engine/engine.h"
#include "dsl/expr/http.h"
#include "fixture.h"

namespace quorvel::dsl::expr {

namespace base = ::quorvel::platform::base;

namespace {

using testing::Att;
using testing::ModelTest;
using testing::Obj;
using testing::Schema;

class RootTest : public ModelTest {};

// The lists accept entries with equal names, so every lookup needs a rule for which one it
// returns. Case matters, and a miss gives null, also on an empty list.
TEST_F(RootTest, LookupsTakeTheFirstExactMatch) {
  RootExpr& r = Root();
  EXPECT_EQ(r.Schema("A"), nullptr);
  EXPECT_EQ(r.Service("A"), nullptr);
  EXPECT_EQ(r.Error("A"), nullptr);
  EXPECT_EQ(r.ResultSchema("A"), nullptr);
  SchemaExpr* first = r.AddSchema("User", Att(Obj({})));
  r.AddSchema("User", Att(Obj({})));
  r.AddSchema("user", Att(Obj({})));
  EXPECT_EQ(r.Schema("User"), first);
  EXPECT_EQ(r.Schema("USER"), nullptr);
  ServiceExpr* svc = r.AddService("Users");
  r.AddService("Users");
  EXPECT_EQ(r.Service("Users"), svc);
  auto* err = New<ErrorExpr>("e", Att(&String));
  r.Errors.push_back(err);
  EXPECT_EQ(r.Error("e"), err);
  // A result schema is found by the name of the schema it wraps, here R.
  auto* rs = New<ResultSchemaExpr>(Schema("R", Obj({})));
  r.ResultSchemas.push_back(rs);
  EXPECT_EQ(r.ResultSchema("R"), rs);
  EXPECT_EQ(r.ExprName(), "core-root");
}

// Schema finds names through an index; whatever happens to the list and the
// names between lookups, the answer is the first entry of that name.
TEST_F(RootTest, SchemaFollowsTheListAndRenamesBetweenLookups) {
  struct Case {
    const char* name;
    // Changes the list of schemas a, b, a2 (named A, B, A) after a first
    // round of lookups.
    void (*change)(RootExpr& r, SchemaExpr* a, SchemaExpr* b, SchemaExpr* a2);
    std::vector<std::pair<const char*, int>> want;  // name -> position (-1: none)
  };
  // Positions count in the list as it is after the change. The list starts as A, B, A: once the
  // first is renamed to Z, A is found at 2; once the first is removed, the second A has moved to
  // 1.
  const Case cases[] = {
      {"appended", [](RootExpr& r, SchemaExpr*, SchemaExpr*, SchemaExpr*) { r.AddSchema("C", Att(Obj({}))); },
       {{"A", 0}, {"B", 1}, {"C", 3}}},
      {"first renamed", [](RootExpr&, SchemaExpr* a, SchemaExpr*, SchemaExpr*) { a->Rename("Z"); },
       {{"A", 2}, {"Z", 0}, {"B", 1}}},
      {"renamed to an earlier name", [](RootExpr&, SchemaExpr*, SchemaExpr* b, SchemaExpr*) { b->Rename("A"); },
       {{"A", 0}, {"B", -1}}},
      {"first removed",
       [](RootExpr& r, SchemaExpr*, SchemaExpr*, SchemaExpr*) { r.Schemas.erase(r.Schemas.begin()); },
       {{"A", 1}, {"B", 0}}},
      {"emptied and filled anew",
       [](RootExpr& r, SchemaExpr*, SchemaExpr*, SchemaExpr*) {
         // The new list reuses the names A and B at other positions, so remembered positions would
         // now point to the wrong entries.
         r.Schemas.clear();
         for (const char* n : {"B", "Q", "R", "A"}) r.AddSchema(n, Att(Obj({})));
       },
       {{"A", 3}, {"B", 0}, {"Q", 1}}},
      {"replaced in place",
       [](RootExpr& r, SchemaExpr*, SchemaExpr*, SchemaExpr*) { r.Schemas[1] = Schema("A", Obj({})); },
       {{"A", 0}, {"B", -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RootExpr& r = Root();
    r.ResetRoot();
    SchemaExpr* a = r.AddSchema("A", Att(Obj({})));
    SchemaExpr* b = r.AddSchema("B", Att(Obj({})));
    SchemaExpr* a2 = r.AddSchema("A", Att(Obj({})));
    // These lookups make the root build its index before the change. Without them a case would
    // only test a first build.
    ASSERT_EQ(r.Schema("A"), a);
    ASSERT_EQ(r.Schema("B"), b);
    // Renaming or replacing an entry leaves the list at three entries, so its length alone does
    // not tell that the index is out of date.
    c.change(r, a, b, a2);
    for (const auto& [name, pos] : c.want) {
      SCOPED_TRACE(name);
      // The position is resolved after the change, so this compares with the entry that is now in
      // the list.
      EXPECT_EQ(r.Schema(name), pos < 0 ? nullptr : r.Schemas[pos]);
    }
  }
}

TEST_F(RootTest, ResetDropsTheReadingAndRestoresEmpty) {
  RootExpr& r = Root();
  r.AddSchema("User", Att(Obj({})));
  r.AddService("Users");
  r.Meta["k"] = {"v"};
  r.API->HTTP->Path = "/api";
  // Empty is not an entry in the root's lists, so clearing them would not bring its name back; the
  // reset has to restore it as well.
  Empty()->Rename("ListUserRequestBody");
  r.ResetRoot();
  EXPECT_TRUE(r.Schemas.empty());
  EXPECT_TRUE(r.Services.empty());
  EXPECT_TRUE(r.Meta.empty());
  ASSERT_NE(r.API, nullptr);
  ASSERT_NE(r.API->HTTP, nullptr);
  EXPECT_EQ(r.API->HTTP->Path, "");
  EXPECT_TRUE(r.API->HTTP->Services.empty());
  // The reset leaves a fresh, unnamed project in place, not a null pointer.
  ASSERT_NE(r.Project, nullptr);
  EXPECT_EQ(r.Project->Name, "");
  EXPECT_EQ(Empty()->SchemaName, "Empty");
}

// Reads the list that WalkSets sorts in place, so it shows the sorted order only after a walk.
std::vector<std::string> ServiceOrder() {
  std::vector<std::string> names;
  for (HTTPServiceExpr* s : Root().API->HTTP->Services) names.push_back(s->HttpServiceName);
  return names;
}

TEST_F(RootTest, WalkSetsPutsParentsAheadOfTheirChildrenStably) {
  struct Svc {
    std::string name, parent;
  };
  // An unnamed service has the empty name, which equals the ParentName of a service without a
  // parent. So in a, b, "", c it moves ahead of b and then of a, giving "", a, b, c. With the
  // parent "z" on a, the names differ and it stays behind.
  struct Case {
    const char* what;
    std::vector<Svc> services;
    std::vector<std::string> want;
  } cases[] = {
      {"no parents keep reading order", {{"c", ""}, {"a", ""}, {"b", ""}}, {"c", "a", "b"}},
      // The relation only compares neighbours: an unrelated service between
      // a child and its parent stops the child from moving.
      {"child, unrelated, parent", {{"child", "p"}, {"x", ""}, {"p", ""}}, {"child", "x", "p"}},
      {"parent, unrelated, child", {{"p", ""}, {"x", ""}, {"child", "p"}}, {"p", "x", "child"}},
      {"child directly before its parent", {{"child", "p"}, {"p", ""}}, {"p", "child"}},
      {"an unnamed service counts as everyone's parent", {{"a", ""}, {"b", ""}, {"", ""}, {"c", ""}},
       {"", "a", "b", "c"}},
      {"unnamed service stops at a child with a parent", {{"a", "z"}, {"", ""}}, {"a", ""}},
      {"empty list", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // ServiceFor returns the existing record for a name it knows, so services left from the last
    // case would be mixed into this one.
    Root().ResetRoot();
    for (const auto& s : c.services) {
      HTTPServiceExpr* h = Root().API->HTTP->ServiceFor(nullptr, s.name);
      h->ParentName = s.parent;
    }
    // The callback has nothing to do: the sorting is a side effect of the walk.
    Root().WalkSets([](const engine::ExpressionSet&) {});
    EXPECT_EQ(ServiceOrder(), c.want);
  }
}

TEST_F(RootTest, WalkSetsSortsLongListsWithoutLosingServices) {
  // Longer than one sorting block: the children of s0 sit at the end.
  for (int i = 0; i < 45; ++i) {
    HTTPServiceExpr* h = Root().API->HTTP->ServiceFor(nullptr, "s" + std::to_string(i));
    // The services s40 to s44 become children of s0, which stands at the front.
    if (i >= 40) h->ParentName = "s0";
  }
  Root().WalkSets([](const engine::ExpressionSet&) {});
  auto order = ServiceOrder();
  ASSERT_EQ(order.size(), 45u);
  // For a name that is not there this gives the length of the list, 45. A lost child would
  // therefore still pass the position check, and the uniqueness check below is needed to notice
  // it.
  auto pos = [&](const std::string& n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
  for (int i = 40; i < 45; ++i) EXPECT_LT(pos("s0"), pos("s" + std::to_string(i)));
  std::vector<std::string> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  // Sorting puts equal names side by side. With 45 entries and no repeats, each of the 45 services
  // is still there.
  EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
}

TEST_F(RootTest, WalkSetsHandsOverTheSetsInOrder) {
  RootExpr& r = Root();
  // Both are cleared to show that the walk creates them itself.
  r.Project = nullptr;
  r.API = nullptr;
  SchemaExpr* s = r.AddSchema("User", Att(Obj({})));
  ServiceExpr* svc = r.AddService("Users");
  MethodExpr* m1 = svc->AddMethod("a");
  ServiceExpr* svc2 = r.AddService("Other");
  MethodExpr* m2 = svc2->AddMethod("b");
  auto* rs = New<ResultSchemaExpr>(Schema("R", Obj({})));
  r.ResultSchemas.push_back(rs);
  std::vector<engine::ExpressionSet> sets;
  r.WalkSets([&](const engine::ExpressionSet& set) {
    // The set is copied so that it can be compared after the walk has ended.
    sets.push_back(set);
    // The first set's pass could add schemas; later sets must see them.
  });
  ASSERT_NE(r.Project, nullptr);
  ASSERT_NE(r.API, nullptr);
  ASSERT_EQ(sets.size(), 8u);
  EXPECT_EQ(sets[0], (engine::ExpressionSet{r.API}));
  // The set holds the schema's attribute, not the schema, so the engine's passes work on the
  // attribute.
  EXPECT_EQ(sets[1], (engine::ExpressionSet{s->Attribute()}));
  EXPECT_EQ(sets[2], (engine::ExpressionSet{rs}));
  EXPECT_EQ(sets[3], (engine::ExpressionSet{svc, svc2}));
  // The methods of all services are gathered into one set, in service order, and come after the
  // services themselves.
  EXPECT_EQ(sets[4], (engine::ExpressionSet{m1, m2}));
  EXPECT_EQ(sets[5], (engine::ExpressionSet{r.API->HTTP}));
  // Sets without content are handed over as well, not skipped.
  EXPECT_TRUE(sets[6].empty());
  EXPECT_TRUE(sets[7].empty());
}

TEST_F(RootTest, AResultSchemaEntryThatIsNotOneIsAnInternalError) {
  // The list also takes plain schemas, so the wrong kind is noticed only when the walk builds the
  // set.
  Root().ResultSchemas.push_back(Schema("Plain", Obj({})));
  EXPECT_THROW(Root().WalkSets([](const engine::ExpressionSet&) {}), base::InternalError);
}

// A parser that records what the root looked like when it ran.
class ProbeParser : public engine::Parser, public engine::BaseParser {
 public:
  base::Status Parse() override {
    // Read during the parse, because a check after the run could not tell whether the name was
    // restored before or after it.
    emptyNameSeen = Empty()->SchemaName;
    ++runs;
    if (addSchema) Root().AddSchema("User", New<AttributeExpr>(New<Object>()));
    return base::Ok();
  }
  std::string emptyNameSeen;
  int runs = 0;
  bool addSchema = false;
};

class RunDSLTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // The root must not be registered already, since a second registration under its name is
    // refused.
    engine::Reset();
    ASSERT_TRUE(engine::RegisterRoot(&Root()).ok());
  }
  void TearDown() override {
    // Parsers are locals of the test bodies and are gone by now, so the engine must not keep
    // pointers to them.
    engine::Reset();
    ModelTest::TearDown();
  }
};

TEST_F(RunDSLTest, ASecondCoreRootIsRejected) {
  // A different object with the same expression name: the duplicate is recognised by name, not by
  // address.
  RootExpr other;
  base::Status st = engine::RegisterRoot(&other);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message, "重复的DSL Root对象 core-root");
  EXPECT_EQ(engine::Context().Roots().size(), 1u);
}

TEST_F(RunDSLTest, AReadingThatAddsNothingLeavesAnEmptyModel) {
  ProbeParser p;
  engine::RegisterParser(&p);
  ASSERT_TRUE(engine::RunDSL().ok());
  RootExpr& r = Root();
  ASSERT_NE(r.API, nullptr);
  ASSERT_NE(r.API->HTTP, nullptr);
  EXPECT_TRUE(r.API->HTTP->Services.empty());
  // The finalize pass gave the HTTP record its default media types.
  EXPECT_EQ(r.API->HTTP->Consumes, (std::vector<std::string>{"application/json", "application/xml"}));
  ASSERT_NE(r.Project, nullptr);
  // The project is in none of the sets the walk hands out, so its Finalize does not run and it
  // gets no default name.
  EXPECT_EQ(r.Project->Name, "");
  EXPECT_TRUE(r.Schemas.empty());
  EXPECT_TRUE(r.Services.empty());
}

TEST_F(RunDSLTest, EmptyGetsItsNameBackBeforeAnyParserRuns) {
  ProbeParser p;
  engine::RegisterParser(&p);
  Empty()->Rename("ListUserRequestBody");
  ASSERT_TRUE(engine::RunDSL().ok());
  EXPECT_EQ(p.emptyNameSeen, "Empty");
}

TEST_F(RunDSLTest, SchemaAttributesArePreparedByTheReading) {
  ProbeParser p;
  p.addSchema = true;
  engine::RegisterParser(&p);
  ASSERT_TRUE(engine::RunDSL().ok());
  ASSERT_EQ(Root().Schemas.size(), 1u);
  // The parser sets no Meta, so finding one shows that a pass reached the attribute.
  EXPECT_NE(Root().Schemas[0]->Attribute()->Meta, nullptr);
  // AddSchema accepts duplicates, so a second run over a root that was not reset would leave two
  // entries.
  ASSERT_TRUE(engine::RunDSL().ok());
  EXPECT_EQ(Root().Schemas.size(), 1u);
  EXPECT_EQ(p.runs, 2);
}

}  // namespace
}  // namespace quorvel::dsl::expr
