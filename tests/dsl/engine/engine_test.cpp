/*
 * Drives the DSL engine with fake roots and parsers that write each call into one shared log, then
 * compares that log with the expected order. The fixture empties the engine's registry and points
 * the log at its own vector; a test then registers roots and parsers and calls RunDSL. The calls
 * made on the fakes show the order of resetting, parsing, preparing and finalizing, while the
 * returned status shows which failure wins. Registered raw pointers refer to objects on the test's
 * stack, so these must live until RunDSL returns.
 */
#include "dsl/engine/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::dsl::engine {

namespace base = ::quorvel::platform::base;

namespace {

// Null outside a test, so a fake that is called then logs nothing.
std::vector<std::string>* gLog = nullptr;

void Log(const std::string& s) {
  if (gLog) gLog->push_back(s);
}

class Member : public Expression, public Preparer, public Finalizer {
 public:
  explicit Member(std::string n) : name(std::move(n)) {}
  std::string ExprName() const override { return name; }
  void Prepare() override { Log("prepare " + name); }
  void Finalize() override { Log("finalize " + name); }
  std::string name;
};

// Offers neither pass.
class Plain : public Expression {
 public:
  std::string ExprName() const override { return "plain"; }
};

class FakeRoot : public Root {
 public:
  explicit FakeRoot(std::string n) : name(std::move(n)), a(name + ".a"), b(name + ".b") {}
  std::string ExprName() const override { return name; }
  void ResetRoot() override { Log("reset " + name); }
  // The three sets cover a null entry, an expression that offers neither pass, and an empty set.
  // The expected logs hold lines for a and b alone, so the engine has to step over the rest.
  void WalkSets(const SetWalker& walk) override {
    walk({&a, nullptr, &plain});
    walk({});
    walk({&b});
  }
  // Must stay declared before a and b: members are built in declaration order, and their names are
  // made from this one.
  std::string name;
  Member a, b;
  Plain plain;
};

// A root that takes part in both passes itself and reports a failure.
class ActiveRoot : public FakeRoot, public Preparer, public Finalizer, public PassFailures {
 public:
  using FakeRoot::FakeRoot;
  void Prepare() override { Log("prepare root " + name); }
  void Finalize() override { Log("finalize root " + name); }
  base::Status PassStatus() const override { return failure; }
  // Left at its default it counts as success, which the ordering test with r2 relies on.
  base::Status failure;
};

class FakeParser : public Parser {
 public:
  FakeParser(std::string n, bool fail) : name(std::move(n)), fail(fail) {}
  base::Status Parse() override {
    // Logged before the failure is returned, so a failing parser still shows up in the log.
    Log("parse " + name);
    if (fail) return base::Error{"parser " + name + " failed"};
    return base::Ok();
  }
  std::string name;
  bool fail;
};

// A parser that keeps a memory for the length of a reading; it can fail,
// or throw as a broken invariant would.
class ScopedParser : public FakeParser, public ReadingScope {
 public:
  enum class Ends { kOk, kFails, kThrows };
  // The base class is told to fail for kFails alone; kThrows is dealt with in Parse before the
  // base is reached.
  ScopedParser(std::string n, Ends ends) : FakeParser(std::move(n), ends == Ends::kFails), ends(ends) {}
  base::Status Parse() override {
    if (ends == Ends::kThrows) {
      // The base Parse, which normally logs, never runs on this path. Logging here keeps the trace
      // of a throw equal to that of a failure.
      Log("parse " + name);
      throw base::InternalError("broken");
    }
    return FakeParser::Parse();
  }
  void BeginReading() override { Log("begin " + name); }
  void EndReading() override { Log("end " + name); }
  Ends ends;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An earlier test may have left pointers to its own dead stack objects in the registry, so it
    // is emptied before anything new is added.
    Reset();
    gLog = &log;
  }
  void TearDown() override { gLog = nullptr; }
  std::vector<std::string> log;
};

TEST_F(EngineTest, RegisterRootRejectsADuplicateName) {
  // Two distinct objects share a name, so the rejection goes by name and not by address. The first
  // one stays registered, and a root with another name is still accepted afterwards.
  FakeRoot first("core-root"), second("core-root"), other("other");
  ASSERT_TRUE(RegisterRoot(&first).ok());
  base::Status st = RegisterRoot(&second);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message, "重复的DSL Root对象 core-root");
  ASSERT_EQ(Context().Roots().size(), 1u);
  EXPECT_EQ(Context().Roots()[0], &first);
  EXPECT_TRUE(RegisterRoot(&other).ok());
  EXPECT_EQ(Context().Roots().size(), 2u);
}

