// The Go service generator's settings and import paths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "sorvane/codegen/settings/imports.h"
#include "sorvane/codegen/settings/project_values.h"
#include "sorvane/codegen/settings/settings.h"

namespace quorvel::sorvane::codegen::settings {
namespace {

// Holds one environment variable at a given state for a scope and restores the earlier state on
// exit. had_ tells a variable that was absent from one that was set to an empty string, so both
// come back as they were.
class EnvGuard {
 public:
  // The old value is copied before setenv or unsetenv runs, because either may invalidate the
  // pointer getenv returned. A null value means the variable is absent during the scope.
  EnvGuard(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvGuard() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Not a copy, so the name must outlive the guard; string literals do.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(GoServiceSettings, DefaultsAndOverrides) {
  // Clears values inherited from the caller's environment, so Resolve has to fall back to its
  // defaults.
  EnvGuard a("QUORVEL_MORVATH_MODULE", nullptr), b("QUORVEL_K8S_NODES", nullptr), c("QUORVEL_XSRF_KEY", nullptr);
  auto s = Resolve();
  ASSERT_TRUE(s.ok()) << s.error().message;
  EXPECT_EQ(s->morvathModule, kDefaultMorvathModule);
  EXPECT_EQ(s->k8sNodes, (std::vector<std::string>{"k8s-node-1", "k8s-node-2"}));
  EXPECT_TRUE(IsXsrfKey(s->xsrfKey));

  // Destroyed before a and b, which guard the same names: d and e restore "unset" first, then a
  // and b restore what was there before the test.
  EnvGuard d("QUORVEL_MORVATH_MODULE", "git.corp/lib/morvath"), e("QUORVEL_K8S_NODES", "n1");
  auto t = Resolve();
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(t->morvathModule, "git.corp/lib/morvath");
  EXPECT_EQ(MorvathPath(*t, "log/logrus"), "git.corp/lib/morvath/log/logrus");
  EXPECT_EQ(t->k8sNodes, std::vector<std::string>{"n1"});
}

TEST(GoServiceSettings, RefusesValuesThatWouldBreakGeneratedFiles) {
  struct Case {
    const char* name;
    const char* value;
  } cases[] = {{"QUORVEL_MORVATH_MODULE", "a\"b"}, {"QUORVEL_GOPROXY", "https://x y"},
               {"QUORVEL_K8S_NODES", "a,,b"},      {"QUORVEL_IMAGE_NAMESPACE", "ns\n"},
               {"QUORVEL_XSRF_KEY", "tooShort"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Destroyed at the end of each pass, and also when the assertion below returns early, so one
    // case's bad value never reaches the next.
    EnvGuard g(c.name, c.value);
    auto s = Resolve();
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().message.find(c.name), std::string::npos) << s.error().message;
  }
}

TEST(GoServiceSettings, RandomKeysAreFreshAndWellFormed) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    std::string k = RandomXsrfKey();
    EXPECT_TRUE(IsXsrfKey(k)) << k;
    seen.insert(k);
  }
  // The set drops duplicates, so a size of 20 means no two draws were equal.
  EXPECT_EQ(seen.size(), 20u);
}

TEST(LibraryImports, NameIsExplicitWhereThePackageNameDiffersFromThePath) {
  struct Case {
    Library library;
    std::string code;
  } cases[] = {
      {Library::Beego, "\"github.com/astaxie/beego\""},
      {Library::BeegoOrm, "\"github.com/astaxie/beego/orm\""},
      {Library::GoPg, "pg \"github.com/go-pg/pg/v9\""},
      {Library::GoPgOrm, "\"github.com/go-pg/pg/v9/orm\""},
      {Library::Sarama, "\"github.com/Shopify/sarama\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(LibraryImport(c.library).Code(), c.code);
  }
  EXPECT_EQ(LibraryImport("_", Library::MySqlDriver).Code(), "_ \"github.com/go-sql-driver/mysql\"");
}

TEST(GoStringLiterals, OrdinaryTextUnchangedSpecialCharactersEscaped) {
  struct Case {
    std::string in, out;
  } cases[] = {{"shop", "\"shop\""}, {"Demo_Api", "\"Demo_Api\""}, {"网店", "\"网店\""},
               {"a\"b", "\"a\\\"b\""}, {"a\nb", "\"a\\nb\""},       {"a\\b", "\"a\\\\b\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(GoStringLiteral(c.in), c.out);
  }
}

}  // namespace
}  // namespace quorvel::sorvane::codegen::settings