TEST_F(EngineTest, ResetEmptiesTheContext) {
  FakeRoot r("r");
  FakeParser p("p", false);
  ASSERT_TRUE(RegisterRoot(&r).ok());
  RegisterParser(&p);
  Reset();
  EXPECT_TRUE(Context().Roots().empty());
  EXPECT_TRUE(Context().Parsers().empty());
}

TEST_F(EngineTest, RunDSLResetsParsesThenPreparesAllBeforeFinalizing) {
  FakeRoot r1("r1");
  ActiveRoot r2("r2");
  ASSERT_TRUE(RegisterRoot(&r1).ok());
  ASSERT_TRUE(RegisterRoot(&r2).ok());
  RegisterParser(std::make_unique<FakeParser>("p1", false));
  RegisterParser(std::make_unique<FakeParser>("p2", false));
  ASSERT_TRUE(RunDSL().ok());
  // Both roots are reset before the first parse, and r1.a is finalized only after r2.b is
  // prepared. Within a pass the roots go in registration order, and r2 itself comes before its
  // members.
  std::vector<std::string> want = {
      "reset r1",          "reset r2",       "parse p1",          "parse p2",
      "prepare r1.a",      "prepare r1.b",   "prepare root r2",   "prepare r2.a",
      "prepare r2.b",      "finalize r1.a",  "finalize r1.b",     "finalize root r2",
      "finalize r2.a",     "finalize r2.b",
  };
  EXPECT_EQ(log, want);
}

TEST_F(EngineTest, RunDSLStopsAtTheFirstFailingParser) {
  FakeRoot r("r");
  ASSERT_TRUE(RegisterRoot(&r).ok());
  // p4 would fail as well, so the message naming p2 proves that the first failure is returned. The
  // log shows that p3, p4 and both passes are skipped.
  FakeParser p1("p1", false), p2("p2", true), p3("p3", false), p4("p4", true);
  for (Parser* p : std::vector<Parser*>{&p1, &p2, &p3, &p4}) RegisterParser(p);
  base::Status st = RunDSL();
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message, "parser p2 failed");
  EXPECT_EQ(log, (std::vector<std::string>{"reset r", "parse p1", "parse p2"}));
}

TEST_F(EngineTest, RunDSLReturnsAFailureOfThePassesAfterBothPasses) {
  ActiveRoot r("r");
  r.failure = base::Error{"pass failed"};
  ASSERT_TRUE(RegisterRoot(&r).ok());
  base::Status st = RunDSL();
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message, "pass failed");
  // The failure was set before the run, yet the last finalize still happens: it does not cut the
  // passes short.
  EXPECT_EQ(log.back(), "finalize r.b");
}

TEST_F(EngineTest, ReadingScopesCloseOnceTheParsersAreDoneHoweverTheyEnd) {
  using Ends = ScopedParser::Ends;
  struct Case {
    const char* name;
    Ends second;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"all read", Ends::kOk,
       {"reset r", "begin s1", "begin s2", "parse s1", "parse p", "parse s2", "end s1", "end s2", "prepare r.a",
        "prepare r.b", "finalize r.a", "finalize r.b"}},
      {"a parser fails", Ends::kFails,
       {"reset r", "begin s1", "begin s2", "parse s1", "parse p", "parse s2", "end s1", "end s2"}},
      {"a parser throws", Ends::kThrows,
       {"reset r", "begin s1", "begin s2", "parse s1", "parse p", "parse s2", "end s1", "end s2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The objects of the previous round are already destroyed, so their registrations must go
    // before new ones are made.
    Reset();
    log.clear();
    FakeRoot r("r");
    ScopedParser s1("s1", Ends::kOk), s2("s2", c.second);
    FakeParser p("p", false);
    ASSERT_TRUE(RegisterRoot(&r).ok());
    // p stands between the two scopes but is no ReadingScope, so it gets a parse line without
    // begin or end. Both scopes open before the first parse and close after the last one tried,
    // ahead of the prepare pass.
    for (Parser* x : std::vector<Parser*>{&s1, &p, &s2}) RegisterParser(x);
    if (c.second == Ends::kThrows) {
      // The exception reaches the caller, but the log compared below must still hold both end
      // lines.
      EXPECT_THROW((void)RunDSL(), base::InternalError);
    } else {
      EXPECT_EQ(RunDSL().ok(), c.second == Ends::kOk);
    }
    EXPECT_EQ(log, c.want);
  }
}

TEST_F(EngineTest, RunDSLWithNothingRegisteredSucceeds) { EXPECT_TRUE(RunDSL().ok()); }

}  // namespace
}  // namespace quorvel::dsl::engine
